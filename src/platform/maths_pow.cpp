// x to the power y, correctly rounded. pow(x, y) = exp(y log x): log x =
// e log 2 + log(1/r1) + log(1/r2) + log(1 + u), with x = 2^e m, m in
// [3/4, 3/2), r1 from a table at m's top bits and r2 at the next ones, so
// that |u| <= 2^-15; then exp(t) = 2^k 2^(j/128) exp(s), |s| <= log 2/256.
// All in double-double arithmetic with an error bound. When the bound does
// not settle the rounding, an exact power (a double, or a halfway point
// between two, which no approximation can settle) is looked for in
// integers; else the slow path repeats it in 256-bit arithmetic
// (maths_wide.h).
#include "platform/maths.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/maths_double_double.h"
#include "platform/maths_wide.h"

namespace plat {
namespace maths_impl {
namespace power {
namespace {

// The first reduction in LogOf multiplies m by r and the second multiplies 1 + u1 by r. Because r
// has at most 26 significant bits, TwoProdShort makes each product exact, and log m = log(m r) -
// log r = log(1 + u) + (logHi + logLo). The entries whose r is exactly 1 carry zero logs, so
// arguments already near 1 pass through unchanged.
struct LogEntry {
  double r;      // about 1/c for the table's point c, with 26 significant bits
  double logHi;  // -log r: the double nearest to it
  double logLo;  // and the double nearest to the rest
};
// For m near c = i/128, i = 96 .. 192: r = 128/i rounded to 26 bits.
constexpr LogEntry kLogFirst[97] = {
    {0x1.5555558p+0, -0x1.269621934db92p-2, 0x1.f1051fb7a52afp-60},
    {0x1.51d07e8p+0, -0x1.1bf995a9a6b94p-2, -0x1.1228a3a707c43p-56},
    {0x1.4e5e0a8p+0, -0x1.1178e84a7e47cp-2, 0x1.7263a5ed81be6p-57},
    {0x1.4afd6ap+0, -0x1.071385f4d5862p-2, -0x1.c5b16ed4d3be3p-56},
    {0x1.47ae148p+0, -0x1.f991c6eb3b379p-3, -0x1.e665066fc2b4cp-57},
    {0x1.446f868p+0, -0x1.e530f10671011p-3, -0x1.e7605959b03f5p-63},
    {0x1.4141418p+0, -0x1.d10380b655e79p-3, 0x1.8e75b1e0ce42ep-59},
    {0x1.3e22ccp+0, -0x1.bd0874c3bd8abp-3, -0x1.fba6ac93f4d84p-57},
    {0x1.3b13b1p+0, -0x1.a93ed248ad9e1p-3, -0x1.795f517d2e402p-58},
    {0x1.381381p+0, -0x1.95a5ac5f7017dp-3, -0x1.18589d09849c7p-59},
    {0x1.3521cf8p+0, -0x1.823c15051a3cp-3, -0x1.39a619ca30fa4p-62},
    {0x1.323e348p+0, -0x1.6f0127cf56abbp-3, 0x1.adcb38c2c9784p-58},
    {0x1.2f684cp+0, -0x1.5bf407b543db1p-3, 0x1.1f5b3f6b8a29ap-61},
    {0x1.2c9fb5p+0, -0x1.4913d9433b56p-3, 0x1.0aab01e32cdfp-57},
    {0x1.29e4128p+0, -0x1.365fca3159016p-3, 0x1.e55f72fffb2ffp-57},
    {0x1.27350b8p+0, -0x1.23d7126c9c202p-3, 0x1.9f38161136814p-57},
    {0x1.249249p+0, -0x1.1178e7227e47bp-3, 0x1.0e63a69ac713cp-58},
    {0x1.21fb78p+0, -0x1.fe89129dbd565p-4, -0x1.4d82f752c5c5dp-60},
    {0x1.1f7048p+0, -0x1.da727838446ap-4, -0x1.401fa7c1ddac2p-58},
    {0x1.1cf06bp+0, -0x1.b6ac8afad5b1ap-4, 0x1.882bf69c2fd7bp-58},
    {0x1.1a7b96p+0, -0x1.9335e4d594988p-4, -0x1.70eaf4f4bbbe8p-59},
    {0x1.181181p+0, -0x1.700d2f4eac0ep-4, -0x1.36a670c61e13ap-63},
    {0x1.15b1e6p+0, -0x1.4d31165207eacp-4, -0x1.ed3e85945daedp-59},
    {0x1.135c81p+0, -0x1.2aa04924717a4p-4, 0x1.6574e3c568fddp-60},
    {0x1.111111p+0, -0x1.08598a59e3a06p-4, -0x1.147fb2d3f5bc3p-61},
    {0x1.0ecf568p+0, -0x1.ccb7357ddb2bep-5, 0x1.223ee2adb15p-61},
    {0x1.0c9715p+0, -0x1.894aa1c9fb343p-5, -0x1.28be97675f792p-60},
    {0x1.0a68108p+0, -0x1.466ae8a2de3e4p-5, -0x1.9c520bf7783a8p-60},
    {0x1.0842108p+0, -0x1.0415d81e74444p-5, -0x1.805cf1d6a8b77p-59},
    {0x1.0624ddp+0, -0x1.8492470c8caaep-6, -0x1.cda4f65160658p-65},
    {0x1.041041p+0, -0x1.0205648935847p-6, -0x1.4f91d08032393p-61},
    {0x1.020408p+0, -0x1.01014f588de6dp-7, -0x1.46662bec2797ap-62},
    {0x1p+0, 0.0, 0.0},
    {0x1.fc07fp-1, 0x1.fe02b6b106791p-8, -0x1.e44b538c673f4p-67},
    {0x1.f81f82p-1, 0x1.fc0a890fc03e4p-7, 0x1.f3db4e851a025p-64},
    {0x1.f4465ap-1, 0x1.7b91acfd5b11cp-6, 0x1.893fa9f13608bp-61},
    {0x1.f07c1fp-1, 0x1.f829b1e7833p-6, 0x1.b3e3f05074478p-60},
    {0x1.ecc07bp-1, 0x1.39e87ebfebd62p-5, 0x1.a015b48db63c3p-61},
    {0x1.e9131a8p-1, 0x1.774593832dd01p-5, -0x1.e32c3401eed68p-59},
    {0x1.e573ac8p-1, 0x1.b42dd821971bfp-5, 0x1.59a2992e6c2f1p-62},
    {0x1.e1e1e2p-1, 0x1.f0a30a01162a7p-5, 0x1.85f3259b11022p-59},
    {0x1.de5d6ep-1, 0x1.1653710a37ae3p-4, 0x1.5312e2535944p-59},
    {0x1.dae6078p-1, 0x1.341d78b1bd1d1p-4, -0x1.8733e45d5aeccp-59},
    {0x1.d77b658p-1, 0x1.51b0722861841p-4, -0x1.70e36b7460d84p-65},
    {0x1.d41d42p-1, 0x1.6f0d272e56b4dp-4, -0x1.106d99604b992p-58},
    {0x1.d0cb59p-1, 0x1.8c345d1319b21p-4, 0x1.165a151e21805p-63},
    {0x1.cd85688p-1, 0x1.a926d434ad564p-4, -0x1.c9d0b751c3157p-58},
    {0x1.ca4b308p-1, 0x1.c5e5477dbc744p-4, 0x1.4fb0bef4db62fp-59},
    {0x1.c71c72p-1, 0x1.e27074e2af2e8p-4, -0x1.615782ac8ac09p-60},
    {0x1.c3f8fp-1, 0x1.fec9141dbeabbp-4, 0x1.51728cfa743d2p-59},
    {0x1.c0e07p-1, 0x1.0d77e8cd08e5ap-3, 0x1.9a5dc63e58601p-57},
    {0x1.bdd2b88p-1, 0x1.1b72adc6f67ap-3, 0x1.765811ab86d64p-57},
    {0x1.bacf918p-1, 0x1.29552e91ff524p-3, 0x1.682ee2fb6fb7ep-58},
    {0x1.b7d6c4p-1, 0x1.371fc161e8f75p-3, -0x1.80c9a4ff5c905p-57},
    {0x1.b4e81b8p-1, 0x1.44d2b5e4b7d1fp-3, 0x1.d09eca08bd465p-58},
    {0x1.b20364p-1, 0x1.526e5e5a1b438p-3, -0x1.646ff8a44628fp-57},
    {0x1.af286cp-1, 0x1.5ff3060a793d5p-3, -0x1.bc60f05a71a18p-58},
    {0x1.ac57018p-1, 0x1.6d60ff459d21dp-3, 0x1.e723b34352a64p-58},
    {0x1.a98ef6p-1, 0x1.7ab890410d909p-3, 0x1.fe36b2d74b0b3p-59},
    {0x1.a6d01a8p-1, 0x1.87fa05f60c911p-3, -0x1.3b3fdbfdfec45p-57},
    {0x1.a41a418p-1, 0x1.9525aa7f456b5p-3, -0x1.0becf83d89cbep-59},
    {0x1.a16d3f8p-1, 0x1.a23bc2722b563p-3, 0x1.371c46c9dad0ep-57},
    {0x1.9ec8e98p-1, 0x1.af3c94000bff4p-3, -0x1.53c67fdaa4218p-57},
    {0x1.9c2d15p-1, 0x1.bc2866ead8cd6p-3, 0x1.20e73a20c1255p-57},
    {0x1.9999998p-1, 0x1.c8ff7cf9a9a22p-3, -0x1.3da27de62559cp-59},
    {0x1.970e4f8p-1, 0x1.d5c216b8fbb91p-3, 0x1.6e843597e4e95p-57},
    {0x1.948b1p-1, 0x1.e27075e2af2e7p-3, -0x1.61578157356b5p-59},
    {0x1.920fb48p-1, 0x1.ef0add51c5937p-3, -0x1.615c869ea6c9ep-57},
    {0x1.8f9c19p-1, 0x1.fb9186b5e3e2bp-3, -0x1.baaae64f4c576p-57},
    {0x1.8d3019p-1, 0x1.040258d74d041p-2, 0x1.1009ef231643fp-56},
    {0x1.8acb91p-1, 0x1.0a324e0f390e3p-2, 0x1.8fcfde8019c03p-56},
    {0x1.886e5fp-1, 0x1.1058bfb6e4ad5p-2, 0x1.ebfa0ab694872p-58},
    {0x1.8618618p-1, 0x1.1675cacaba60ep-2, 0x1.6731f55d970e1p-60},
    {0x1.83c9778p-1, 0x1.1c898c88999fbp-2, 0x1.853a39f32543cp-56},
    {0x1.8181818p-1, 0x1.22941fc0f7966p-2, -0x1.7675eb096235ap-56},
    {0x1.7f406p-1, 0x1.2895a0bde86a4p-2, -0x1.0a5b682d74d38p-57},
    {0x1.7d05f4p-1, 0x1.2e8e2bee11d31p-2, -0x1.0f4cdb90968a4p-56},
    {0x1.7ad2208p-1, 0x1.347dd9cf87d55p-2, -0x1.e7298afcac144p-58},
    {0x1.78a4c8p-1, 0x1.3a64c596945eap-2, -0x1.8d0ca31369da2p-58},
    {0x1.767dce8p-1, 0x1.404307c26a7e5p-2, -0x1.aeafb6653d5c2p-56},
    {0x1.745d178p-1, 0x1.4618bb81c5ec3p-2, 0x1.142dec8b779c8p-56},
    {0x1.724288p-1, 0x1.4be5f937778a1p-2, -0x1.cb366b633ad24p-58},
    {0x1.702e06p-1, 0x1.51aad7c2df82ep-2, -0x1.0db0aebabfed6p-60},
    {0x1.6e1f768p-1, 0x1.5767720655a6dp-2, -0x1.3752498789492p-60},
    {0x1.6c16c18p-1, 0x1.5d1bdbbd809cap-2, 0x1.a436383a35536p-56},
    {0x1.6a13cdp-1, 0x1.62c82f679c795p-2, 0x1.2e3d7c8efd073p-56},
    {0x1.6816818p-1, 0x1.686c81a5b14afp-2, -0x1.79d41f1848724p-58},
    {0x1.661ec68p-1, 0x1.6e08eb0cba1e4p-2, -0x1.c246ce11a1ae7p-58},
    {0x1.642c858p-1, 0x1.739d7f9bbd007p-2, -0x1.4476ceadd4b04p-56},
    {0x1.623fa78p-1, 0x1.792a55cfd47a3p-2, -0x1.cd8896e21107fp-56},
    {0x1.605816p-1, 0x1.7eaf83c82afc3p-2, 0x1.9ace979ee7ea6p-56},
    {0x1.5e75bb8p-1, 0x1.842d1dc7e8b17p-2, 0x1.520c5198a2321p-56},
    {0x1.5c98828p-1, 0x1.89a339141425cp-2, -0x1.b7639d9b470fap-56},
    {0x1.5ac0568p-1, 0x1.8f11e901662c8p-2, 0x1.b9f69e3f9c3e1p-58},
    {0x1.58ed23p-1, 0x1.947941da116fbp-2, -0x1.04cc8badc3be4p-56},
    {0x1.571ed4p-1, 0x1.99d957617e08cp-2, -0x1.095b44bdcc9e3p-56},
    {0x1.5555558p-1, 0x1.9f323e4bf984cp-2, 0x1.cada35af1256ap-56},
};
// For 1 + u near 1 + i 2^-14, i = -86 .. 86: r = 1/(1 + i 2^-14) rounded to
// 26 bits.
constexpr LogEntry kLogSecond[173] = {
    {0x1.0159d08p+0, -0x1.58e7bfb236b7ap-8, -0x1.951549c46663fp-64},
    {0x1.0155c6p+0, -0x1.54e2a5b90aff3p-8, 0x1.5c06ad9efa2ddp-63},
    {0x1.0151bb8p+0, -0x1.50dd7b96b47fdp-8, 0x1.64161cf3e4efdp-62},
    {0x1.014db1p+0, -0x1.4cd8414ab1473p-8, 0x1.4627d6feaf607p-62},
    {0x1.0149a68p+0, -0x1.48d2f6d47f5cep-8, -0x1.200a0c90d702fp-64},
    {0x1.01459cp+0, -0x1.44cd9c339cc26p-8, 0x1.08a985abe1fa7p-66},
    {0x1.014192p+0, -0x1.40c8b0c7878dfp-8, 0x1.507c7dc3a6133p-65},
    {0x1.013d88p+0, -0x1.3cc3b533bdd69p-8, -0x1.92db95caf7ebap-63},
    {0x1.01397ep+0, -0x1.38bea977bdbbap-8, 0x1.21fb39f962104p-64},
    {0x1.0135748p+0, -0x1.34ba0cf9055e3p-8, 0x1.9153a10019c76p-63},
    {0x1.01316a8p+0, -0x1.30b4e0ed12f08p-8, 0x1.9bbf959d7af6p-62},
    {0x1.012d61p+0, -0x1.2cb02421649fp-8, 0x1.c6fcc72479b5fp-62},
    {0x1.012958p+0, -0x1.28abd69b789f9p-8, -0x1.3294eb089f74p-64},
    {0x1.01254e8p+0, -0x1.24a6f984cd35ap-8, 0x1.dc3e3c48d9a49p-62},
    {0x1.0121458p+0, -0x1.20a28bb6e099dp-8, 0x1.efeebf66d0b34p-64},
    {0x1.011d3c8p+0, -0x1.1c9e0dc5311a8p-8, 0x1.8de4d1b9d126ep-62},
    {0x1.0119338p+0, -0x1.18997faf3d068p-8, 0x1.f6c38bf31c8d4p-63},
    {0x1.01152bp+0, -0x1.149560ea82afap-8, 0x1.128482f3f7aedp-62},
    {0x1.011122p+0, -0x1.1090b28c80773p-8, 0x1.62902e8e87446p-63},
    {0x1.010d198p+0, -0x1.0c8c7382b4bd2p-8, 0x1.e3ed5e03c284ep-65},
    {0x1.0109118p+0, -0x1.0888a3d29debfp-8, -0x1.0c04fa36c04bfp-63},
    {0x1.010509p+0, -0x1.04844485ba6bfp-8, -0x1.5947ac63357ep-63},
    {0x1.010101p+0, -0x1.0080549588b35p-8, -0x1.d96638cf4e121p-62},
    {0x1.00fcf9p+0, -0x1.f8f8a90b0e73bp-9, -0x1.da0ce4f249dep-64},
    {0x1.00f8f1p+0, -0x1.f0f088aa68fbep-9, -0x1.bc921aec622bdp-63},
    {0x1.00f4e98p+0, -0x1.e8e947141e1e3p-9, 0x1.df45a62d64119p-67},
    {0x1.00f0e2p+0, -0x1.e0e1e5432adaep-9, -0x1.9dc2dcaa12ab9p-64},
    {0x1.00ecda8p+0, -0x1.d8da63368c6acp-9, -0x1.387cb350ef69p-63},
    {0x1.00e8d3p+0, -0x1.d0d2c0ed3ffa7p-9, 0x1.664069e205be3p-63},
    {0x1.00e4ccp+0, -0x1.c8cbfd8242afbp-9, 0x1.d56dc4382ac92p-65},
    {0x1.00e0c48p+0, -0x1.c0c41ac091f9dp-9, 0x1.56cee01b79b04p-64},
    {0x1.00dcbd8p+0, -0x1.b8bd16e32b12cp-9, -0x1.ec4b3b4b087d3p-66},
    {0x1.00d8b7p+0, -0x1.b0b6f1f50b6b7p-9, -0x1.10410163121dap-66},
    {0x1.00d4bp+0, -0x1.a8afada93066dp-9, -0x1.637d4f5f0bad6p-63},
    {0x1.00d0a98p+0, -0x1.a0a9485297854p-9, 0x1.446f80f3e0136p-64},
    {0x1.00cca3p+0, -0x1.98a2c2c83e44ap-9, -0x1.acf8bb68334c7p-67},
    {0x1.00c89c8p+0, -0x1.909c1d092230fp-9, 0x1.1dfb1fe76897cp-63},
    {0x1.00c4968p+0, -0x1.88965650410ccp-9, 0x1.868936fd06bc1p-63},
    {0x1.00c0908p+0, -0x1.80906f68985a8p-9, -0x1.5ca9c7eecf107p-63},
    {0x1.00bc8a8p+0, -0x1.788a685125e21p-9, -0x1.3512df443c1e1p-63},
    {0x1.00b8848p+0, -0x1.70844108e75f1p-9, 0x1.505f5433a611ap-63},
    {0x1.00b47fp+0, -0x1.687ef8dadaa9ep-9, -0x1.d19576ad1e962p-63},
    {0x1.00b0798p+0, -0x1.60799081fd90fp-9, 0x1.6c6a4af83fe78p-63},
    {0x1.00ac74p+0, -0x1.587407fd4e0b9p-9, -0x1.9c1e0c940a1d2p-64},
    {0x1.00a86e8p+0, -0x1.506e5f4bca054p-9, -0x1.c5a01284c3ebp-67},
    {0x1.00a4698p+0, -0x1.486995c86f709p-9, 0x1.83000af91a215p-66},
    {0x1.00a064p+0, -0x1.4063acbe3c648p-9, -0x1.3b073e9362a8ap-65},
    {0x1.009c5f8p+0, -0x1.385fa24c2f045p-9, 0x1.ab906c96c4876p-66},
    {0x1.00985a8p+0, -0x1.305a7851456f2p-9, 0x1.312fd60a13ad8p-65},
    {0x1.009456p+0, -0x1.28562d987db43p-9, 0x1.ad06e0b79fbc6p-64},
    {0x1.009051p+0, -0x1.2050c34cd63edp-9, -0x1.78efaa4120d04p-64},
    {0x1.008c4c8p+0, -0x1.184c38494d355p-9, -0x1.bfa7bd809e8e7p-64},
    {0x1.0088488p+0, -0x1.10488c98e1075p-9, -0x1.23113b60de1cfp-66},
    {0x1.008444p+0, -0x1.0843c14e8ff36p-9, -0x1.57e8f6d88d1c1p-69},
    {0x1.00804p+0, -0x1.003fd55d5885ep-9, 0x1.8f993666949d8p-65},
    {0x1.007c3cp+0, -0x1.f0779298723e9p-10, -0x1.68e9ba355e965p-64},
    {0x1.0078388p+0, -0x1.e071394460a95p-10, -0x1.d7af995047dddp-64},
    {0x1.0074348p+0, -0x1.d068a0a4795a5p-10, 0x1.c742597442bc7p-65},
    {0x1.007031p+0, -0x1.c061c6deb99b5p-10, 0x1.57d5934d1cac6p-64},
    {0x1.006c2d8p+0, -0x1.b05aace11ea4fp-10, 0x1.5acddb25d625fp-64},
    {0x1.00682a8p+0, -0x1.a05551d9a5ee8p-10, -0x1.155fba5a705b4p-64},
    {0x1.006427p+0, -0x1.904db76e4d0c2p-10, -0x1.f96b49a936183p-64},
    {0x1.006024p+0, -0x1.8047dc051183ep-10, 0x1.83062d1854fc2p-64},
    {0x1.005c21p+0, -0x1.7041c06bf1004p-10, 0x1.1a7312b871c56p-66},
    {0x1.00581e8p+0, -0x1.603d63f0e94aep-10, -0x1.0752976929aa3p-65},
    {0x1.00541b8p+0, -0x1.5036c7f9f873cp-10, 0x1.3f3323178ef1dp-65},
    {0x1.005019p+0, -0x1.4031eb2d1c46ap-10, 0x1.aaf060eabba0cp-64},
    {0x1.004c168p+0, -0x1.302cce3852db5p-10, -0x1.719b59c44f90ep-64},
    {0x1.0048148p+0, -0x1.202970899a51ep-10, 0x1.4f5ca41c0b172p-64},
    {0x1.004412p+0, -0x1.1023d346f12dbp-10, 0x1.7b4bcb4a07f82p-66},
    {0x1.00401p+0, -0x1.001ff55655887p-10, -0x1.9abe6bc64f98bp-65},
    {0x1.003c0ep+0, -0x1.e037ae8b8bc66p-11, -0x1.f372fc5eefad2p-65},
    {0x1.00380c8p+0, -0x1.c032f146816f4p-11, 0x1.6476774b986f7p-67},
    {0x1.00340a8p+0, -0x1.a029b4a989ebdp-11, 0x1.fcd14d8115e0ep-72},
    {0x1.003009p+0, -0x1.8023f700a2184p-11, -0x1.4d5a47502c0f1p-65},
    {0x1.002c078p+0, -0x1.601db927c7c26p-11, -0x1.8dcba745fc84ep-65},
    {0x1.0028068p+0, -0x1.401afa7af8967p-11, -0x1.e812e4b2c70c1p-66},
    {0x1.002405p+0, -0x1.2013bc4633437p-11, 0x1.c4e4be8f62ac8p-65},
    {0x1.002004p+0, -0x1.000ffd5575588p-11, -0x1.f779c0dbfb888p-65},
    {0x1.001c03p+0, -0x1.c0177c897ad45p-12, 0x1.b83c8488df577p-66},
    {0x1.0018028p+0, -0x1.8015fd6013c27p-12, -0x1.1eb115da40267p-66},
    {0x1.0014018p+0, -0x1.400b7ec6b4673p-12, 0x1.c9d234dd2f8ccp-66},
    {0x1.001001p+0, -0x1.0007ff5559559p-12, 0x1.df332a0e20f84p-66},
    {0x1.000c008p+0, -0x1.8006ff8802781p-13, 0x1.da406a6d28d7ep-68},
    {0x1.0008008p+0, -0x1.000bff9554d58p-13, 0x1.de0ddfb92c94ep-67},
    {0x1.0004p+0, -0x1.fffc000aaa8abp-15, 0x1.3bbc110fec82cp-69},
    {0x1p+0, 0.0, 0.0},
    {0x1.fff8p-1, 0x1.0002000555655p-14, 0x1.62224ccd5f17fp-68},
    {0x1.fff0008p-1, 0x1.fff7ffaaa9aabp-14, 0x1.1166678af0af2p-70},
    {0x1.ffe801p-1, 0x1.7ff8ff87fd881p-13, -0x1.d8f2bfc29ca94p-68},
    {0x1.ffe002p-1, 0x1.ffeffeaaa2ab1p-13, 0x1.1bbc04dc4d931p-69},
    {0x1.ffd803p-1, 0x1.3ff47ec6a0ef3p-12, -0x1.c0d81f8c0e167p-66},
    {0x1.ffd0048p-1, 0x1.7fedfdbfebc18p-12, 0x1.4263cf5d3bfe1p-66},
    {0x1.ffc806p-1, 0x1.bfe87c892fdc5p-12, -0x1.70486f7db8c1fp-66},
    {0x1.ffc008p-1, 0x1.ffdffaaa6ab11p-12, 0x1.333c56c54371p-67},
    {0x1.ffb80ap-1, 0x1.1fec3c45ccc77p-11, -0x1.1e440a62d4fbep-65},
    {0x1.ffb00c8p-1, 0x1.3fe6faca5c947p-11, 0x1.35e0e814a7ca5p-67},
    {0x1.ffa80fp-1, 0x1.5fe23926e3067p-11, -0x1.fe1aa0436d34cp-68},
    {0x1.ffa012p-1, 0x1.7fdbf6ff5e185p-11, 0x1.195a3a7fabb2dp-65},
    {0x1.ff9815p-1, 0x1.9fd634a7cbaffp-11, -0x1.fc8eaf1cbf5dfp-65},
    {0x1.ff90188p-1, 0x1.bfcef1b42969fp-11, -0x1.e93b2d7f600edp-67},
    {0x1.ff881cp-1, 0x1.dfc82e8874caap-11, 0x1.f00b40201f3f5p-68},
    {0x1.ff802p-1, 0x1.ffbfeaa8ab114p-11, -0x1.0fecbee461786p-65},
    {0x1.ff7824p-1, 0x1.0fdc134464affp-10, -0x1.2ee5529411a63p-64},
    {0x1.ff70288p-1, 0x1.1fd770ce664c7p-10, -0x1.218126d1bf309p-66},
    {0x1.ff682dp-1, 0x1.2fd30e3458bddp-10, -0x1.c97830cb96721p-65},
    {0x1.ff6032p-1, 0x1.3fcdeb283a474p-10, -0x1.f48e6770dd86fp-65},
    {0x1.ff5837p-1, 0x1.4fc907f409169p-10, 0x1.88de1fb1750f9p-64},
    {0x1.ff503c8p-1, 0x1.5fc36441c3419p-10, -0x1.80e2045ee0be2p-64},
    {0x1.ff4842p-1, 0x1.6fbe006366c3bp-10, 0x1.4f3dc34eaec4dp-64},
    {0x1.ff4048p-1, 0x1.7fb7dbfaf185cp-10, -0x1.864aac86c192ep-71},
    {0x1.ff384ep-1, 0x1.8fb1f76261509p-10, 0x1.ccee290e6fcap-66},
    {0x1.ff30548p-1, 0x1.9fab5233b3e06p-10, -0x1.c3d44e3e4831ep-64},
    {0x1.ff285bp-1, 0x1.afa4ecd0e6cacp-10, -0x1.aec85ebf0cdc2p-69},
    {0x1.ff2062p-1, 0x1.bf9dc6cbf7a01p-10, 0x1.08bf19a9eff39p-64},
    {0x1.ff1869p-1, 0x1.cf96e08ee3c23p-10, -0x1.e64fdd98f2766p-69},
    {0x1.ff10708p-1, 0x1.df8f39a3a8962p-10, 0x1.6ca70c042d747p-64},
    {0x1.ff0878p-1, 0x1.ef87d27c43496p-10, -0x1.7837bfb99353bp-68},
    {0x1.ff008p-1, 0x1.ff7faa9ab1166p-10, 0x1.e29e0f6a93947p-64},
    {0x1.fef888p-1, 0x1.07bbe13c777acp-9, 0x1.6fbfaf6e84b75p-63},
    {0x1.fef09p-1, 0x1.0fb80d0c7cf8ap-9, -0x1.450e7c26b2ba2p-63},
    {0x1.fee899p-1, 0x1.17b35832676f7p-9, -0x1.819bd841c4378p-66},
    {0x1.fee0a18p-1, 0x1.1faf437b3542ep-9, 0x1.127ef9221a1e6p-69},
    {0x1.fed8aa8p-1, 0x1.27aace59e4cfap-9, 0x1.e05a90e0b72a4p-64},
    {0x1.fed0b4p-1, 0x1.2fa5f8c974588p-9, -0x1.46ae53a8548abp-64},
    {0x1.fec8bd8p-1, 0x1.37a14312e227dp-9, 0x1.0dc1c38ea6b2ep-66},
    {0x1.fec0c78p-1, 0x1.3f9c2ce72c69ap-9, -0x1.7d16f86e903c8p-63},
    {0x1.feb8d18p-1, 0x1.47973693514c2p-9, -0x1.ed57813bb3a0ep-65},
    {0x1.feb0dcp-1, 0x1.4f91dfc44ee83p-9, -0x1.76c1cc8e65286p-63},
    {0x1.fea8e68p-1, 0x1.578ca8cb234f7p-9, -0x1.f34613a2d714fp-66},
    {0x1.fea0f18p-1, 0x1.5f871150cc88p-9, 0x1.f9e5f09c6f5d2p-63},
    {0x1.fe98fc8p-1, 0x1.678199aa4886ap-9, -0x1.f3e04c9595675p-63},
    {0x1.fe9108p-1, 0x1.6f7bc17c953f1p-9, -0x1.0243757bf0f68p-63},
    {0x1.fe89138p-1, 0x1.77760920b0888p-9, -0x1.b589eb5b1c785p-63},
    {0x1.fe811fp-1, 0x1.7f707097983f4p-9, 0x1.6b75a713c47dbp-63},
    {0x1.fe792bp-1, 0x1.876a77804a2cdp-9, -0x1.9fb2be81342e6p-64},
    {0x1.fe71378p-1, 0x1.8f641dd5c4079p-9, -0x1.f4372a1995788p-63},
    {0x1.fe6944p-1, 0x1.975de3f9038a1p-9, -0x1.33d90ece44231p-63},
    {0x1.fe6151p-1, 0x1.9f5749830654dp-9, 0x1.54a6bf13442bap-65},
    {0x1.fe595ep-1, 0x1.a750ced8ca034p-9, -0x1.2eb8b9fc14207p-64},
    {0x1.fe516b8p-1, 0x1.af49f38f4c25ep-9, 0x1.0dc2aab4176f3p-63},
    {0x1.fe4979p-1, 0x1.b743380f8a386p-9, -0x1.db7c983ca170ap-67},
    {0x1.fe41868p-1, 0x1.bf3c9c5a81b68p-9, -0x1.da05e18b11f4cp-66},
    {0x1.fe39948p-1, 0x1.c7359fff3009dp-9, 0x1.028ceffd90ap-64},
    {0x1.fe31a3p-1, 0x1.cf2e42f8928bep-9, 0x1.f8e7832858ea9p-64},
    {0x1.fe29b18p-1, 0x1.d72705b7a6971p-9, 0x1.6675ac4a7d4ap-63},
    {0x1.fe21c08p-1, 0x1.df1f67c5696ffp-9, -0x1.29332e695faa5p-63},
    {0x1.fe19cf8p-1, 0x1.e717e996d84f1p-9, 0x1.d3748de2a40a6p-65},
    {0x1.fe11de8p-1, 0x1.ef108b2cf067ep-9, -0x1.de67f33fdf74ep-63},
    {0x1.fe09eep-1, 0x1.f708cc0aaedacp-9, 0x1.b706cbb264fbbp-63},
    {0x1.fe01fep-1, 0x1.ff00ac2b10bcp-9, 0x1.6821ad5a97dfep-63},
    {0x1.fdfa0ep-1, 0x1.037c5605898f8p-8, -0x1.db8b362d94a44p-69},
    {0x1.fdf21e8p-1, 0x1.07782593d9814p-8, -0x1.e0e9723a1105p-62},
    {0x1.fdea2fp-1, 0x1.0b740500f6aafp-8, 0x1.affb411d495bep-62},
    {0x1.fde23f8p-1, 0x1.0f6ff44d5f822p-8, -0x1.0297eed0e8a46p-62},
    {0x1.fdda508p-1, 0x1.136bb3349275bp-8, 0x1.197d9854c9807p-62},
    {0x1.fdd262p-1, 0x1.176741b40ded4p-8, 0x1.698ae234b459ep-62},
    {0x1.fdca738p-1, 0x1.1b62e010504bcp-8, -0x1.75e032d092e61p-64},
    {0x1.fdc285p-1, 0x1.1f5e8e49d7ee5p-8, -0x1.1d9298721e975p-63},
    {0x1.fdba97p-1, 0x1.235a0c18232a7p-8, 0x1.c46fccee39f51p-62},
    {0x1.fdb2a98p-1, 0x1.27555978b050dp-8, -0x1.bf0ffc5041544p-62},
    {0x1.fdaabcp-1, 0x1.2b50b6b3fdadcp-8, -0x1.a7ad9768ec913p-63},
    {0x1.fda2ce8p-1, 0x1.2f4c23ca89865p-8, -0x1.282fd82bbebc3p-62},
    {0x1.fd9ae18p-1, 0x1.3347606fd2182p-8, 0x1.9d48cf07581fdp-63},
    {0x1.fd92f5p-1, 0x1.37426ca1559cfp-8, -0x1.3009f3d0d9cd3p-62},
    {0x1.fd8b088p-1, 0x1.3b3d88ab9248fp-8, 0x1.06ef27fa19c33p-62},
    {0x1.fd831cp-1, 0x1.3f38b48f0649p-8, -0x1.3b0dae357a99p-64},
    {0x1.fd7b3p-1, 0x1.4333affb2fc4bp-8, -0x1.770a1cc77e895p-65},
    {0x1.fd73448p-1, 0x1.472e7aed8cdedp-8, 0x1.1d21d91863f58p-62},
    {0x1.fd6b59p-1, 0x1.4b2955b69bb1dp-8, -0x1.1fde25379ae3cp-62},
    {0x1.fd636d8p-1, 0x1.4f244056da522p-8, -0x1.74d3cedd94cedp-62},
    {0x1.fd5b828p-1, 0x1.531efa79c6d34p-8, -0x1.b9e23382e1b93p-64},
    {0x1.fd53978p-1, 0x1.5719c472df3ecp-8, -0x1.4dd682179f0d5p-63},
};
// 2^(j/128) for j = 0 .. 127 as the double nearest to it and the double
// nearest to the rest.
constexpr DD kExp2[128] = {
    {0x1p+0, 0.0}, {0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56}, {0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55}, {0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57}, {0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54}, {0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59}, {0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54}, {0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58},
    {0x1.1429aaea92dep+0, -0x1.32fbf9af1369ep-54}, {0x1.15a98c8a58e51p+0, 0x1.2406ab9eeab0ap-55},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55}, {0x1.18af9388c8deap+0, -0x1.11023d1970f6cp-54},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55}, {0x1.1bbe084045cd4p+0, -0x1.95386352ef607p-54},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54}, {0x1.1ed5022fcd91dp+0, -0x1.1df98027bb78cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55}, {0x1.21f49917ddc96p+0, 0x1.2a97e9494a5eep-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54}, {0x1.251ce4fb2a63fp+0, 0x1.ac155bef4f4a4p-55},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55}, {0x1.284dfe1f56381p+0, -0x1.a4c3a8c3f0d7ep-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55}, {0x1.2b87fd0dad99p+0, -0x1.10adcd6381aa4p-59},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54}, {0x1.2ecafa93e2f56p+0, 0x1.1ca0f45d52383p-56},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55}, {0x1.32170fc4cd831p+0, 0x1.a9ce78e18047cp-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54}, {0x1.356c55f929ff1p+0, -0x1.b5cee5c4e4628p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54}, {0x1.38cae6d05d866p+0, -0x1.e958d3c9904bdp-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56}, {0x1.3c32dc313a8e5p+0, -0x1.efff8375d29c3p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55}, {0x1.3fa4504ac801cp+0, -0x1.7d023f956f9f3p-54},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58}, {0x1.431f5d950a897p+0, -0x1.1c7dde35f7999p-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59}, {0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54},
    {0x1.486a2b5c13cdp+0, 0x1.3c1a3b69062fp-56}, {0x1.4a32af0d7d3dep+0, 0x1.9cb62f3d1be56p-54},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56}, {0x1.4dcb299fddd0dp+0, 0x1.8ecdbbc6a7833p-54},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54}, {0x1.516daa2cf6642p+0, -0x1.f768569bd93efp-55},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55}, {0x1.551a4ca5d920fp+0, -0x1.d689cefede59bp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54}, {0x1.58d12d497c7fdp+0, 0x1.295e15b9a1de8p-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54}, {0x1.5c9268a5946b7p+0, 0x1.c4b1b816986a2p-60},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54}, {0x1.605e1b976dc09p+0, -0x1.3e2429b56de47p-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54}, {0x1.6434634ccc32p+0, -0x1.c483c759d8933p-55},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54}, {0x1.68155d44ca973p+0, 0x1.038ae44f73e65p-57},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54}, {0x1.6c012750bdabfp+0, -0x1.2895667ff0b0dp-56},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57}, {0x1.6ff7df9519484p+0, -0x1.83c0f25860ef6p-55},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55}, {0x1.73f9a48a58174p+0, -0x1.0a8d96c65d53cp-54},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54}, {0x1.780694fde5d3fp+0, 0x1.866b80a02162dp-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55}, {0x1.7c1ed0130c132p+0, 0x1.f124cd1164dd6p-54},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56}, {0x1.80427543e1a12p+0, -0x1.27c86626d972bp-54},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54}, {0x1.8471a4623c7adp+0, -0x1.8d684a341cdfbp-55},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54}, {0x1.88ac7d98a6699p+0, 0x1.994c2f37cb53ap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54}, {0x1.8cf3216b5448cp+0, -0x1.0d55e32e9e3aap-56},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55}, {0x1.9145b0b91ffc6p+0, -0x1.dd6792e582524p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57}, {0x1.95a44cbc8520fp+0, -0x1.64b7c96a5f039p-56},
    {0x1.97d829fde4e5p+0, -0x1.d185b7c1b85d1p-54}, {0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54},
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56}, {0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54}, {0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54}, {0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54}, {0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cdp-55},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54}, {0x1.b0e07298db666p+0, -0x1.bdef54c80e425p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57}, {0x1.b59728de5593ap+0, -0x1.c71dfbbba6de3p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56}, {0x1.ba5b030a1064ap+0, -0x1.efcd30e54292ep-54},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55}, {0x1.bf2c25bd71e09p+0, -0x1.efdca3f6b9c73p-54},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55}, {0x1.c40ab5fffd07ap+0, 0x1.b4537e083c60ap-54},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54}, {0x1.c8f6d9406e7b5p+0, 0x1.1acbc48805c44p-56},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56}, {0x1.cdf0b555dc3fap+0, -0x1.dd83b53829d72p-55},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54}, {0x1.d2f87080d89f2p+0, -0x1.d487b719d8578p-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55}, {0x1.d80e316c98398p+0, -0x1.11ec18beddfe8p-54},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54}, {0x1.dd321f301b46p+0, 0x1.2da5778f018c3p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54}, {0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55}, {0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54}, {0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6bp-54}, {0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54},
    {0x1.f50765b6e454p+0, 0x1.9d3e12dd8a18bp-54}, {0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55}, {0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57},
};

// log 2 = kLn2Hi + kLn2Mid + kLn2Lo within 2^-140; the first two have 42
// significant bits, so their products with an exponent are exact.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
// Mantissa's exponent e lies within [-1074, 1024], so it needs at most 11 bits. With the 42 bits
// here and in kLn2Hi, ed times either part fits in 53 bits and is exact. LogOf can therefore add
// both products with TwoSum without any rounding.
constexpr double kLn2Mid = 0x1.ef35793c76p-45;
// ed times this part is rounded. The part is near 2^-87 and |ed| is at most about 2^10, so its
// error sits far below the 2^-82 bound of LogOf.
constexpr double kLn2Lo = 0x1.cc01f97b57a08p-87;
// log 2/128 likewise within 2^-135; the first two parts have 34 and 35
// significant bits, for products with integers below 2^18.
constexpr double kLn2By128Hi = 0x1.62e42fef8p-8;
// In ExpOf, |kd| is at most 746 · 128/log 2, about 137,800, which is below 2^18. With 34 and 35
// bits in the first two parts, kd times each stays within 53 bits and is exact.
constexpr double kLn2By128Mid = 0x1.1cf79abc8p-43;
// kd times this part is rounded. Its size is near 2^-79 · 2^18, so its error falls well inside
// kExpError.
constexpr double kLn2By128Lo = 0x1.e3b39803f2f6bp-79;
// Used only to choose kd. An error in this constant moves kd by at most one step near a boundary.
// s is then formed from kd exactly, so it stays about log 2/256 in size and the identity holds for
// whichever kd is chosen.
constexpr double k128ByLn2 = 0x1.71547652b82fep+7;
// Used only to choose the integer k in SlowPow. s is then computed from that k in 256-bit
// arithmetic, so a rounding here changes s slightly but not the result.
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// log 2 to 256 bits.
constexpr uint32_t kLn2Wide[8] = {0x8baafa2b, 0x8a0d175b, 0x7298b62d, 0x40f34326,
                                  0x03f2f6af, 0xc9e3b398, 0xd1cf79ab, 0xb17217f7};

// Taylor coefficients: log(1 + u) = u - u^2/2 + u^3 (L3 + u (L4 + u (L5 +
// u L6))), omitting less than 2^-92 relative for |u| <= 2^-15; exp s = 1 +
// s + s^2/2 + s^3 (E3 + s (E4 + s (E5 + s (E6 + s E7)))), omitting less
// than 2^-83 for |s| <= 2^-8.4.
constexpr double kL3 = 1.0 / 3, kL4 = -1.0 / 4, kL5 = 1.0 / 5, kL6 = -1.0 / 6;
// The coefficients are rounded doubles, but they only multiply terms of order u^3 or s^3. Their
// rounding therefore enters far below the leading terms, which are summed in double-double.
constexpr double kE3 = 1.0 / 6, kE4 = 1.0 / 24, kE5 = 1.0 / 120, kE6 = 1.0 / 720, kE7 = 1.0 / 5040;

// Error bounds: log x is within 2^-82 of itself (the worst where x is near
// 1 + 2^-15), so y log x within kLogError |y log x|; exp of the reduced
// argument within 2^-78 (kExpError leaves a margin).
constexpr double kLogError = 0x1p-80;
// This is the relative error of ExpOf's result r. PositivePow adds |t| kLogError to it, because an
// absolute error d in t becomes a relative error of about d in exp t.
constexpr double kExpError = 0x1p-76;

// ax = m 2^e with m in [3/4, 3/2), for a finite positive double.
double Mantissa(double ax, int& e) {
  uint64_t bits = BitsOf(ax);
  e = 0;
  // A biased exponent of zero means a subnormal, since ax is positive and its sign bit is clear.
  if ((bits >> 52) == 0) {
    // Scaling by 2^64 is exact and makes every subnormal normal: the smallest, 2^-1074, becomes
    // 2^-1010.
    bits = BitsOf(ax * 0x1p64);
    e = -64;
  }
  e += static_cast<int>(bits >> 52) - 1023;
  // Keeping the 52 fraction bits and setting the biased exponent to 1023 gives the value of the
  // significand in [1, 2).
  double m = DoubleOfBits((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
  if (m >= 1.5) {
    m *= 0.5;
    ++e;
  }
  return m;
}

// log ax for a finite positive double, within 2^-82 relative.
DD LogOf(double ax) {
  int e;
  const double m = Mantissa(ax, e);
  // m lies in [3/4, 3/2), so m 128 rounds to an integer from 96 to 192 and the index runs from 0
  // to 96, covering all 97 entries. Example: m = 0.75 gives index 0.
  const LogEntry& a = kLogFirst[static_cast<int>(RoundToIntegral(m * 128.0)) - 96];
  const DD p = TwoProdShort(m, a.r);
  // p.hi is close to 1, so p.hi - 1 is exact by Sterbenz's lemma. FastTwoSum then only
  // redistributes the exact p.lo.
  const DD u1 = FastTwoSum(p.hi - 1.0, p.lo);  // m r1 = 1 + u1 exactly, |u1| < 2^-7.5
  // The first step leaves |u1| at about (1/256)/(3/4) = 1/192 at most. u1.hi 2^14 therefore stays
  // within about ±85.3, and the index i + 86 stays within 0 .. 172, matching the 173 entries.
  const LogEntry& b = kLogSecond[static_cast<int>(RoundToIntegral(u1.hi * 0x1p14)) + 86];
  // Only u1.hi is multiplied exactly here. The contribution of u1.lo is added as u1.lo r2 in the
  // sum below, where its rounding is negligible.
  const DD q = TwoProdShort(u1.hi, b.r);
  // (1 + u1) r2 - 1 = (r2 - 1) + u1 r2. Since r2 is near 1, r2 - 1 is exact, and TwoSum keeps its
  // sum with u1 r2 exact.
  const DD s = TwoSum(b.r - 1.0, q.hi);
  const DD u = TwoSum(s.hi, s.lo + q.lo + u1.lo * b.r);  // m r1 r2 = 1 + u, |u| < 2^-15
  // The square is kept in double-double because u^2/2 can be near 2^-31, large enough that its low
  // part and the cross term 2 u.hi u.lo still matter. The cubic and higher terms are at most 2^-45
  // and need only one double.
  const DD sq = TwoSquare(u.hi);
  const double halfHi = -0.5 * sq.hi, halfLo = -0.5 * (sq.lo + 2.0 * u.hi * u.lo);
  const double poly = u.hi * sq.hi * (kL3 + u.hi * (kL4 + u.hi * (kL5 + u.hi * kL6)));
  const double ed = e;
  // The large parts summed exactly, then their errors and the small parts.
  DD t = TwoSum(ed * kLn2Hi, a.logHi);
  double lo = t.lo;
  t = TwoSum(t.hi, ed * kLn2Mid);
  lo += t.lo;
  t = TwoSum(t.hi, b.logHi);
  lo += t.lo;
  t = TwoSum(t.hi, u.hi);
  lo += t.lo;
  t = TwoSum(t.hi, halfHi);
  lo += t.lo;
  lo += ed * kLn2Lo + a.logLo + b.logLo + u.lo + halfLo + poly;
  // t.hi holds the sum of every large term, so it dominates lo and FastTwoSum can normalise the
  // pair.
  return FastTwoSum(t.hi, lo);
}

// exp(t) = 2^scale (hi + lo), hi + lo in [1/2, 2], within 2^-78 relative,
// for |t| <= 746.
DD ExpOf(DD t, int& scale) {
  // kd times kLn2By128Hi is exact, since kd is below 2^18. It is also close to t.hi, so the
  // subtraction on the next line is exact by Sterbenz's lemma.
  const double kd = RoundToIntegral(t.hi * k128ByLn2);
  const double s1 = t.hi - kd * kLn2By128Hi;  // exact
  const DD sa = TwoSum(s1, -(kd * kLn2By128Mid));
  const DD s = TwoSum(sa.hi, (sa.lo - kd * kLn2By128Lo) + t.lo);
  const int64_t k = static_cast<int64_t>(kd);
  // Masking with 127 gives j in 0 .. 127 even for negative k. k - j is then a multiple of 128, so
  // the division is exact and acts as a floor. Example: k = -1 gives j = 127 and scale = -1, and
  // 2^-1 2^(127/128) = 2^(-1/128).
  const int j = static_cast<int>(k & 127);
  scale = static_cast<int>((k - j) / 128);
  const DD sq = TwoSquare(s.hi);
  const double halfHi = 0.5 * sq.hi, halfLo = 0.5 * (sq.lo + 2.0 * s.hi * s.lo);
  const double poly = s.hi * sq.hi * (kE3 + s.hi * (kE4 + s.hi * (kE5 + s.hi * (kE6 + s.hi * kE7))));
  // |s| is far below 1, so 1 + s and then the half square can be added with FastTwoSum. The low
  // parts of s and of the square, and the polynomial, are added at the end.
  const DD e1 = FastTwoSum(1.0, s.hi);
  const DD e2 = FastTwoSum(e1.hi, halfHi);
  const DD es = FastTwoSum(e2.hi, e1.lo + e2.lo + s.lo + halfLo + poly);
  // The table value lies in [1, 2) and exp s within 2^(±1/256). The product therefore stays below
  // 2^(127/128 + 1/256) = 2^(255/256) < 2, which is the range RoundScaled expects.
  return MulDD(kExp2[j], es);
}

// The double nearest (hi + lo) 2^scale, hi + lo in [1/2, 2] within err,
// subnormal and infinite results included; false when the error bound
// does not settle it.
bool RoundScaled(DD r, double err, int scale, double& out) {
  const int top = ExponentOf(r.hi) + scale;
  // The bound sits one binade above the smallest normal, so neither lo nor err can carry the value
  // below 2^-1022. Below that bound the spacing of doubles is fixed at 2^-1074.
  if (top >= -1021) {
    double v;
    if (!RoundsSurely(r.hi, r.lo, err, v)) return false;
    out = ScaleByPowerOfTwo(v, scale);
    return true;
  }
  if (top < -1077) {  // below a quarter of the smallest subnormal
    out = 0.0;
    return true;
  }
  // Below 2^-1021 the result is a whole multiple of 2^-1074: in those units
  // the value is below 2^53, and rounds to the nearest integer.
  const int shift = scale + 1074;
  const double wh = ScaleByPowerOfTwo(r.hi, shift);
  // ScaleByPowerOfTwo is stated for normal inputs only, so a zero low part is passed through
  // directly.
  const double wl = r.lo == 0.0 ? 0.0 : ScaleByPowerOfTwo(r.lo, shift);
  // Adding and subtracting 2^52 rounds wh to the nearest integer, ties to even. From 2^52 up every
  // double is already an integer.
  const double n = wh >= 0x1p52 ? wh : (wh + 0x1p52) - 0x1p52;
  // g is the distance of the whole value from the integer n. wh - n is exact, so only the addition
  // of wl rounds.
  const double g = (wh - n) + wl;
  const double e = ScaleByPowerOfTwo(err, shift) + 0x1p-50;  // with g's rounding
  double q;
  // Each branch requires the whole interval [g - e, g + e] to lie on one side of a half-unit
  // boundary. Example: g = 0.3 and e = 0.1 give [0.2, 0.4], so q = n. g = 0.45 and e = 0.1
  // straddle 0.5, so the result is false. An exact halfway value always lands in the final case.
  if (g - e > 0.5) {
    q = n + 1.0;
  } else if (g + e < -0.5) {
    q = n - 1.0;
  } else if (g + e < 0.5 && g - e > -0.5) {
    q = n;
  } else {
    return false;
  }
  // q is at most 2^52, so q 2^-1074 is an exact subnormal, or 2^-1022 when rounding carries into
  // the smallest normal.
  out = q * 0x1p-1074;
  return true;
}

// The double nearest to p 2^k (ties to even), 0 < p < 2^62.
double RoundedMultipleOfPowerOfTwo(uint64_t p, int64_t k) {
  const int bits = 64 - std::countl_zero(p);
  const int64_t top = k + bits - 1;  // p 2^k lies in [2^top, 2^(top+1))
  if (top > 1023) return std::numeric_limits<double>::infinity();
  if (top < -1075) return 0.0;
  // keep can be zero, at top = -1075. Then every bit is dropped and q starts at 0. Example: p = 1,
  // k = -1075 is exactly half of 2^-1074, which is a tie with an even q, so the result is 0. p =
  // 3, k = -1076 has rest 3 above half 2, so it rounds up to 2^-1074.
  const int keep = top >= -1022 ? 53 : static_cast<int>(top + 1075);
  const int drop = bits - keep;
  if (drop <= 0) return ScaleByPowerOfTwo(static_cast<double>(p), static_cast<int>(k));
  uint64_t q = p >> drop;
  const uint64_t rest = p & ((uint64_t{1} << drop) - 1), half = uint64_t{1} << (drop - 1);
  // The value is rounded up when the dropped part exceeds half a unit, or equals half a unit and q
  // is odd. An increment can make q = 2^53, which is still exact as a double; at top = 1023,
  // ScaleByPowerOfTwo then gives infinity.
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  // A zero q is returned directly, since ScaleByPowerOfTwo is stated for normal x only.
  return q == 0 ? 0.0 : ScaleByPowerOfTwo(static_cast<double>(q), static_cast<int>(k + drop));
}

// ax^y rounded, when it is exactly p 2^k with p < 2^62: the only powers
// that can fall on a halfway point between two doubles (3^34, 2^-1075,
// 9^16.5 ...). Those are W^n 2^(G n) for y = n/2^f, the odd part of ax
// the 2^f-th power of W and its exponent 2^f G; false for any other.
bool ExactPow(double ax, double y, double& out) {
  uint64_t odd;
  int e;
  OddPart(ax, odd, e);
  int f = 0;
  // Doubling y until it is whole writes y = n/2^f, with f counting the doublings.
  double yn = y;
  while (std::trunc(yn) != yn) {
    if (++f > 11) return false;  // 2^f would not divide e
    yn *= 2.0;
  }
  // This bound keeps the conversion to int64 and the product g n far from overflow: |g| is at most
  // 1074 because OddPart's exponent lies within [-1074, 971].
  if (std::fabs(yn) > 0x1p40) return false;
  const int64_t n = static_cast<int64_t>(yn);
  uint64_t w = odd;
  for (int i = 0; i < f; ++i) {
    // w is below 2^53, so it converts to a double exactly, and the correctly rounded square root
    // of a perfect square is exact. A non-square fails the product check and is rejected.
    const uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(w)));  // exact for squares
    if (root * root != w) return false;
    w = root;
  }
  // The exponent must also split into 2^f equal parts. Example: for x = 3 and y = 34, f = 0, w = 3
  // and g = 0, so p = 3^34, which has 54 bits and is rounded as a tie.
  if (e % (1 << f) != 0) return false;
  const int64_t g = e / (1 << f);
  // When w is 1, ax is a power of two, so any integer n, negative ones included, gives exactly
  // 2^(g n). Products beyond ±2000 are left to the slow path.
  if (w == 1) {
    if (g * n < -2000 || g * n > 2000) return false;
    out = RoundedMultipleOfPowerOfTwo(1, g * n);
    return true;
  }
  // For an odd w of at least 3, a negative n gives 1/w^|n|, which has no finite binary expansion
  // and so is never an exact double or halfway point. Since 3^40 > 2^62, the loop rejects n >= 40
  // anyway, and the cap of 64 only bounds the loop.
  if (n < 1 || n > 64) return false;
  uint64_t p = 1;
  for (int64_t i = 0; i < n; ++i) {
    // This tests before multiplying, so p w never exceeds 2^62 and p stays within the input range
    // of RoundedMultipleOfPowerOfTwo.
    if (p > (uint64_t{1} << 62) / w) return false;
    p *= w;
  }
  out = RoundedMultipleOfPowerOfTwo(p, g * n);
  return true;
}

// log ax = e log 2 + 2 atanh((m - 1)/(m + 1)) in 256-bit arithmetic.
Wide WideLog(double ax) {
  int e;
  const Wide m = WideOfDouble(Mantissa(ax, e));
  const Wide one = WideOfDouble(1.0);
  const Wide u = Div(Sub(m, one), Add(m, one));  // |u| < 1/5
  return Add(Mul(WideConstant(0, kLn2Wide), WideOfDouble(e)), Scaled(OddPowerSeries(u, false), 1));
}

// The Taylor series of exp s in 256-bit arithmetic, |s| <= 0.35.
Wide WideExp(const Wide& s) {
  Wide term = WideOfDouble(1.0), sum = term;
  for (uint32_t n = 1;; ++n) {
    term = DivSmall(Mul(term, s), n);
    if (Negligible(term, sum)) break;
    sum = Add(sum, term);
  }
  return sum;
}

// The slow path: ax^y = 2^k exp(y log ax - k log 2), |y log ax| <= 746.
double SlowPow(double ax, double y) {
  const Wide t = Mul(WideLog(ax), WideOfDouble(y));
  // When t's exponent is below -60, t is tiny and k is 0 without rounding a quotient. Otherwise k
  // is the integer nearest t/log 2; a slightly wrong k only enlarges s a little, and s is computed
  // exactly from k.
  const double k = t.exp < -60 ? 0.0 : RoundToIntegral(ApproxDouble(t) * kInvLn2);
  const Wide s = Sub(t, Mul(WideConstant(0, kLn2Wide), WideOfDouble(k)));
  double out;
  // RoundWide rounds exp(s) scaled by 2^k, which gives the final double.
  RoundWide(WideExp(s), static_cast<int>(k), out);
  return out;
}

// ax^y for finite positive ax other than 1 and finite non-zero y.
double PositivePow(double ax, double y) {
  const double inf = std::numeric_limits<double>::infinity();
  // |log ax| is at least 2^-54, so |y log ax| beyond 1000.
  if (std::fabs(y) >= 0x1p64) return (ax > 1.0) == (y > 0.0) ? inf : 0.0;
  const DD l = LogOf(ax);
  // TwoProd is exact here because |y| < 2^64 and |l.hi| is at most about 745, well inside its
  // limits. y l.lo is rounded, but it is far below the log error.
  DD t = TwoProd(y, l.hi);
  t = FastTwoSum(t.hi, t.lo + y * l.lo);
  if (t.hi > 710.0) return inf;   // above the largest double by a fifth
  // Together with the test above, this keeps |t.hi| within the 746 that ExpOf requires.
  if (t.hi < -746.0) return 0.0;  // below half the smallest subnormal
  int scale;
  const DD r = ExpOf(t, scale);
  // Also an absolute 2^-900 in t: its product may have underflowed.
  const double err = r.hi * (kExpError + std::fabs(t.hi) * kLogError + 0x1p-900);
  double out;
  if (RoundScaled(r, err, scale, out)) return out;
  if (ExactPow(ax, y, out)) return out;
  return SlowPow(ax, y);
}

double Pow(double x, double y) {
  // These are tested before NaN, so pow(NaN, 0) and pow(1, NaN) both give 1.
  if (y == 0.0 || x == 1.0) return 1.0;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  if (std::isnan(x) || std::isnan(y)) return nan;
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ay == inf) {
    if (ax == 1.0) return 1.0;  // (-1)^+-inf
    return (ax > 1.0) == (y > 0.0) ? inf : 0.0;
  }
  // Doubles from 2^52 up are whole, and from 2^53 up even.
  const bool yInteger = ay >= 0x1p52 || (ay + 0x1p52) - 0x1p52 == ay;
  // Only values below 2^53 can be odd, and for them the int64 conversion is exact.
  const bool yOdd = yInteger && ay < 0x1p53 && (static_cast<int64_t>(ay) & 1) != 0;
  if (ax == 0.0) {
    // Only an odd negative y keeps the sign of a zero base: -0 then gives -infinity.
    if (y < 0.0) return yOdd ? (std::signbit(x) ? -inf : inf) : inf;
    // Returning x keeps the sign of the zero for odd positive y; otherwise the result is +0.
    return yOdd ? x : 0.0;
  }
  if (ax == inf) {
    const double v = y > 0.0 ? inf : 0.0;
    // The sign is negated only for a negative base with odd y. Example: -inf to the power -3 gives
    // -0.
    return x < 0.0 && yOdd ? -v : v;
  }
  // A negative base with a non-integer y has no real power, so the result is NaN.
  if (x < 0.0 && !yInteger) return nan;
  const double v = PositivePow(ax, y);
  return x < 0.0 && yOdd ? -v : v;
}

}  // namespace
}  // namespace power
}  // namespace maths_impl

// The public entry point forwards to the implementation in the anonymous namespace, whose tables
// and helpers stay local to this file.
double Pow(double x, double y) { return maths_impl::power::Pow(x, y); }
}  // namespace plat
