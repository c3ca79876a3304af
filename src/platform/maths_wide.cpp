/*
 * Arithmetic on Wide numbers. Each operation builds an exact result in a wider limb buffer: a
 * product, an aligned sum with guard and carry limbs, or a quotient with an extra fraction limb.
 * It then passes the buffer to FromBuffer, which shifts it until the top bit is set, lowers the
 * exponent by that shift and keeps only the top L limbs, truncating the rest. Div builds on Mul,
 * Add and Sub through Newton's iteration. The conversions to and from double read and write the
 * significand bit by bit, and RoundWide also reports whether the error bound leaves the rounding
 * in doubt.
 */
#include "platform/maths_wide.h"

#include <bit>
#include <limits>

namespace plat::maths_impl {
namespace wide {

constexpr int L = Wide::kLimbs;

// Shifts the n-limb number left until its top bit is set; returns the shift
// in bits, or -1 for zero.
int NormalizeLeft(uint32_t* a, int n) {
  int top = n - 1;
  while (top >= 0 && a[top] == 0) --top;
  // An all-zero buffer gives -1, so FromBuffer returns the default zero: exp 0, not negative.
  if (top < 0) return -1;
  const int limbShift = n - 1 - top;
  // a[top] is non-zero here, so bitShift is at most 31 and the 32 - bitShift below never shifts by
  // 32.
  const int bitShift = std::countl_zero(a[top]);
  if (limbShift > 0)
    for (int i = n - 1; i >= 0; --i) a[i] = i >= limbShift ? a[i - limbShift] : 0;
  if (bitShift > 0) {
    for (int i = n - 1; i > 0; --i) a[i] = (a[i] << bitShift) | (a[i - 1] >> (32 - bitShift));
    a[0] <<= bitShift;
  }
  // Example: n = 3 with only a[1] = 1 gives limbShift 1 and bitShift 31, so the shift is 63.
  return limbShift * 32 + bitShift;
}

// Shifts the n-limb number right by s bits, dropping what falls off.
void ShiftRight(uint32_t* a, int n, int s) {
  const int ls = s / 32, bs = s % 32;
  for (int i = 0; i < n; ++i) {
    const uint32_t lo = i + ls < n ? a[i + ls] : 0;
    const uint32_t hi = i + ls + 1 < n ? a[i + ls + 1] : 0;
    // The bs == 0 case is kept apart because hi << 32 would be undefined.
    a[i] = bs > 0 ? (lo >> bs) | (hi << (32 - bs)) : lo;
  }
}

// The number buf * 2^(exp - 32 n), n >= L, truncated to L limbs.
Wide FromBuffer(bool neg, int exp, uint32_t* buf, int n) {
  Wide r;
  const int shift = NormalizeLeft(buf, n);
  if (shift < 0) return r;
  r.neg = neg;
  // Shifting the buffer left by `shift` multiplies it by 2^shift, so the exponent drops by as much
  // to keep the value.
  r.exp = exp - shift;
  // The low n - L limbs are dropped, which truncates toward zero in magnitude.
  for (int i = 0; i < L; ++i) r.m[i] = buf[n - L + i];
  return r;
}

int Bit(const uint32_t* m, int b) { return static_cast<int>((m[b / 32] >> (b % 32)) & 1u); }

// Bits low .. low + count - 1 (count <= 64) of the significand.
uint64_t GetBits(const uint32_t* m, int low, int count) {
  uint64_t r = 0;
  // The loop walks from the highest requested bit down, so bit low + count - 1 ends up as the top
  // bit of r.
  for (int i = count - 1; i >= 0; --i) r = (r << 1) | static_cast<uint64_t>(Bit(m, low + i));
  return r;
}

// True when the bits from .. to - 1 of the significand all equal `one`.
bool BitsAll(const uint32_t* m, int from, int to, int one) {
  for (int b = from; b < to; ++b)
    if (Bit(m, b) != one) return false;
  return true;
}

int CompareMagnitude(const Wide& a, const Wide& b) {
  // Signs are ignored. Zero sorts below every non-zero magnitude.
  if (a.IsZero() || b.IsZero()) return a.IsZero() ? (b.IsZero() ? 0 : -1) : 1;
  // Both values are normalised, so a larger exp alone means a larger magnitude.
  if (a.exp != b.exp) return a.exp > b.exp ? 1 : -1;
  for (int i = L - 1; i >= 0; --i)
    if (a.m[i] != b.m[i]) return a.m[i] > b.m[i] ? 1 : -1;
  return 0;
}

Wide AddSigned(const Wide& a, const Wide& b, bool negateB) {
  Wide nb = b;
  nb.neg = b.neg != negateB;
  if (nb.IsZero()) return a;
  if (a.IsZero()) return nb;
  // With equal magnitudes a stays big; if the signs differ, the difference is an all-zero buffer
  // and the result is zero.
  const bool aBigger = CompareMagnitude(a, nb) >= 0;
  const Wide& big = aBigger ? a : nb;
  const Wide& small = aBigger ? nb : a;
  const int d = big.exp - small.exp;
  // A guard limb below the significand, a carry limb above it.
  constexpr int N = L + 2;
  // With L = 8 this is 288 bits: small would shift past the guard limb too and add nothing.
  if (d >= 32 * (L + 1)) return big;
  uint32_t x[N] = {}, y[N] = {};
  for (int i = 0; i < L; ++i) {
    // The significands sit at limbs 1..L. Limb 0 catches bits that small loses in the shift, and
    // limb L + 1 takes the carry.
    x[i + 1] = big.m[i];
    y[i + 1] = small.m[i];
  }
  ShiftRight(y, N, d);
  if (big.neg == small.neg) {
    uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
      const uint64_t t = static_cast<uint64_t>(x[i]) + y[i] + carry;
      x[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  } else {
    // big's magnitude is at least small's, so no borrow is left after the top limb.
    int64_t borrow = 0;
    for (int i = 0; i < N; ++i) {
      int64_t t = static_cast<int64_t>(x[i]) - y[i] - borrow;
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += int64_t{1} << 32;
      x[i] = static_cast<uint32_t>(t);
    }
  }
  // The significand sits one limb up in an (L + 2)-limb buffer, so the buffer exponent is big.exp
  // + 32.
  return FromBuffer(big.neg, big.exp + 32, x, N);
}

}  // namespace wide

Wide WideOfLimbs(const uint32_t* limbs, int count, int scale) {
  uint32_t buf[2 * Wide::kLimbs] = {};
  // FromBuffer reads the top L limbs, so shorter inputs are padded below to L limbs.
  const int n = count < Wide::kLimbs ? Wide::kLimbs : count;
  for (int i = 0; i < count; ++i) buf[n - count + i] = limbs[i];
  // With the limbs at the top of n limbs, an exponent of scale + 32 * count gives exactly limbs *
  // 2^scale.
  return wide::FromBuffer(false, scale + 32 * count, buf, n);
}

Wide WideOfDouble(double x) {
  const uint64_t bits = BitsOf(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
  // Subnormals count in units of 2^-1074. Normals add the implicit bit: 1.0 has biased 1023, mant
  // 2^52 and e = -52.
  int e = -1074;
  if (biased != 0) {
    mant |= uint64_t{1} << 52;
    e = biased - 1075;
  }
  const uint32_t limbs[2] = {static_cast<uint32_t>(mant), static_cast<uint32_t>(mant >> 32)};
  Wide r = WideOfLimbs(limbs, 2, e);
  // The sign is set only after the zero test, so both 0.0 and -0.0 give a non-negative zero.
  r.neg = !r.IsZero() && (bits >> 63) != 0;
  return r;
}

Wide WideConstant(int exp, const uint32_t (&limbs)[Wide::kLimbs]) {
  Wide r;
  r.exp = exp;
  for (int i = 0; i < Wide::kLimbs; ++i) r.m[i] = limbs[i];
  return r;
}

Wide Negated(Wide a) {
  if (!a.IsZero()) a.neg = !a.neg;
  return a;
}

Wide Scaled(Wide a, int e) {
  if (!a.IsZero()) a.exp += e;
  return a;
}

Wide Add(const Wide& a, const Wide& b) { return wide::AddSigned(a, b, false); }
Wide Sub(const Wide& a, const Wide& b) { return wide::AddSigned(a, b, true); }

Wide Mul(const Wide& a, const Wide& b) {
  if (a.IsZero() || b.IsZero()) return Wide{};
  constexpr int L = Wide::kLimbs;
  uint32_t p[2 * L] = {};
  for (int i = 0; i < L; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j < L; ++j) {
      // t is at most (2^32-1)^2 + 2(2^32-1) = 2^64 - 1, so it never overflows.
      const uint64_t t = static_cast<uint64_t>(a.m[i]) * b.m[j] + p[i + j] + carry;
      p[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    p[i + L] = static_cast<uint32_t>(carry);
  }
  // The 2L-limb product carries exponent a.exp + b.exp, matching the kBits scaling of each factor.
  return wide::FromBuffer(a.neg != b.neg, a.exp + b.exp, p, 2 * L);
}

Wide MulSmall(const Wide& a, uint32_t k) {
  constexpr int L = Wide::kLimbs;
  uint32_t p[L + 1] = {};
  uint64_t carry = 0;
  for (int i = 0; i < L; ++i) {
    const uint64_t t = static_cast<uint64_t>(a.m[i]) * k + carry;
    p[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  p[L] = static_cast<uint32_t>(carry);
  // One extra limb holds the carry of the product, hence the +32.
  return wide::FromBuffer(a.neg, a.exp + 32, p, L + 1);
}

Wide DivSmall(const Wide& a, uint32_t k) {
  constexpr int L = Wide::kLimbs;
  uint32_t q[L + 1] = {};
  uint64_t rem = 0;
  for (int i = L - 1; i >= 0; --i) {
    const uint64_t cur = (rem << 32) | a.m[i];
    // rem < k keeps each quotient limb within 32 bits. q[0] takes 32 further fraction bits from
    // the final remainder.
    q[i + 1] = static_cast<uint32_t>(cur / k);
    rem = cur % k;
  }
  q[0] = static_cast<uint32_t>((rem << 32) / k);
  return wide::FromBuffer(a.neg, a.exp, q, L + 1);
}

Wide Div(const Wide& a, const Wide& b) {
  // Newton's iteration for 1/b on b scaled into [1/2, 1): each step squares
  // the relative error, from 2^-51 to below the working precision in three.
  Wide bn = b;
  // Setting exp to 0 scales bn into [1/2, 1), where the seed below is accurate.
  bn.exp = 0;
  bn.neg = false;
  const Wide one = WideOfDouble(1.0);
  Wide x = WideOfDouble(1.0 / ApproxDouble(bn));
  // Each step computes x += x(1 - bn x).
  for (int i = 0; i < 4; ++i) x = Add(x, Mul(x, Sub(one, Mul(bn, x))));
  Wide q = Mul(a, x);
  if (!q.IsZero()) {
    // a/b = a * (1/bn) * 2^-b.exp.
    q.exp -= b.exp;
    q.neg = a.neg != b.neg;
  }
  return q;
}

Wide OddPowerSeries(const Wide& u, bool alternating) {
  const Wide u2 = Mul(u, u);
  Wide power = u, sum = u;
  for (uint32_t k = 1;; ++k) {
    power = Mul(power, u2);
    // term = u^(2k+1)/(2k+1); for example, k = 1 gives u^3/3.
    const Wide term = DivSmall(power, 2 * k + 1);
    if (Negligible(term, sum)) break;
    // Subtracting at odd k gives u - u^3/3 + u^5/5 - ...
    sum = alternating && (k & 1) != 0 ? Sub(sum, term) : Add(sum, term);
  }
  return sum;
}

double ApproxDouble(const Wide& a) {
  if (a.IsZero()) return a.neg ? -0.0 : 0.0;
  const uint64_t top = (static_cast<uint64_t>(a.m[Wide::kLimbs - 1]) << 32) | a.m[Wide::kLimbs - 2];
  // top lies in [2^63, 2^64), so top >> 11 is a 53-bit integer and the result lies in [2^(exp-1),
  // 2^exp).
  const double v = ScaleByPowerOfTwo(static_cast<double>(top >> 11), a.exp - 53);
  return a.neg ? -v : v;
}

DD WideToDD(const Wide& a) {
  if (a.IsZero()) return {0.0, 0.0};
  const uint64_t hiBits = wide::GetBits(a.m, Wide::kBits - 53, 53);
  const uint64_t loBits = wide::GetBits(a.m, Wide::kBits - 106, 53);
  double hi = ScaleByPowerOfTwo(static_cast<double>(hiBits), a.exp - 53);
  // lo holds the next 53 bits, one significand below hi.
  double lo = loBits == 0 ? 0.0 : ScaleByPowerOfTwo(static_cast<double>(loBits), a.exp - 106);
  if (a.neg) {
    hi = -hi;
    lo = -lo;
  }
  return {hi, lo};
}

bool RoundWide(const Wide& a, int scale, double& out) {
  const double sign = a.neg ? -1.0 : 1.0;
  if (a.IsZero()) {
    out = sign * 0.0;
    return true;
  }
  const int te = a.exp + scale;  // the value lies in [2^(te-1), 2^te)
  if (te > 1024) {
    out = sign * std::numeric_limits<double>::infinity();
    return true;
  }
  // Significant bits the result keeps: 53, fewer below 2^-1022.
  const int p = te - 1 >= -1022 ? 53 : te + 1074;
  if (p < 0) {  // below a quarter of the smallest subnormal
    out = sign * 0.0;
    return true;
  }
  // With p = 0 the choice is between zero and the smallest subnormal.
  uint64_t q = p > 0 ? wide::GetBits(a.m, Wide::kBits - p, p) : 0;
  // The rest of the significand against half a unit of the last kept bit;
  // the error bound in significand units is below 2^errBit.
  const int halfBit = Wide::kBits - 1 - p;
  // With 256 bits this is bit 36: bits below it lie within the error bound.
  const int errBit = Wide::kBits + kWideRelErrorLog2;
  bool sure;
  bool up;
  if (wide::Bit(a.m, halfBit) != 0) {
    // If every bit between errBit and halfBit is zero, a value within the error bound could fall
    // below half.
    sure = !wide::BitsAll(a.m, errBit, halfBit, 0);
    // An exact tie goes to the even neighbour.
    up = !wide::BitsAll(a.m, 0, halfBit, 0) || (q & 1) != 0;
  } else {
    // If those bits are all one, a value within the error bound could reach half.
    sure = !wide::BitsAll(a.m, errBit, halfBit, 1);
    up = false;
  }
  if (up) ++q;
  // A carry can make q equal to 2^53, which is still exact as a double.
  out = q == 0 ? sign * 0.0 : sign * ScaleByPowerOfTwo(static_cast<double>(q), te - p);
  return sure;
}

}  // namespace plat::maths_impl
