// The portable maths functions: values known exactly, C's special values,
// identities that hold bit for bit only when every result is correctly
// rounded, and sweeps over the arguments the game passes, each result
// checked against the system library's long double functions (wider than
// double on x86-64 and 64-bit ARM).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/maths.h"

namespace {

uint64_t MathsBits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::string Hex(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%a", v);
  return s;
}

// Bit for bit, so +0 and -0 differ; more of the message may follow.
#define EXPECT_SAME_DOUBLE(got, want) \
  EXPECT_EQ(MathsBits(got), MathsBits(want)) << "got " << Hex(got) << ", want " << Hex(want) << ": "

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// pi = 3.14159265358979323846...; the nearest double is
// 3.14159265358979311600 (0x1.921fb54442d18p+1), 1.22e-16 below it, under
// half its ulp of 4.44e-16; halving keeps that for pi/2 and pi/4. 3pi/4 =
// 2.35619449019234492885 lies 9.2e-17 above its nearest double,
// 2.35619449019234483700.
const double kPiD = 0x1.921fb54442d18p+1;
const double kHalfPiD = 0x1.921fb54442d18p+0;
const double kQuarterPiD = 0x1.921fb54442d18p-1;
const double kThreeQuarterPiD = 0x1.2d97c7f3321d2p+1;

enum class Verdict { kRounded, kWrong, kUnsure };

// Whether `got` is the double nearest the value that `ref` approximates
// within refErr of its size; unsure when ref lies so near a halfway point
// between two doubles that its own error leaves the answer open.
Verdict Judge(double got, long double ref, long double refErr) {
  if (!std::isfinite(got)) return Verdict::kWrong;
  const long double halfUp = (std::nextafter(got, kInf) - got) / 2.0L;
  const long double halfDown = (got - std::nextafter(got, -kInf)) / 2.0L;
  const long double d = ref - static_cast<long double>(got);
  const long double slack = std::fabs(ref) * refErr;
  if (d >= -halfDown + slack && d <= halfUp - slack) return Verdict::kRounded;
  if (d < -halfDown - slack || d > halfUp + slack) return Verdict::kWrong;
  return Verdict::kUnsure;
}

// Checks each result against its long double reference: none may be wrong,
// and few may stay undecided.
class ReferenceSweep {
 public:
  ReferenceSweep() : refErr_(std::ldexp(1.0L, 3 - LDBL_MANT_DIG)) {}
  static bool Usable() { return LDBL_MANT_DIG > DBL_MANT_DIG + 8; }
  void Check(double got, long double ref, const std::string& what) {
    ++count_;
    switch (Judge(got, ref, refErr_)) {
      case Verdict::kRounded: break;
      case Verdict::kUnsure: ++unsure_; break;
      case Verdict::kWrong:
        if (++wrong_ <= 10) ADD_FAILURE() << what << " = " << Hex(got) << ", reference " << static_cast<double>(ref);
        break;
    }
  }
  void Finish() const {
    EXPECT_EQ(wrong_, 0) << "of " << count_;
    // The references are trusted to 8 of their own ulps (they keep within
    // 2), so one result in a hundred or two lies too near a halfway point
    // for them to judge.
    EXPECT_LT(unsure_, count_ / 50 + 1) << "of " << count_;
  }

 private:
  long double refErr_;
  long count_ = 0, unsure_ = 0, wrong_ = 0;
};

#define REQUIRE_WIDE_LONG_DOUBLE()                                                               \
  if (!ReferenceSweep::Usable())                                                                 \
  GTEST_SKIP() << "long double has " << LDBL_MANT_DIG << " bits here, too few to judge a double's " \
               << "rounding; the sweeps run where it is wider (x86-64, 64-bit ARM)"

}  // namespace

// Values that follow from the definitions by hand.
TEST(Maths, KnownValuesAreExact) {
  struct Case {
    const char* what;
    double got, want;
  } cases[] = {
      {"sin 0", plat::Sin(0.0), 0.0},
      {"cos 0", plat::Cos(0.0), 1.0},
      // sin(pi - e) = e - e^3/6: the sine of the double nearest pi is what
      // that double falls short of pi, 1.2246467991473532e-16; the cosine
      // of the double nearest pi/2 is half of it.
      {"sin of pi's double", plat::Sin(kPiD), 0x1.1a62633145c07p-53},
      {"cos of pi/2's double", plat::Cos(kHalfPiD), 0x1.1a62633145c07p-54},
      {"cos of pi's double", plat::Cos(kPiD), -1.0},
      {"sin of pi/2's double", plat::Sin(kHalfPiD), 1.0},
      {"atan2 +x axis", plat::Atan2(0.0, 1.0), 0.0},
      {"atan2 +y axis", plat::Atan2(1.0, 0.0), kHalfPiD},
      {"atan2 -x axis", plat::Atan2(0.0, -1.0), kPiD},
      {"atan2 -y axis", plat::Atan2(-1.0, 0.0), -kHalfPiD},
      {"atan2 first diagonal", plat::Atan2(5.0, 5.0), kQuarterPiD},
      {"atan2 second diagonal", plat::Atan2(5.0, -5.0), kThreeQuarterPiD},
      {"atan2 third diagonal", plat::Atan2(-5.0, -5.0), -kThreeQuarterPiD},
      {"atan2 fourth diagonal", plat::Atan2(-5.0, 5.0), -kQuarterPiD},
      // The quotient 3 2^-100 / 2^975 = 1.5 2^-1074 lies halfway between the
      // two smallest subnormals; the angle, a hair below it, rounds down.
      {"atan2 to the smallest subnormal", plat::Atan2(0x3p-100, 0x1p975), 0x1p-1074},
      {"10^3", plat::Pow(10.0, 3.0), 1000.0},
      {"10^-3", plat::Pow(10.0, -3.0), 0.001},
      {"4^0.5", plat::Pow(4.0, 0.5), 2.0},
      {"9^1.5", plat::Pow(9.0, 1.5), 27.0},
      {"2^-1074", plat::Pow(2.0, -1074.0), 0x1p-1074},
      {"2^1023", plat::Pow(2.0, 1023.0), 0x1p1023},
      {"(-2)^3", plat::Pow(-2.0, 3.0), -8.0},
      {"(-2)^-3", plat::Pow(-2.0, -3.0), -0.125},
      // 3^34 = 16677181699666569 needs 54 bits: it lies halfway between the
      // doubles 16677181699666568 and ...570 and goes to the even one.
      {"3^34", plat::Pow(3.0, 34.0), 16677181699666568.0},
      // 2^-1075 lies halfway between 0 and the smallest subnormal: to 0.
      {"2^-1075", plat::Pow(2.0, -1075.0), 0.0},
      {"(2^-430)^2.5", plat::Pow(0x1p-430, 2.5), 0.0},
      // 3^5 2^-1075 = 121.5 2^-1074: to the even 122.
      {"(3 2^-215)^5", plat::Pow(0x3p-215, 5.0), 0x1.e8p-1068},
      // The volume scale: 10^(v/2000) for whole bels.
      {"volume 0", plat::Pow(10.0, 0 / 2000.0), 1.0},
      {"volume -2000", plat::Pow(10.0, -2000 / 2000.0), 0.1},
      {"volume -4000", plat::Pow(10.0, -4000 / 2000.0), 0.01},
      {"volume -10000", plat::Pow(10.0, -10000 / 2000.0), 1e-5},
      {"an octave up", plat::Pow(2.0, 12 / 12.0), 2.0},
  };
  for (const Case& c : cases) EXPECT_SAME_DOUBLE(c.got, c.want) << c.what;
}

// C's Annex F, and one NaN for every machine.
TEST(Maths, SpecialValuesFollowAnnexF) {
  const double nanBits = kNaN;
  struct Case {
    const char* what;
    double got, want;
  } cases[] = {
      {"sin -0", plat::Sin(-0.0), -0.0},
      {"cos -0", plat::Cos(-0.0), 1.0},
      {"sin inf", plat::Sin(kInf), nanBits},
      {"sin -inf", plat::Sin(-kInf), nanBits},
      {"cos inf", plat::Cos(kInf), nanBits},
      {"sin NaN", plat::Sin(-kNaN), nanBits},
      {"cos NaN", plat::Cos(kNaN), nanBits},
      {"sin of the smallest subnormal", plat::Sin(-0x1p-1074), -0x1p-1074},
      {"sin 2^-27", plat::Sin(0x1p-27), 0x1p-27},
      {"cos 2^-28", plat::Cos(0x1p-28), 1.0},

      {"atan2(+0, -0)", plat::Atan2(0.0, -0.0), kPiD},
      {"atan2(-0, -0)", plat::Atan2(-0.0, -0.0), -kPiD},
      {"atan2(+0, +0)", plat::Atan2(0.0, 0.0), 0.0},
      {"atan2(-0, +0)", plat::Atan2(-0.0, 0.0), -0.0},
      {"atan2(+0, -1)", plat::Atan2(0.0, -1.0), kPiD},
      {"atan2(-0, -1)", plat::Atan2(-0.0, -1.0), -kPiD},
      {"atan2(+0, 1)", plat::Atan2(0.0, 1.0), 0.0},
      {"atan2(-0, 1)", plat::Atan2(-0.0, 1.0), -0.0},
      {"atan2(-1, +0)", plat::Atan2(-1.0, 0.0), -kHalfPiD},
      {"atan2(-1, -0)", plat::Atan2(-1.0, -0.0), -kHalfPiD},
      {"atan2(1, +0)", plat::Atan2(1.0, 0.0), kHalfPiD},
      {"atan2(1, -0)", plat::Atan2(1.0, -0.0), kHalfPiD},
      {"atan2(1, -inf)", plat::Atan2(1.0, -kInf), kPiD},
      {"atan2(-1, -inf)", plat::Atan2(-1.0, -kInf), -kPiD},
      {"atan2(1, inf)", plat::Atan2(1.0, kInf), 0.0},
      {"atan2(-1, inf)", plat::Atan2(-1.0, kInf), -0.0},
      {"atan2(inf, 1)", plat::Atan2(kInf, 1.0), kHalfPiD},
      {"atan2(-inf, -1)", plat::Atan2(-kInf, -1.0), -kHalfPiD},
      {"atan2(inf, -inf)", plat::Atan2(kInf, -kInf), kThreeQuarterPiD},
      {"atan2(-inf, -inf)", plat::Atan2(-kInf, -kInf), -kThreeQuarterPiD},
      {"atan2(inf, inf)", plat::Atan2(kInf, kInf), kQuarterPiD},
      {"atan2(-inf, inf)", plat::Atan2(-kInf, kInf), -kQuarterPiD},
      {"atan2(NaN, 1)", plat::Atan2(kNaN, 1.0), nanBits},
      {"atan2(1, NaN)", plat::Atan2(1.0, -kNaN), nanBits},

      {"pow(NaN, 0)", plat::Pow(kNaN, 0.0), 1.0},
      {"pow(inf, -0)", plat::Pow(kInf, -0.0), 1.0},
      {"pow(1, NaN)", plat::Pow(1.0, kNaN), 1.0},
      {"pow(1, -inf)", plat::Pow(1.0, -kInf), 1.0},
      {"pow(-1, inf)", plat::Pow(-1.0, kInf), 1.0},
      {"pow(-1, -inf)", plat::Pow(-1.0, -kInf), 1.0},
      {"pow(NaN, 1)", plat::Pow(kNaN, 1.0), nanBits},
      {"pow(2, NaN)", plat::Pow(2.0, kNaN), nanBits},
      {"pow(-2, 0.5)", plat::Pow(-2.0, 0.5), nanBits},
      {"pow(+0, -3)", plat::Pow(0.0, -3.0), kInf},
      {"pow(-0, -3)", plat::Pow(-0.0, -3.0), -kInf},
      {"pow(-0, -2)", plat::Pow(-0.0, -2.0), kInf},
      {"pow(-0, -0.5)", plat::Pow(-0.0, -0.5), kInf},
      {"pow(-0, -inf)", plat::Pow(-0.0, -kInf), kInf},
      {"pow(-0, 3)", plat::Pow(-0.0, 3.0), -0.0},
      {"pow(+0, 3)", plat::Pow(0.0, 3.0), 0.0},
      {"pow(-0, 2)", plat::Pow(-0.0, 2.0), 0.0},
      {"pow(-0, 0.5)", plat::Pow(-0.0, 0.5), 0.0},
      {"pow(0.5, -inf)", plat::Pow(0.5, -kInf), kInf},
      {"pow(-2, -inf)", plat::Pow(-2.0, -kInf), 0.0},
      {"pow(-0.5, inf)", plat::Pow(-0.5, kInf), 0.0},
      {"pow(2, inf)", plat::Pow(2.0, kInf), kInf},
      {"pow(-inf, -3)", plat::Pow(-kInf, -3.0), -0.0},
      {"pow(-inf, -2)", plat::Pow(-kInf, -2.0), 0.0},
      {"pow(-inf, 3)", plat::Pow(-kInf, 3.0), -kInf},
      {"pow(-inf, 0.5)", plat::Pow(-kInf, 0.5), kInf},
      {"pow(inf, -1)", plat::Pow(kInf, -1.0), 0.0},
      {"pow(inf, 0.5)", plat::Pow(kInf, 0.5), kInf},
      {"pow(10, 400)", plat::Pow(10.0, 400.0), kInf},
      {"pow(-10, 401)", plat::Pow(-10.0, 401.0), -kInf},
      {"pow(10, -400)", plat::Pow(10.0, -400.0), 0.0},
      {"pow(-10, -401)", plat::Pow(-10.0, -401.0), -0.0},
      {"pow(2, 1024)", plat::Pow(2.0, 1024.0), kInf},
      {"pow(-8, 2^53 + 2)", plat::Pow(-8.0, 9007199254740994.0), kInf},
  };
  for (const Case& c : cases) EXPECT_SAME_DOUBLE(c.got, c.want) << c.what;
}

// Identities that hold bit for bit exactly when each side is correctly
// rounded: odd and even symmetry, the first Taylor term, and powers whose
// correctly rounded value is an IEEE operation's (x * x, 1/x, sqrt x) or an
// exact power of two or ten.
TEST(Maths, IdentitiesHoldBitForBit) {
  for (int i = 1; i < 20000; ++i) {
    const double x = i * 0.00931 + std::ldexp(static_cast<double>(i % 97), -40);
    EXPECT_SAME_DOUBLE(plat::Sin(-x), -plat::Sin(x)) << "sin is odd at " << Hex(x);
    EXPECT_SAME_DOUBLE(plat::Cos(-x), plat::Cos(x)) << "cos is even at " << Hex(x);
    const double y = 3.0 - x;
    EXPECT_SAME_DOUBLE(plat::Atan2(-y, x), -plat::Atan2(y, x)) << "atan2 is odd in y at " << Hex(x);
    const double b = 0.5 + x;
    EXPECT_SAME_DOUBLE(plat::Pow(b, 1.0), b) << "b^1 at " << Hex(x);
    EXPECT_SAME_DOUBLE(plat::Pow(b, 2.0), b * b) << "b^2 at " << Hex(x);
    EXPECT_SAME_DOUBLE(plat::Pow(b, -1.0), 1.0 / b) << "b^-1 at " << Hex(x);
    EXPECT_SAME_DOUBLE(plat::Pow(b, 0.5), std::sqrt(b)) << "b^0.5 at " << Hex(x);
  }
  // sin x = x - x^3/6 and cos x = 1 - x^2/2 round to x and 1 below 2^-26.
  for (double x = 0x1p-27; x > 0x1p-1074; x *= 0.37) {
    EXPECT_SAME_DOUBLE(plat::Sin(x), x) << "sin of tiny " << Hex(x);
    EXPECT_SAME_DOUBLE(plat::Cos(-x), 1.0) << "cos of tiny " << Hex(x);
  }
  // A ratio of exactly 1 at every scale.
  for (double t = 0x1p-1074; t < kInf; t *= 1024.0) {
    EXPECT_SAME_DOUBLE(plat::Atan2(t, t), kQuarterPiD) << "diagonal at " << Hex(t);
    EXPECT_SAME_DOUBLE(plat::Atan2(-t, -t), -kThreeQuarterPiD) << "diagonal at " << Hex(t);
  }
  for (int n = -1074; n <= 1023; ++n) EXPECT_SAME_DOUBLE(plat::Pow(2.0, n), std::ldexp(1.0, n)) << "2^" << n;
  // 10^n is a double up to 10^22, and then 1/10^n is 10^-n rounded.
  double ten = 1.0;
  for (int n = 0; n <= 22; ++n, ten *= 10.0) {
    EXPECT_SAME_DOUBLE(plat::Pow(10.0, n), ten) << "10^" << n;
    EXPECT_SAME_DOUBLE(plat::Pow(10.0, -n), 1.0 / ten) << "10^-" << n;
  }
}

// Angles as the game makes them: whole degrees times the two radian factors
// it uses, shots spread evenly around a circle, waves, and the demo's tones.
TEST(Maths, GameAnglesAreCorrectlyRounded) {
  REQUIRE_WIDE_LONG_DOUBLE();
  ReferenceSweep sweep;
  auto check = [&](double a) {
    sweep.Check(plat::Sin(a), std::sin(static_cast<long double>(a)), "sin " + Hex(a));
    sweep.Check(plat::Cos(a), std::cos(static_cast<long double>(a)), "cos " + Hex(a));
  };
  for (int n = -40000; n <= 40000; ++n) check(n * 0.017453292519943278);
  for (int n = -3600; n <= 3600; ++n) check(n * 0.25 * 0.017453292519943295);
  for (int shots = 1; shots <= 64; ++shots)
    for (int first = 0; first < 360; first += 45)
      for (int k = 0; k < shots; ++k) check((first + k * 360.0 / shots) * 0.017453292519943278);
  // A wave's angle: frequency x 0.0174... x (step / sub-steps + phase).
  for (int frequency = 1; frequency <= 8; ++frequency)
    for (int step = 0; step < 720; ++step) check(frequency * 0.017453292519943295 * (step / 4.0 + 0.5));
  for (int i = 0; i < 2000; ++i) check(2.0 * 3.14159265358979 * 440.0 * i / 22050);
  // Whole-degree angles whose first evaluation cannot settle the rounding.
  for (int n : {291871, 820250, 1354579, 1802281}) {
    check(n * 0.017453292519943278);
    check(-n * 0.017453292519943278);
  }
  sweep.Finish();
}

// Aims: the angle between whole pixel positions, and of velocities made from
// speeds and whole-degree angles.
TEST(Maths, GameAimsAreCorrectlyRounded) {
  REQUIRE_WIDE_LONG_DOUBLE();
  ReferenceSweep sweep;
  auto check = [&](double y, double x) {
    if (y == 0.0 && x == 0.0) return;
    sweep.Check(plat::Atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x)),
                "atan2(" + Hex(y) + ", " + Hex(x) + ")");
  };
  for (int y = -160; y <= 160; ++y)
    for (int x = -160; x <= 160; ++x) check(y, x);
  for (double speed : {0.1, 0.5, 1.0, 2.5, 7.0, 16.0, 33.3})
    for (int degrees = 0; degrees < 360; ++degrees) {
      const double a = degrees * 0.017453292519943278;
      check(speed * plat::Sin(a), speed * plat::Cos(a));
      check(-speed * plat::Cos(a) * 0.25, speed * plat::Sin(a));
    }
  sweep.Finish();
}

// Volumes in hundredths of a decibel, pitches in semitones, and powers over
// a grid of bases and exponents.
TEST(Maths, GameGainsAndPowersAreCorrectlyRounded) {
  REQUIRE_WIDE_LONG_DOUBLE();
  ReferenceSweep sweep;
  auto check = [&](double x, double y) {
    sweep.Check(plat::Pow(x, y), std::pow(static_cast<long double>(x), static_cast<long double>(y)),
                "pow(" + Hex(x) + ", " + Hex(y) + ")");
  };
  for (int v = -10000; v <= 0; ++v) check(10.0, v / 2000.0);
  for (int pitch = -120; pitch <= 120; ++pitch) check(2.0, pitch / 12.0);
  for (int i = 1; i <= 300; ++i)
    for (int j = -100; j <= 100; ++j) check(i * 0.0137, j * 0.731);
  sweep.Finish();
}
