// The row kernels the program draws with (SSE2 on x86) against their
// portable twins (what 64-bit ARM draws with), on the same pixels: random
// rows of every length around the vector widths, started off alignment, and
// the pixels at the edges of each rule.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/color.h"
#include "graphics/pixel_rows.h"

namespace {

namespace native = pixel_rows::native;
namespace portable = pixel_rows::portable;

// Lengths across the 8- and 16-lane steps and their tails; starts one
// element off so the vector loads are unaligned.
constexpr int kMaxLength = 140;

template <typename T>
std::vector<T> RandomRow(std::mt19937& rng, int n, const std::vector<T>& edges) {
  std::vector<T> row(static_cast<size_t>(n) + 1);
  for (auto& p : row) {
    // One pixel in four is an edge value, so keys and alpha bits are common.
    if (rng() % 4 == 0)
      p = edges[rng() % edges.size()];
    else
      p = static_cast<T>(rng());
  }
  return row;
}

const std::vector<uint16_t> kEdges16 = {0x0000, 0xFFFF, 0x8000, 0x7FFF, 0x8000 | 17 << 5, 0x8000 | 18 << 5,
                                        0x7C1F, 0x03E0, 0xF81F};
const std::vector<uint32_t> kEdges32 = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0x00FFFFFF, 0x80FF00FF, 0xFE123456};
const std::vector<uint8_t> kEdges8 = {0x00, 0xFF, 0x7F, 0x80, 0x01};

}  // namespace

TEST(PixelRows, RepackMatchesTheDeviceTableForEveryTexel) {
  // Hand-worked: green 17 doubles to 34, from 18 on one more (18 x 255 / 31 >> 2 = 37);
  // white stays white whatever the alpha bit.
  EXPECT_EQ(portable::Repack565(0x8000 | 17 << 5), 34 << 5);
  EXPECT_EQ(portable::Repack565(0x8000 | 18 << 5), 37 << 5);
  EXPECT_EQ(portable::Repack565(0xFFFF), 0xFFFF);
  EXPECT_EQ(portable::Repack565(0x7FFF), 0xFFFF);
  EXPECT_EQ(portable::Repack565(0x7C00), 0xF800);

  const Repack565& table = Repack565Table();
  std::vector<uint16_t> all(65536), viaRow(65536, 0xABCD), viaNative(65536, 0xABCD);
  for (uint32_t p = 0; p < 65536; ++p) all[p] = static_cast<uint16_t>(p);
  Repack565Row(viaRow.data(), all.data(), 65536);
  native::Repack565Row(viaNative.data() + 1, all.data() + 1, 65535);
  for (uint32_t p = 0; p < 65536; ++p) {
    const uint16_t want = static_cast<uint16_t>(table.r[p >> 10 & 31] | table.g[p >> 5 & 31] | table.b[p & 31]);
    ASSERT_EQ(portable::Repack565(p), want) << std::hex << p;
    ASSERT_EQ(viaRow[p], want) << std::hex << p;
    if (p > 0) { ASSERT_EQ(viaNative[p], want) << std::hex << p; }
  }
}

TEST(PixelRows, AndOfRowAndItsCopyMatchThePortableForm) {
  std::mt19937 rng(45);
  for (int n = 0; n <= kMaxLength; ++n) {
    for (int round = 0; round < 4; ++round) {
      // Rounds 2 and 3: every texel opaque, so the AND keeps the alpha.
      auto s16 = RandomRow<uint16_t>(rng, n, kEdges16);
      auto s32 = RandomRow<uint32_t>(rng, n, kEdges32);
      if (round >= 2) {
        for (auto& p : s16) p |= 0x8000;
        for (auto& p : s32) p |= 0xFF000000;
      }
      uint32_t want16 = 0xFFFF, want32 = 0xFFFFFFFF;
      for (int i = 1; i <= n; ++i) want16 &= s16[i], want32 &= s32[i];
      SCOPED_TRACE(testing::Message() << "length " << n << " round " << round);
      EXPECT_EQ((native::AndOfRow<uint16_t, false, false>(nullptr, s16.data() + 1, n)), want16);
      EXPECT_EQ((portable::AndOfRow<uint16_t, false, false>(nullptr, s16.data() + 1, n)), want16);
      EXPECT_EQ((native::AndOfRow<uint32_t, false, false>(nullptr, s32.data() + 1, n)), want32);
      EXPECT_EQ((portable::AndOfRow<uint32_t, false, false>(nullptr, s32.data() + 1, n)), want32);

      std::vector<uint16_t> a16(s16.size(), 0x1111), b16(s16.size(), 0x1111);
      EXPECT_EQ((native::AndOfRow<uint16_t, true, true>(a16.data() + 1, s16.data() + 1, n)), want16);
      EXPECT_EQ((portable::AndOfRow<uint16_t, true, true>(b16.data() + 1, s16.data() + 1, n)), want16);
      EXPECT_EQ(a16, b16);
      for (int i = 1; i <= n; ++i) ASSERT_EQ(b16[i], portable::Repack565(s16[i]));
      std::vector<uint32_t> a32(s32.size(), 0x11111111), b32(s32.size(), 0x11111111);
      native::AndOfRow<uint32_t, true, false>(a32.data() + 1, s32.data() + 1, n);
      portable::AndOfRow<uint32_t, true, false>(b32.data() + 1, s32.data() + 1, n);
      EXPECT_EQ(a32, b32);
      EXPECT_EQ(std::vector<uint32_t>(a32.begin() + 1, a32.end()), std::vector<uint32_t>(s32.begin() + 1, s32.end()));
      EXPECT_EQ(a32[0], 0x11111111u);
    }
  }
}

TEST(PixelRows, OneBitAlphaRowsCopyOnlyOpaqueTexelsInBothForms) {
  std::mt19937 rng(4545);
  for (int n = 0; n <= kMaxLength; ++n) {
    const auto s = RandomRow<uint16_t>(rng, n, kEdges16);
    const auto was = RandomRow<uint16_t>(rng, n, kEdges16);
    SCOPED_TRACE(testing::Message() << "length " << n);
    for (bool repack : {false, true}) {
      auto a = was, b = was;
      if (repack) {
        native::OneBitAlphaRow<true>(a.data() + 1, s.data() + 1, n);
        portable::OneBitAlphaRow<true>(b.data() + 1, s.data() + 1, n);
      } else {
        native::OneBitAlphaRow<false>(a.data() + 1, s.data() + 1, n);
        portable::OneBitAlphaRow<false>(b.data() + 1, s.data() + 1, n);
      }
      EXPECT_EQ(a, b);
      EXPECT_EQ(b[0], was[0]);
      for (int i = 1; i <= n; ++i) {
        const uint16_t want = (s[i] & 0x8000) ? (repack ? portable::Repack565(s[i]) : s[i]) : was[i];
        ASSERT_EQ(b[i], want) << "texel " << i;
      }
    }
  }
}

namespace {

template <typename T>
void CheckKeyedRows(const std::vector<T>& edges, T key) {
  std::mt19937 rng(450 + sizeof(T));
  for (int n = 0; n <= kMaxLength; ++n) {
    const auto s = RandomRow<T>(rng, n, edges);
    const auto was = RandomRow<T>(rng, n, edges);
    auto a = was, b = was;
    native::KeyedRow<T>(a.data() + 1, s.data() + 1, n, key);
    portable::KeyedRow<T>(b.data() + 1, s.data() + 1, n, key);
    SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes, length " << n);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b[0], was[0]);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(b[i], s[i] == key ? was[i] : s[i]) << "pixel " << i;
  }
}

}  // namespace

TEST(PixelRows, KeyedRowsKeepTheBackgroundUnderKeyPixelsInBothForms) {
  // Keys with the sign bit of their lane set and clear (the compare is signed in SSE2).
  CheckKeyedRows<uint8_t>(kEdges8, 0xFF);
  CheckKeyedRows<uint8_t>(kEdges8, 0x01);
  CheckKeyedRows<uint16_t>(kEdges16, 0xF81F);
  CheckKeyedRows<uint16_t>(kEdges16, 0x0000);
  CheckKeyedRows<uint32_t>(kEdges32, 0x80FF00FF);
  CheckKeyedRows<uint32_t>(kEdges32, 0x00FFFFFF);
}

TEST(PixelRows, LensPairsRoundAndRefuseAsTheScalarRule) {
  struct Case {
    double depth0, depth1, bv0, bv1, av;
  };
  std::vector<Case> cases = {
      {0, 4, 1, 2, 3},               // a point on the rim: refused
      {4, 0, 1, 2, 3},               // the other one
      {4, 9, 1, 1.5, -2.5},          // exact halves: 1/2 + 0.5 truncates to 1, 0.5 - 0.5 to 0
      {1, 1, 2.5, -2.5, 0},          // +-2.5 + 0.5: 3 and -2 (truncation towards zero)
      {1e-300, 1, 1e300, 1, 1},      // out of int range: INT_MIN
      {-1, 4, 1, 1, 1},              // below zero: NaN, also INT_MIN
      {2, 3, 5e9, -5e9, 2147483647}, // at and past the int limits
  };
  std::mt19937_64 rng(45);
  std::uniform_real_distribution<double> depth(0.0, 4.0e6), v(-3000.0, 3000.0);
  for (int i = 0; i < 20000; ++i) cases.push_back({depth(rng), depth(rng), v(rng), v(rng), v(rng)});
  for (const Case& c : cases) {
    pixel_rows::LensPoint a[2] = {{7, 7, 7, 7}, {7, 7, 7, 7}}, b[2] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
    const bool na = native::LensPair(c.depth0, c.depth1, c.bv0, c.bv1, c.av, a);
    const bool pb = portable::LensPair(c.depth0, c.depth1, c.bv0, c.bv1, c.av, b);
    // Compared as one row of numbers: a message is only made for a failure.
    const auto row = [](bool ok, const pixel_rows::LensPoint* q) {
      return std::vector<int32_t>{ok, q[0].cP, q[0].cM, q[0].rP, q[0].rM, q[1].cP, q[1].cM, q[1].rP, q[1].rM};
    };
    ASSERT_EQ(row(na, a), row(pb, b)) << c.depth0 << " " << c.depth1 << " " << c.bv0 << " " << c.bv1 << " " << c.av;
  }
  pixel_rows::LensPoint q[2];
  EXPECT_FALSE(portable::LensPair(0, 4, 1, 2, 3, q));
  ASSERT_TRUE(portable::LensPair(4, 9, 1, 1.5, -2.5, q));
  // z = 2 and 3: 1/2 -> 1 and 0; 1.5/3 -> 1 and 0; -2.5/2 = -1.25 -> 0 (trunc of -0.75) and 1;
  // -2.5/3 -> 0 (trunc of -0.33) and 1.
  EXPECT_EQ(q[0].cP, 1);
  EXPECT_EQ(q[0].cM, 0);
  EXPECT_EQ(q[1].cP, 1);
  EXPECT_EQ(q[1].cM, 0);
  EXPECT_EQ(q[0].rP, 0);
  EXPECT_EQ(q[0].rM, 1);
  EXPECT_EQ(q[1].rP, 0);
  EXPECT_EQ(q[1].rM, 1);
  ASSERT_TRUE(portable::LensPair(1e-300, 1, 1e300, 1, 1, q));
  EXPECT_EQ(q[0].cP, INT_MIN);
  EXPECT_EQ(q[0].cM, INT_MIN);
  EXPECT_EQ(q[1].cP, 1);
  EXPECT_EQ(q[1].cM, 0);
}
