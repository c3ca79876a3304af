// The building blocks of the portable maths functions: exact sums and
// products of doubles (Knuth's and Dekker's error-free transformations),
// unevaluated sums of two doubles, and the test that tells whether an
// approximation with a known error bound rounds to one double for certain.
//
// Everything here is plain IEEE binary64 arithmetic in round-to-nearest: no
// fused multiply-add (the project compiles with -ffp-contract=off, which
// keeps a * b + c two roundings; a contraction would break the exact
// products), no wider intermediates (SSE2 or AArch64 doubles), no library
// calls. So the results are the same bits on every machine.
#pragma once

#include <bit>
#include <cstdint>

// Fast-math would reassociate the exact transformations away, and a fused
// multiply-add in Veltkamp's split would break it.
#if defined(__FAST_MATH__)
#error "The maths functions need IEEE arithmetic: build without -ffast-math"
#endif
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace plat::maths_impl {

inline uint64_t BitsOf(double x) { return std::bit_cast<uint64_t>(x); }
inline double DoubleOfBits(uint64_t b) { return std::bit_cast<double>(b); }

// 2^e for e within the normal range [-1022, 1023].
inline double PowerOfTwo(int e) { return DoubleOfBits(static_cast<uint64_t>(e + 1023) << 52); }

// x * 2^e, exact whenever the result is a normal double or the product
// overflows (it then gives infinity); x itself must be normal and e within
// [-2044, 2046]. Two steps, since 2^e alone may not be a double.
inline double ScaleByPowerOfTwo(double x, int e) {
  const int half = e / 2;
  return x * PowerOfTwo(half) * PowerOfTwo(e - half);
}

// The nearest integer to x (ties to even) for |x| < 2^51, as a double.
inline double RoundToIntegral(double x) {
  const double shifter = 0x1.8p52;
  return (x + shifter) - shifter;
}

// The binary exponent of a finite non-zero double: |a| lies in
// [2^e, 2^(e+1)).
inline int ExponentOf(double a) {
  const uint64_t bits = BitsOf(a) & ~(uint64_t{1} << 63);
  const int biased = static_cast<int>(bits >> 52);
  if (biased != 0) return biased - 1023;
  return 63 - std::countl_zero(bits) - 1074;
}

// |a| = odd 2^exp for a finite non-zero double.
inline void OddPart(double a, uint64_t& odd, int& exp) {
  const uint64_t bits = BitsOf(a) & ~(uint64_t{1} << 63);
  const int biased = static_cast<int>(bits >> 52);
  odd = bits & ((uint64_t{1} << 52) - 1);
  exp = -1074;
  if (biased != 0) {
    odd |= uint64_t{1} << 52;
    exp = biased - 1075;
  }
  const int zeros = std::countr_zero(odd);
  odd >>= zeros;
  exp += zeros;
}

// A double-double: the unevaluated sum hi + lo.
struct DD {
  double hi, lo;
};

// a + b = s + e exactly, for any a, b (no overflow).
inline DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b = s + e exactly when |a| >= |b| (or a is zero).
inline DD FastTwoSum(double a, double b) {
  const double s = a + b;
  const double e = b - (s - a);
  return {s, e};
}

// Veltkamp's split: a = hi + lo, each half with at most 26 significant bits,
// for |a| < 2^995.
inline void Split(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a * b = p + e exactly (Dekker), when no partial product overflows or
// underflows: |a|, |b| < 2^995 and |a * b| above 2^-969.
inline DD TwoProd(double a, double b) {
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  const double p = a * b;
  const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return {p, e};
}

// a * b = p + e exactly when b has at most 26 significant bits (a short
// table constant), under the conditions of TwoProd: b needs no split.
inline DD TwoProdShort(double a, double b) {
  double ah, al;
  Split(a, ah, al);
  const double p = a * b;
  const double e = (ah * b - p) + al * b;
  return {p, e};
}

// a * a = p + e exactly, under the conditions of TwoProd.
inline DD TwoSquare(double a) {
  double ah, al;
  Split(a, ah, al);
  const double p = a * a;
  const double e = ((ah * ah - p) + 2.0 * ah * al) + al * al;
  return {p, e};
}

// (a.hi + a.lo) * b with a relative error below 2^-104 when a is normalized.
inline DD MulDD1(DD a, double b) {
  DD p = TwoProd(a.hi, b);
  p.lo += a.lo * b;
  return FastTwoSum(p.hi, p.lo);
}

// (a.hi + a.lo) * (b.hi + b.lo) with a relative error below 2^-102 when
// both are normalized.
inline DD MulDD(DD a, DD b) {
  DD p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return FastTwoSum(p.hi, p.lo);
}

// The double nearest to hi + lo when every real number within `err` of it
// rounds (to nearest, ties to even) to the same double; false when they do
// not, and the caller has to evaluate more precisely (Ziv's strategy). The
// result must lie in the normal range, and err must be at least 2^-85 |hi|
// (so the rounding errors of the test itself stay within the margin added
// to err). Round-to-nearest is monotonic, so testing both ends suffices.
inline bool RoundsSurely(double hi, double lo, double err, double& out) {
  const double e = err * (1.0 + 0x1p-20);
  const double up = hi + (lo + e);
  const double down = hi + (lo - e);
  if (up != down) return false;
  out = up;
  return true;
}

}  // namespace plat::maths_impl
