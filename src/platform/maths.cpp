// Sine and cosine, correctly rounded. The argument is reduced to r in
// [-pi/4, pi/4] plus a quarter-turn count: by Cody and Waite's method with
// pi/2 in four parts below 2^20, and above by Payne and Hanek's method, the
// product of the argument with the bits of 2/pi in integers. Then
// sin(a + t) and cos(a + t) come from a table at a = j/128 and short Taylor
// polynomials in t (|t| <= 1/256), in double-double arithmetic, with an
// error bound (2^-66 relative at worst, where the result is near 1/256; see
// kCubeError). When the bound does not settle the rounding (RoundsSurely),
// the slow path reduces exactly in integers and sums the Taylor series in
// 256-bit arithmetic (maths_wide.h).
#include "platform/maths.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/maths_double_double.h"
#include "platform/maths_wide.h"

namespace plat {
namespace maths_impl {
namespace sincos {
namespace {

struct Entry {
  double sinHi, sinLo, cosHi, cosLo;
};
// sin(j/128) and cos(j/128) for j = 0 .. 101, each as the double nearest to
// it and the double nearest to the rest.
constexpr Entry kTable[102] = {
    {0.0, 0.0, 0x1p+0, 0.0},
    {0x1.fffeaaaaeeeefp-8, -0x1.e45e2ec67b77cp-62, 0x1.fffc000155552p-1, 0x1.f4a01a0196daep-55},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55},
    {0x1.7ff7001033255p-6, 0x1.efe2b51527336p-64, 0x1.ffdc006bff7e6p-1, 0x1.ae6dae86977bdp-55},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55},
    {0x1.3feb2b12d45d5p-5, 0x1.4ec54203d1c11p-60, 0x1.ff9c03414a7bap-1, 0x1.991f4be6c59bfp-57},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56},
    {0x1.bfc6d78586dacp-5, 0x1.8e4fd03dbf236p-62, 0x1.ff3c0c8103a31p-1, 0x1.4856dbddc0e66p-56},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55},
    {0x1.1fc343d808befp-4, -0x1.f3d32e6f3be4fp-58, 0x1.febc222a8ef9fp-1, 0x1.7934934f54c77p-58},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57},
    {0x1.5f911fd10b737p-4, -0x1.0184f02be9102p-58, 0x1.fe1c4c3c873ebp-1, -0x1.5a9c9057c4a02p-60},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55},
    {0x1.9f4902d55d1f9p-4, 0x1.2696d7eac1dc1p-58, 0x1.fd5c94b43ep-1, -0x1.2e768cb4f92f9p-57},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57},
    {0x1.dee6f16c1cce6p-4, -0x1.50f8e2fb71673p-59, 0x1.fc7d078d1bc88p-1, 0x1.075d2447db685p-55},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55},
    {0x1.0f3378ddd71d1p-3, 0x1.d8468724f0f9ep-57, 0x1.fb7db2bfe0695p-1, 0x1.21dadf4f65ab1p-55},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58},
    {0x1.2ee285e4ab88fp-3, -0x1.e4d0f05dee058p-57, 0x1.fa5ea641c36f2p-1, 0x1.04da6ed17cc7cp-59},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55},
    {0x1.4e7ea4dc5f27bp-3, 0x1.949db2ac072fcp-58, 0x1.f91ff40374d01p-1, -0x1.7d03f4d3a9e4cp-57},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55},
    {0x1.6e05dc05a4d4cp-3, -0x1.32c5c8b81c919p-66, 0x1.f7c1afeffde24p-1, -0x1.8f55bc47540b1p-56},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55},
    {0x1.8d7632efaa944p-3, -0x1.20fa262cbb953p-57, 0x1.f643efeb82acdp-1, 0x1.6b00ac1fe28acp-56},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57},
    {0x1.accdb297a0765p-3, -0x1.9883b57d6cdeap-58, 0x1.f4a6cbd1e3a79p-1, 0x1.13df0edaebb57p-55},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57},
    {0x1.cc0a6588289a3p-3, -0x1.868d09bc87c6bp-57, 0x1.f2ea5d753ffedp-1, 0x1.cc4215f56d583p-55},
    {0x1.db9e15fb5a5dp-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56},
    {0x1.eb2a57f8ae5a3p-3, -0x1.0be06af572cebp-57, 0x1.f10ec09c5873bp-1, 0x1.d9072762c1283p-55},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55},
    {0x1.0515cbf65155cp-2, -0x1.9b8c29dfd8ec7p-56, 0x1.ef141300d2f26p-1, -0x1.2aa1b08ded372p-55},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59},
    {0x1.14861aa94ddebp-2, -0x1.be881b5b615a4p-57, 0x1.ecfa744d5efa1p-1, -0x1.56d0a4af541dp-58},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55},
    {0x1.23e52111aaf36p-2, -0x1.4f080334eff18p-56, 0x1.eac2061bbaf4fp-1, 0x1.2c1d53e94658dp-57},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55},
    {0x1.3331e94049f87p-2, 0x1.e0cb6b40c302cp-56, 0x1.e86aebf29a9edp-1, 0x1.9397afdbb58a7p-55},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d4p-1, -0x1.6428b3546ce13p-55},
    {0x1.426b7e69ee697p-2, -0x1.f09c75705c59fp-56, 0x1.e5f54b436e9dp-1, 0x1.7eb0fd02fc8bcp-55},
    {0x1.4a00c9b0f3d2p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55},
    {0x1.5190ecf68a77ap-2, 0x1.b357155eef0f3p-56, 0x1.e3614b680d6a5p-1, -0x1.27793aa015237p-56},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58},
    {0x1.60a1429078775p-2, 0x1.b1fd80ba89133p-58, 0x1.e0af15a03dbcep-1, 0x1.fe8e702771ae6p-58},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55},
    {0x1.6f9b8e33a0255p-2, 0x1.42bc14ee9da0dp-56, 0x1.ddded50f228d6p-1, -0x1.e80c8d42ba2bfp-57},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58},
    {0x1.7e7ee03c86d4ep-2, -0x1.b63bcdabf5af2p-56, 0x1.daf0b6b888e83p-1, 0x1.a249e2b5e5ceap-55},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5facep-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55},
    {0x1.8d4a4a774992fp-2, 0x1.44a02ea766326p-56, 0x1.d7e4e97e17b4ap-1, -0x1.3b770352bed94p-57},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e404p-1, -0x1.76236434bec37p-55},
    {0x1.9bfce02e8051p-2, 0x1.09e39a320b0a4p-56, 0x1.d4bb9e1c619ep-1, 0x1.f34bb77858f61p-55},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56},
    {0x1.aa95b63a09277p-2, -0x1.6293eb13c0381p-57, 0x1.d1750727d94fp-1, 0x1.0d52b1ec1a48ep-55},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55},
    {0x1.b913e30dbac43p-2, -0x1.e38ad2f6c3ff1p-56, 0x1.ce115909a82e5p-1, 0x1.1f139bb31109ap-55},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57},
    {0x1.c7767ec7fd19ep-2, -0x1.eb14d1a3d5826p-58, 0x1.ca90c9fc67d0bp-1, -0x1.46a81485e3462p-57},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56},
    {0x1.d5bca34047661p-2, 0x1.28a44a75fc29cp-56, 0x1.c6f39208be53bp-1, -0x1.741dbfbaadb42p-55},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa88p-57},
    {0x1.e3e56c1582a69p-2, -0x1.0a4821099f88fp-58, 0x1.c339eb01ddd81p-1, -0x1.caaf5ee82c5cp-55},
    {0x1.eaee8744b05fp-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d5p-1, -0x1.892111312e828p-55},
    {0x1.f1eff6bc4f97bp-2, 0x1.17212f8a7525cp-56, 0x1.bf641081e7536p-1, 0x1.b7bd71628a9a1p-55},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56},
    {0x1.ffdb628d2f57ap-2, 0x1.f4a992e905b6ap-57, 0x1.bb723fe630f32p-1, 0x1.72bd2452d0a39p-56},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fadep-58},
    {0x1.06d3686946e5bp-1, 0x1.3f5ae4538ff1bp-55, 0x1.b764b84b704c2p-1, -0x1.f5848c21b389bp-55},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58},
    {0x1.0da8b26b5672ep-1, -0x1.a58def0bee909p-55, 0x1.b33bba89c8948p-1, 0x1.ea6a51d1f6ca9p-55},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56},
    {0x1.146d21f8b7f82p-1, 0x1.bf9535e2739a8p-56, 0x1.aef78930bd275p-1, -0x1.f836279746f94p-56},
    {0x1.17c8e5f2eedbp-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55},
    {0x1.1b204acb02fddp-1, -0x1.f190c70cbb5fep-58, 0x1.aa98688308913p-1, -0x1.b83d607cd5072p-63},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57},
    {0x1.21c1c1b0394cfp-1, 0x1.e5b324b23aa31p-58, 0x1.a61e9e72586afp-1, 0x1.58330e2fd453fp-55},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55},
    {0x1.28511c917a067p-1, -0x1.01df1d9a16b7p-55, 0x1.a18a729aee445p-1, 0x1.95e25736c0357p-60},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216abp-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55},
    {0x1.2ecdf279a3082p-1, 0x1.d3557e0e7e37ep-55, 0x1.9cdc2e3f25e5cp-1, 0x1.3f99112993f62p-55},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55},
    {0x1.3537db9be0367p-1, 0x1.b327e7af040fp-57, 0x1.98141c42e131p-1, 0x1.d1ff80488f08dp-55},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55},
    {0x1.3b8e715a2840ap-1, -0x1.97653a7d2f07ap-56, 0x1.93328926d9e92p-1, -0x1.bb77003600cdap-55},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fcp-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56},
    {0x1.41d14e4ba679p-1, 0x1.4608fd287ecf5p-55, 0x1.8e37c303d9ad1p-1, -0x1.463a4b53d4bf8p-57},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc9p-1, 0x1.863e03e9474c1p-55},
    {0x1.48000e431159fp-1, -0x1.b194a7463ed1p-55, 0x1.89241985d871fp-1, 0x1.c48d9c413ed84p-55},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56},
    {0x1.4e1a4e54ed51bp-1, -0x1.a492f89b7c76ap-55, 0x1.83f7dde701cap-1, -0x1.152cf609bc6e8p-59},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57},
    {0x1.541facddbb724p-1, 0x1.232c28520d391p-56, 0x1.7eb362eaa1488p-1, 0x1.a1d65a4a5959fp-58},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57},
    {0x1.5a0fc98813a12p-1, -0x1.d82e2b7d4227bp-55, 0x1.7956fcd7f6543p-1, -0x1.ab276e9d45ae4p-55},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57},
    {0x1.5fea4552a9e57p-1, 0x1.0b6cef7ee20b7p-55, 0x1.73e30174efba1p-1, -0x1.5d3ae3d94ad5fp-57},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55},
    {0x1.65aec2963e755p-1, 0x1.126f96b71053cp-55, 0x1.6e57c800cf55ep-1, 0x1.60286dedbd0a6p-55},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56},
    {0x1.6b5ce50b7821ap-1, -0x1.5d5158f702e0fp-57, 0x1.68b5a92eb6253p-1, -0x1.9a91ad985f89cp-55},
};

constexpr double kPiOver4 = 0x1.921fb54442d18p-1;  // just below pi/4
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3 + kHalfPi4 within 2^-176. The first
// two have 33 and 32 significant bits, so their products with an integer
// below 2^20 are exact.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kHalfPi4 = 0x1.129024e088a68p-123;
constexpr DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// pi/2 to 256 bits.
constexpr uint32_t kHalfPiWide[8] = {0x3b139b22, 0x020bbea6, 0x8a67cc74, 0x29024e08,
                                     0x80dc1cd1, 0xc4c6628b, 0x2168c234, 0xc90fdaa2};
// The first 1536 bits of 2/pi after the binary point, 32 to a word, the
// most significant first.
constexpr uint32_t kTwoOverPiBits[48] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041,
    0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c,
    0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484, 0xe99c7026, 0xb45f7e41,
    0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d,
    0x7527bac7, 0xebe5f17b, 0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08,
    0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d, 0xa9e39161, 0x5ee61b08,
    0x6599855f, 0x14a06840, 0x8dffd880, 0x4d732731, 0x06061556, 0xca73a8c9,
};

// Taylor coefficients: sin t = t + t^3 (S3 + t^2 (S5 + t^2 S7)), cos t = 1 -
// t^2/2 + t^4 (C4 + t^2 (C6 + t^2 C8)); for |t| <= 1/256 the omitted terms
// are below 2^-82 relative.
constexpr double kS3 = -1.0 / 6, kS5 = 1.0 / 120, kS7 = -1.0 / 5040;
constexpr double kC4 = 1.0 / 24, kC6 = -1.0 / 720, kC8 = 1.0 / 40320;

// The fast path's error bound: kRelError relative to the result, plus
// kCubeError |t|^3 for the roundings in the terms of order t^3 (they matter
// where the result is small beside the table's sine, |j| small), plus
// kReductionError absolute after a reduction (the error of r is below
// 2^-150 + 2^-103 |r| for Cody and Waite's reduction, 2^-296 + 2^-101 |r|
// for Payne and Hanek's). The evaluation stays below 2^-83 relative and
// 2^-51.2 |t|^3; the bounds leave a margin.
constexpr double kRelError = 0x1p-75;
constexpr double kCubeError = 0x1p-50;
constexpr double kReductionError = 0x1p-140;

// 32 bits of the little-endian number p (n limbs) from bit `low` up.
uint32_t Bits32(const uint32_t* p, int n, int low) {
  const int li = low / 32, s = low % 32;
  const uint32_t lo = li < n ? p[li] : 0;
  const uint32_t hi = li + 1 < n ? p[li + 1] : 0;
  return s > 0 ? (lo >> s) | (hi << (32 - s)) : lo;
}

// |x| = (quadrant + f) pi/2 plus a multiple of 2 pi, f in [-1/2, 1/2],
// returned exact to 2^-297. ax is a normal double above pi/4.
Wide QuarterTurns(double ax, int& quadrant) {
  const uint64_t bits = BitsOf(ax);
  const uint64_t mant = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int e = static_cast<int>(bits >> 52) - 1075;  // ax = mant 2^e
  // Bits of 2/pi above the window would add multiples of 4 quarter turns.
  constexpr int kWindow = 12;
  const int w0 = e > 33 ? (e - 2) / 32 : 0;
  uint32_t win[kWindow];
  for (int t = 0; t < kWindow; ++t) win[kWindow - 1 - t] = kTwoOverPiBits[w0 + t];
  constexpr int kProduct = kWindow + 2;
  uint32_t p[kProduct] = {};
  const uint32_t mw[2] = {static_cast<uint32_t>(mant), static_cast<uint32_t>(mant >> 32)};
  for (int i = 0; i < 2; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j < kWindow; ++j) {
      const uint64_t t = static_cast<uint64_t>(mw[i]) * win[j] + p[i + j] + carry;
      p[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    p[i + kWindow] = static_cast<uint32_t>(carry);
  }
  // p 2^-fracBits is |x| 2/pi less a multiple of 4, short by less than
  // mant 2^-fracBits < 2^-298 (fracBits >= 351).
  const int fracBits = 32 * (w0 + kWindow) - e;
  quadrant = static_cast<int>(Bits32(p, kProduct, fracBits) & 3u);
  constexpr int kFracLimbs = 10;
  uint32_t f[kFracLimbs];
  for (int k = 0; k < kFracLimbs; ++k) f[k] = Bits32(p, kProduct, fracBits - 32 * (kFracLimbs - k));
  bool negative = false;
  if ((f[kFracLimbs - 1] >> 31) != 0) {  // a half or more: count the next quarter turn, f = frac - 1
    negative = true;
    quadrant = (quadrant + 1) & 3;
    uint64_t carry = 1;
    for (int k = 0; k < kFracLimbs; ++k) {
      const uint64_t t = static_cast<uint64_t>(~f[k]) + carry;
      f[k] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  }
  Wide w = WideOfLimbs(f, kFracLimbs, -32 * kFracLimbs);
  return negative ? Negated(w) : w;
}

struct Reduced {
  DD r;
  int quadrant;
};

// |x| = quadrant pi/2 + r plus a multiple of 2 pi, for |x| > pi/4, with the
// error bounds kReductionError plus 2^-100 |r|.
Reduced Reduce(double ax) {
  if (ax < 0x1p20) {
    const double k = RoundToIntegral(ax * kTwoOverPi);  // below 2^20
    const double t1 = ax - k * kHalfPi1;                 // exact (Sterbenz)
    const DD s = TwoSum(t1, -(k * kHalfPi2));
    const DD p3 = TwoProd(k, kHalfPi3);
    const DD s2 = TwoSum(s.hi, -p3.hi);
    const double lo = ((s.lo + s2.lo) - p3.lo) - k * kHalfPi4;
    return {TwoSum(s2.hi, lo), static_cast<int>(static_cast<int64_t>(k) & 3)};
  }
  int quadrant;
  const Wide f = QuarterTurns(ax, quadrant);
  return {MulDD(WideToDD(f), kHalfPi), quadrant};
}

// r - a = th + tl for the table point a = j/128 nearest to r, with the
// parts of the Taylor polynomials.
struct Near {
  int j;
  double th, tl;
  double sinRest;  // sin t - t
  DD cosLess1;     // cos t - 1
  double cube;     // |t|^3
};

// A double-double value with its error bound.
struct Bounded {
  DD v;
  double err;
};

Near NearPoint(DD r) {
  Near n;
  const double jd = RoundToIntegral(r.hi * 128.0);
  n.j = static_cast<int>(jd);
  n.th = r.hi - jd * 0x1p-7;  // exact
  n.tl = r.lo;
  const double t = n.th + n.tl;
  const double t2 = t * t;
  n.cube = std::fabs(t * t2);
  n.sinRest = t * t2 * (kS3 + t2 * (kS5 + t2 * kS7));
  const double cosRest = t2 * t2 * (kC4 + t2 * (kC6 + t2 * kC8));
  // t^2 to about 2^-120 absolute: the halved square is the largest term.
  const DD sq = TwoProd(n.th, n.th);
  const double sqLo = sq.lo + 2.0 * n.th * n.tl;
  n.cosLess1 = {-0.5 * sq.hi, -0.5 * sqLo + cosRest};
  return n;
}

Bounded WithBound(DD v, const Near& n) { return {v, std::fabs(v.hi) * kRelError + n.cube * kCubeError}; }

// sin r for |r| <= pi/4 + 2^-20, r normalized.
Bounded SinOf(DD r) {
  const Near n = NearPoint(r);
  const double sinTLo = n.tl + n.sinRest;  // sin t = th + sinTLo
  if (n.j == 0) return WithBound(FastTwoSum(n.th, sinTLo), n);
  const Entry& e = kTable[n.j < 0 ? -n.j : n.j];
  const double sh = n.j < 0 ? -e.sinHi : e.sinHi, sl = n.j < 0 ? -e.sinLo : e.sinLo;
  // sin(a + t) = sin a + cos a sin t + sin a (cos t - 1)
  DD x = TwoProd(e.cosHi, n.th);
  x.lo += e.cosHi * sinTLo + e.cosLo * n.th;
  DD y = TwoProd(sh, n.cosLess1.hi);
  y.lo += sh * n.cosLess1.lo + sl * n.cosLess1.hi;
  const DD s = FastTwoSum(sh, x.hi);
  const DD s2 = FastTwoSum(s.hi, y.hi);
  return WithBound(FastTwoSum(s2.hi, s.lo + s2.lo + sl + x.lo + y.lo), n);
}

// cos r for |r| <= pi/4 + 2^-20, r normalized.
Bounded CosOf(DD r) {
  const Near n = NearPoint(r);
  if (n.j == 0) {
    const DD s = FastTwoSum(1.0, n.cosLess1.hi);
    return WithBound(FastTwoSum(s.hi, s.lo + n.cosLess1.lo), n);
  }
  const double sinTLo = n.tl + n.sinRest;
  const Entry& e = kTable[n.j < 0 ? -n.j : n.j];
  const double sh = n.j < 0 ? -e.sinHi : e.sinHi, sl = n.j < 0 ? -e.sinLo : e.sinLo;
  // cos(a + t) = cos a - sin a sin t + cos a (cos t - 1)
  DD x = TwoProd(sh, n.th);
  x.lo += sh * sinTLo + sl * n.th;
  DD y = TwoProd(e.cosHi, n.cosLess1.hi);
  y.lo += e.cosHi * n.cosLess1.lo + e.cosLo * n.cosLess1.hi;
  const DD s = FastTwoSum(e.cosHi, -x.hi);
  const DD s2 = FastTwoSum(s.hi, y.hi);
  return WithBound(FastTwoSum(s2.hi, s.lo + s2.lo + e.cosLo - x.lo + y.lo), n);
}

// The Taylor series of sin r and cos r in 256-bit arithmetic, |r| <= pi/4.
Wide SinSeries(const Wide& r) {
  const Wide r2 = Mul(r, r);
  Wide term = r, sum = r;
  for (uint32_t n = 1;; ++n) {
    term = DivSmall(Mul(term, r2), (2 * n) * (2 * n + 1));
    if (Negligible(term, sum)) break;
    sum = (n & 1) != 0 ? Sub(sum, term) : Add(sum, term);
  }
  return sum;
}

Wide CosSeries(const Wide& r) {
  const Wide r2 = Mul(r, r);
  Wide term = WideOfDouble(1.0), sum = term;
  for (uint32_t n = 1;; ++n) {
    term = DivSmall(Mul(term, r2), (2 * n - 1) * (2 * n));
    if (Negligible(term, sum)) break;
    sum = (n & 1) != 0 ? Sub(sum, term) : Add(sum, term);
  }
  return sum;
}

// The slow path: exact reduction, then the series.
double SlowSinCos(double x, bool cosine) {
  const double ax = std::fabs(x);
  int quadrant = 0;
  Wide r = WideOfDouble(ax);
  if (ax > kPiOver4) r = Mul(QuarterTurns(ax, quadrant), WideConstant(1, kHalfPiWide));
  const int fn = (quadrant + (cosine ? 1 : 0)) & 3;
  Wide v = (fn & 1) != 0 ? CosSeries(r) : SinSeries(r);
  if (((fn & 2) != 0) != (!cosine && x < 0)) v = Negated(v);
  double out;
  RoundWide(v, 0, out);
  return out;
}

double SinCos(double x, bool cosine) {
  const double ax = std::fabs(x);
  if (!(ax <= std::numeric_limits<double>::max())) return std::numeric_limits<double>::quiet_NaN();
  // Below these sin x rounds to x and cos x to 1: x^2/6 and x^2/2 stay
  // under half an ulp.
  if (!cosine && ax < 0x1p-26) return x;
  if (cosine && ax < 0x1p-27) return 1.0;
  Reduced red{{ax, 0.0}, 0};
  double absErr = 0.0;
  if (ax > kPiOver4) {
    red = Reduce(ax);
    absErr = kReductionError;
  }
  const int fn = (red.quadrant + (cosine ? 1 : 0)) & 3;
  const Bounded b = (fn & 1) != 0 ? CosOf(red.r) : SinOf(red.r);
  double out;
  if (!RoundsSurely(b.v.hi, b.v.lo, b.err + absErr, out)) return SlowSinCos(x, cosine);
  return ((fn & 2) != 0) != (!cosine && x < 0) ? -out : out;
}

}  // namespace
}  // namespace sincos
}  // namespace maths_impl

double Sin(double x) { return maths_impl::sincos::SinCos(x, false); }
double Cos(double x) { return maths_impl::sincos::SinCos(x, true); }
}  // namespace plat
