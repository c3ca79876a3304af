// A binary floating-point number with a 256-bit significand in integer
// limbs: the slow, accurate path of the portable maths functions, taken when
// the double-double fast path cannot tell which way its result rounds. Every
// operation truncates, so each adds a relative error below 2^-254; the slow
// paths use a few hundred operations at most and round from a value whose
// relative error stays below 2^-220 (kWideRelErrorLog2), far beyond what any
// rounding decision of a double needs.
#pragma once

#include <cstdint>

#include "platform/maths_double_double.h"

namespace plat::maths_impl {

struct Wide {
  static constexpr int kLimbs = 8;
  static constexpr int kBits = 32 * kLimbs;
  // The value is (neg ? -1 : 1) * m * 2^(exp - kBits), m an integer held
  // little-endian in the limbs with its top bit set, or zero (all limbs 0).
  // So a non-zero value lies in [2^(exp-1), 2^exp).
  bool neg = false;
  int exp = 0;
  uint32_t m[kLimbs] = {};

  bool IsZero() const { return m[kLimbs - 1] == 0; }
};

// The error bound the slow paths guarantee before rounding, as a power of two
// relative to the result.
inline constexpr int kWideRelErrorLog2 = -220;

Wide WideOfDouble(double x);
// The non-negative integer in `count` little-endian limbs times 2^scale.
Wide WideOfLimbs(const uint32_t* limbs, int count, int scale);
// A constant given as exp and the 8 limbs of its significand.
Wide WideConstant(int exp, const uint32_t (&limbs)[Wide::kLimbs]);

Wide Negated(Wide a);
Wide Scaled(Wide a, int e);  // a * 2^e
Wide Add(const Wide& a, const Wide& b);
Wide Sub(const Wide& a, const Wide& b);
Wide Mul(const Wide& a, const Wide& b);
Wide MulSmall(const Wide& a, uint32_t k);
Wide DivSmall(const Wide& a, uint32_t k);
Wide Div(const Wide& a, const Wide& b);

// Whether adding `term` to `sum` can no longer change it: a series stops.
inline bool Negligible(const Wide& term, const Wide& sum) {
  return term.IsZero() || term.exp < sum.exp - Wide::kBits - 8;
}

// u + u^3/3 + u^5/5 + ... (atanh u), or with alternating signs (atan u),
// for |u| <= 1/4.
Wide OddPowerSeries(const Wide& u, bool alternating);

// The value truncated to a double: for estimates only. The exponent must be
// within the normal range.
double ApproxDouble(const Wide& a);
// The value as hi + lo, both truncated (relative error below 2^-105); the
// exponent must keep both in the normal range.
DD WideToDD(const Wide& a);

// The double nearest to a * 2^scale (ties to even), subnormal and infinite
// results included. Returns false when a value within the relative error
// 2^kWideRelErrorLog2 of a could round differently: then `out` holds the
// rounding of a itself.
bool RoundWide(const Wide& a, int scale, double& out);

}  // namespace plat::maths_impl
