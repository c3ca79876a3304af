// The row kernels of the blitters and the lens, each in two forms that give
// the same pixels: SSE2, on every x86-64 processor, and portable C++ that
// the compiler vectorises where it can (64-bit ARM). pixel_rows::native is
// the form the program draws with; the other is compiled all the same, so
// the tests check one against the other on the same pixels.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/numeric.h"

namespace pixel_rows {

// Where a lens point shows its source: column offsets for +b and -b, row
// offsets for +a and -a.
struct LensPoint {
  int32_t cP, cM, rP, rM;
};

namespace portable {

// An A1R5G5B5 texel as the device writes it into R5G6B5, its alpha bit
// ignored: red and blue keep their fields, and green's v x 255 / 31 >> 2 is
// 2v, plus one from v = 18 on (7v / 124 stays below 2 up to 31).
inline uint16_t Repack565(uint32_t p) {
  const uint32_t g5 = p >> 5 & 31;
  return static_cast<uint16_t>((p << 1 & 0xF800) | (p & 31) | (2 * g5 + (g5 > 17 ? 1 : 0)) << 5);
}

inline void Repack565Row(uint16_t* dst, const uint16_t* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = Repack565(src[i]);
}

// The AND of n texels of 2 or 4 bytes (all ones for none); with Copy the
// texels are also copied to `d`, repacked into R5G6B5 with Repack.
template <typename T, bool Copy, bool Repack>
uint32_t AndOfRow(T* __restrict d, const T* __restrict s, int n) {
  T all = static_cast<T>(~T{0});
  for (int i = 0; i < n; ++i) {
    if constexpr (Copy) d[i] = Repack ? static_cast<T>(Repack565(s[i])) : s[i];
    all = static_cast<T>(all & s[i]);
  }
  return all;
}

// The A1R5G5B5 texels whose alpha bit is set copied onto `d`, repacked into
// R5G6B5 with Repack; the others keep what is there.
template <bool Repack>
void OneBitAlphaRow(uint16_t* __restrict d, const uint16_t* __restrict s, int n) {
  for (int i = 0; i < n; ++i) {
    const uint16_t p = s[i];
    const uint16_t opaque = static_cast<uint16_t>(0u - (p >> 15));
    const uint16_t put = Repack ? Repack565(p) : p;
    d[i] = static_cast<uint16_t>((put & opaque) | (d[i] & ~opaque));
  }
}

// A keyed row of distinct surfaces: pixels equal to the key `k` keep what is
// there, the others are copied. Written as a select, which the compiler vectorises (a plain
// if becomes a conditional store, which it does not).
template <typename T>
void KeyedRow(T* __restrict d, const T* __restrict s, int n, T k) {
  for (int i = 0; i < n; ++i) {
    const T p = s[i];
    const T m = static_cast<T>(0u - static_cast<unsigned>(p != k));
    d[i] = static_cast<T>((p & m) | (d[i] & ~m));
  }
}

// Two neighbouring lens points: z = sqrt(depth), the column offsets +-bv / z
// and the row offsets +-av / z, each rounded by truncating x + 0.5 (INT_MIN
// out of range). False, with nothing written, where either z is 0.
inline bool LensPair(double depth0, double depth1, double bv0, double bv1, double av, LensPoint out[2]) {
  const double z[2] = {std::sqrt(depth0), std::sqrt(depth1)};
  if (z[0] == 0 || z[1] == 0) return false;
  const double bv[2] = {bv0, bv1};
  for (int i = 0; i < 2; ++i) {
    const double qb = bv[i] / z[i], qa = av / z[i];
    out[i] = {plat::TruncToInt(qb + 0.5), plat::TruncToInt(0.5 - qb), plat::TruncToInt(qa + 0.5),
              plat::TruncToInt(0.5 - qa)};
  }
  return true;
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

// Eight texels at once; see portable::Repack565.
inline __m128i Repack565x8(__m128i p) {
  const __m128i red = _mm_and_si128(_mm_slli_epi16(p, 1), _mm_set1_epi16(static_cast<short>(0xF800)));
  const __m128i blue = _mm_and_si128(p, _mm_set1_epi16(0x1F));
  const __m128i g5 = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(0x1F));
  // cmpgt gives -1 where v > 17: subtracting it adds the one.
  const __m128i g6 = _mm_sub_epi16(_mm_add_epi16(g5, g5), _mm_cmpgt_epi16(g5, _mm_set1_epi16(17)));
  return _mm_or_si128(_mm_or_si128(red, blue), _mm_slli_epi16(g6, 5));
}

inline void Repack565Row(uint16_t* dst, const uint16_t* src, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     Repack565x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
  for (; i < n; ++i) dst[i] = portable::Repack565(src[i]);
}

// Sixty-four bytes a step; see portable::AndOfRow.
template <typename T, bool Copy, bool Repack>
uint32_t AndOfRow(T* __restrict d, const T* __restrict s, int n) {
  constexpr int kLanes = 16 / sizeof(T);
  __m128i all = _mm_set1_epi32(-1);
  int i = 0;
  auto put = [&](int at, __m128i p) {
    if constexpr (Copy) {
      if constexpr (Repack) p = Repack565x8(p);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), p);
    }
  };
  for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + kLanes));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 2 * kLanes));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 3 * kLanes));
    put(i, a);
    put(i + kLanes, b);
    put(i + 2 * kLanes, c);
    put(i + 3 * kLanes, e);
    all = _mm_and_si128(all, _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, e)));
  }
  for (; i + kLanes <= n; i += kLanes) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    put(i, a);
    all = _mm_and_si128(all, a);
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all);
  uint32_t r = lanes[0] & lanes[1] & lanes[2] & lanes[3];
  if constexpr (sizeof(T) == 2) r = (r & r >> 16) & 0xFFFF;
  for (; i < n; ++i) {
    if constexpr (Copy) d[i] = Repack ? static_cast<T>(portable::Repack565(s[i])) : s[i];
    r &= s[i];
  }
  return r;
}

// The alpha bit shifted across its word is the mask of the texels to copy;
// see portable::OneBitAlphaRow.
template <bool Repack>
void OneBitAlphaRow(uint16_t* __restrict d, const uint16_t* __restrict s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i opaque = _mm_srai_epi16(p, 15);
    if constexpr (Repack) p = Repack565x8(p);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(opaque, p), _mm_andnot_si128(opaque, was)));
  }
  portable::OneBitAlphaRow<Repack>(d + i, s + i, n - i);
}

// Sixteen bytes at a time (GCC leaves the select of the portable form
// unvectorised for bytes and words); see portable::KeyedRow.
template <typename T>
void KeyedRow(T* __restrict d, const T* __restrict s, int n, T k) {
  constexpr int kLanes = 16 / sizeof(T);
  int i = 0;
  __m128i key;
  if constexpr (sizeof(T) == 1)
    key = _mm_set1_epi8(static_cast<char>(k));
  else if constexpr (sizeof(T) == 2)
    key = _mm_set1_epi16(static_cast<short>(k));
  else
    key = _mm_set1_epi32(static_cast<int>(k));
  for (; i + kLanes <= n; i += kLanes) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i isKey;
    if constexpr (sizeof(T) == 1)
      isKey = _mm_cmpeq_epi8(p, key);
    else if constexpr (sizeof(T) == 2)
      isKey = _mm_cmpeq_epi16(p, key);
    else
      isKey = _mm_cmpeq_epi32(p, key);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(isKey, was), _mm_andnot_si128(isKey, p)));
  }
  for (; i < n; ++i)
    if (s[i] != k) d[i] = s[i];
}

// The packed square root, division and truncation round exactly as the
// scalar ones (out-of-range results are INT_MIN in both); see
// portable::LensPair.
inline bool LensPair(double depth0, double depth1, double bv0, double bv1, double av, LensPoint out[2]) {
  const __m128d z = _mm_sqrt_pd(_mm_set_pd(depth1, depth0));
  if (_mm_movemask_pd(_mm_cmpeq_pd(z, _mm_setzero_pd())) != 0) return false;
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d qb = _mm_div_pd(_mm_set_pd(bv1, bv0), z);
  const __m128d qa = _mm_div_pd(_mm_set1_pd(av), z);
  alignas(16) int32_t cP[4], cM[4], rP[4], rM[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(cP), _mm_cvttpd_epi32(_mm_add_pd(qb, half)));
  _mm_store_si128(reinterpret_cast<__m128i*>(cM), _mm_cvttpd_epi32(_mm_sub_pd(half, qb)));
  _mm_store_si128(reinterpret_cast<__m128i*>(rP), _mm_cvttpd_epi32(_mm_add_pd(qa, half)));
  _mm_store_si128(reinterpret_cast<__m128i*>(rM), _mm_cvttpd_epi32(_mm_sub_pd(half, qa)));
  out[0] = {cP[0], cM[0], rP[0], rM[0]};
  out[1] = {cP[1], cM[1], rP[1], rM[1]};
  return true;
}

}  // namespace sse2
namespace native = sse2;
#else
namespace native = portable;
#endif

}  // namespace pixel_rows
