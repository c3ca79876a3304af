/*
 * Tests cEdShot as a flat record of 64 fields. They read and write its body at the current data
 * version and check the defaults from CreateEdShot. They check how bodies from older versions are
 * upgraded, how Validate repairs scale and hit effect, and how launch offsets are mirrored. Bytes
 * are built by hand with ByteBuilder or produced by BodyBytes, then parsed with ReadBody. The
 * fixture sets the data version and a five-entry effect list, which is what hit effects are
 * checked against.
 */
#include <gtest/gtest.h>

#include "records/flow_test_io.h"
#include "records/ed_shot.h"
#include "support/bytes.h"

namespace {

class EdShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dwDataVersion = kRecordDataVersion;
    // With five effects, hit effects 0 to 4 are valid and 5 or more are cleared, which is why
    // field 52 is set to 4 below.
    g_Database.m_vecEffect.assign(5, cEffectData());
  }
  ScopedDatabase keep;
};

// Widths of the 64 fields in file order: b byte, c signed byte, s short,
// S three shorts, i int.
constexpr const char kShotWidths[] = "bbSbbbbssbsbbssssbbsbbbbbbbbSbbssbsssbsbbssbbbbcisbsbsbbbbsbbbbb";

TEST_F(EdShotTest, BodyAt778FollowsTheFieldTable) {
  // The table must give one width per field so that the written count and the bytes that follow
  // agree.
  ASSERT_EQ(sizeof(kShotWidths) - 1, 64u);
  ByteBuilder b;
  // The field count comes first; a three-short array counts as a single field.
  b.I32(64);  // an array is one field
  // k is the 1-based field number, and the loop stops at the string's terminating zero.
  for (int k = 1; kShotWidths[k - 1]; ++k) {
    switch (kShotWidths[k - 1]) {
      case 'b': b.U8(uint8_t(k)); break;
      // Read back as a signed byte, 0xFD is -3, which is checked through m_byCancelPower.
      case 'c': b.U8(0xFD); break;  // -3
      // Every short holds -k so its position can be checked, except field 52, the hit effect,
      // which needs a value that survives Validate.
      case 's': b.I16(k == 52 ? 4 : int16_t(-k)); break;
      // Each array element is offset from the field number, so field 3 gives -3, -103 and -203 and
      // field 29 gives -29, -129 and -229.
      case 'S': b.I16(int16_t(-k)).I16(int16_t(-k - 100)).I16(int16_t(-k - 200)); break;
      case 'i': b.I32(100000); break;
    }
  }
  // The body ends with an extra four-byte zero after the fields.
  b.I32(0);
  // The full body is four bytes of count, the field bytes and the trailing four bytes, 105 in all.
  ASSERT_EQ(b.Size(), 105u);
  cEdShot s;
  ASSERT_TRUE(ReadBody(s, b.Bytes()));
  EXPECT_EQ(s.m_byShots, 1);
  EXPECT_EQ(s.m_anFormation[0], -3);
  EXPECT_EQ(s.m_anFormation[2], -203);
  EXPECT_EQ(s.m_byCentre, 4);
  EXPECT_EQ(s.m_byAimSlot, 7);
  EXPECT_EQ(s.m_bMirrorAngle, 10);
  EXPECT_EQ(s.m_nOffsetYPerClone, -17);
  EXPECT_EQ(s.m_nGraphic, -20);
  EXPECT_EQ(s.m_byScale, 26);
  EXPECT_EQ(s.m_byTrajectory, 28);
  EXPECT_EQ(s.m_anTrajectory[1], -129);
  EXPECT_EQ(s.m_byTargetSlot, 30);
  EXPECT_EQ(s.m_bRideScroll, 31);
  EXPECT_EQ(s.m_nAccelPerClone, -36);
  EXPECT_EQ(s.m_nRange, -37);
  EXPECT_EQ(s.m_bRange, 38);
  EXPECT_EQ(s.m_bPierce2, 46);
  EXPECT_EQ(s.m_byCancelPower, -3);
  EXPECT_EQ(s.m_nAttack, 100000);
  EXPECT_EQ(s.m_nExtra4, -50);
  EXPECT_EQ(s.m_nHitEffect, 4);
  EXPECT_EQ(s.m_byHitItemSource, 53);
  EXPECT_EQ(s.m_bySummonFlagB, 57);
  EXPECT_EQ(s.m_nTemplate, -59);
  EXPECT_EQ(s.m_bNoScore, 61);
  EXPECT_EQ(s.m_byCreditValue, 64);
  // Writing the loaded record must reproduce the input byte for byte.
  EXPECT_EQ(BodyBytes(s), b.Bytes());
}

TEST_F(EdShotTest, NewSettingsHaveTheirDefaults) {
  cPartHolder<cEdShot> h;
  EXPECT_EQ(CreateEdShot(h), 1);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->m_bMirrorAngle, 1);
  EXPECT_EQ(h->m_bMirrorX, 1);
  EXPECT_EQ(h->m_bMirrorY, 0);
  EXPECT_EQ(h->m_bFactionOfUser, 1);
  EXPECT_EQ(h->m_byScale, 1);
  EXPECT_EQ(h->m_nSpeed, 0);
  // A fresh record writes the same 105-byte layout as a fully populated one.
  EXPECT_EQ(BodyBytes(*h).size(), 105u);
}

TEST_F(EdShotTest, OlderVersionsUpgrade) {
  cEdShot src;
  src.m_bySummonFlagA = 1;
  src.m_bySummonFlagB = 0;
  src.m_byTrajectory = 5;  // homing
  src.m_bRideScroll = 0;
  src.m_bAccel = 1;
  src.m_nAccel = 7;
  src.m_nAccelPerClone = 2;
  src.m_bPierce = 1;
  src.m_bPierce2 = 0;
  src.m_byCentre = 2;

  // Each row gives a version, the body size written at it, and the values expected after loading.
  // Mirror angle turns on from 196. Flag B stops following flag A from 197. Scroll riding comes
  // from the homing trajectory until 212. Acceleration is zeroed below 213. Pierce2 copies pierce
  // until 636. Centre is kept from 671.
  struct Case {
    uint32_t version;
    size_t bytes;
    int mirror, flagB, ride, accel, pierce2, centre;
  } cases[] = {
      {150, 91, 0, 1, 1, 0, 1, 0},   {196, 92, 1, 1, 1, 0, 1, 0},  {197, 93, 1, 0, 1, 0, 1, 0},
      {211, 94, 1, 0, 1, 0, 1, 0},   {212, 94, 1, 0, 0, 0, 1, 0},  {213, 99, 1, 0, 0, 1, 1, 0},
      {635, 99, 1, 0, 0, 1, 1, 0},   {636, 100, 1, 0, 0, 1, 0, 0}, {670, 100, 1, 0, 0, 1, 0, 0},
      {671, 101, 1, 0, 0, 1, 0, 2},  {778, 105, 1, 0, 0, 1, 0, 2},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> body = BodyBytes(src, k.version);
    EXPECT_EQ(body.size(), k.bytes) << k.version;
    // Loaded over the source itself: an absent field keeps the source's
    // value, so only the upgrade can change it.
    cEdShot s = src;
    ASSERT_TRUE(ReadBody(s, body, k.version)) << k.version;
    EXPECT_EQ(s.m_bMirrorAngle, k.mirror) << k.version;
    EXPECT_EQ(s.m_bySummonFlagB, k.flagB) << k.version;
    EXPECT_EQ(s.m_bRideScroll, k.ride) << k.version;
    EXPECT_EQ(s.m_bAccel, k.accel) << k.version;
    // When the acceleration flag is cleared by an upgrade, its amount and per-clone step are
    // cleared with it.
    EXPECT_EQ(s.m_nAccel, k.accel ? 7 : 0) << k.version;
    EXPECT_EQ(s.m_nAccelPerClone, k.accel ? 2 : 0) << k.version;
    EXPECT_EQ(s.m_bPierce2, k.pierce2) << k.version;
    EXPECT_EQ(s.m_byCentre, k.centre) << k.version;
  }
}

// Below 212, scroll riding is derived from the trajectory, and only trajectories 4 to 7 ride. From
// 212 the stored flag is kept as written.
TEST_F(EdShotTest, ScrollRidingBefore212FollowsTheTrajectory) {
  for (int traj = 0; traj <= 9; ++traj) {
    cEdShot src;
    src.m_byTrajectory = BYTE(traj);
    src.m_bRideScroll = 1;
    cEdShot s;
    ASSERT_TRUE(ReadBody(s, BodyBytes(src, 211), 211));
    EXPECT_EQ(s.m_bRideScroll, (traj >= 4 && traj <= 7) ? 1 : 0) << traj;
    cEdShot kept;
    ASSERT_TRUE(ReadBody(kept, BodyBytes(src, 212), 212));
    EXPECT_EQ(kept.m_bRideScroll, 1) << traj;
  }
}

TEST_F(EdShotTest, ValidateRepairsScaleAndHitEffectOnLoadAndSave) {
  struct Case {
    int scale, wantScale;
    int effect, wantEffect;
  } cases[] = {
      {0, 1, 0, 0}, {1, 1, 4, 4}, {127, 127, 5, 0}, {128, 1, -1, 0}, {255, 1, 3, 3}, {5, 5, 32767, 0},
  };
  for (const Case& k : cases) {
    cEdShot s;
    s.m_byScale = BYTE(k.scale);
    s.m_nHitEffect = int16_t(k.effect);
    // Validate returns the hit effect it was given, before any repair. Scale is kept within 1 to
    // 127, so 0, 128 and 255 all become 1. A hit effect outside the five effects becomes 0.
    EXPECT_EQ(s.Validate(), k.effect);
    EXPECT_EQ(s.m_byScale, k.wantScale) << k.scale;
    EXPECT_EQ(s.m_nHitEffect, k.wantEffect) << k.effect;

    // Save repairs before writing; load repairs what another writer stored.
    cEdShot bad;
    bad.m_byScale = BYTE(k.scale);
    bad.m_nHitEffect = int16_t(k.effect);
    std::vector<uint8_t> saved = BodyBytes(bad);
    // BodyBytes repairs the record it writes, so the source itself now holds the repaired scale.
    EXPECT_EQ(bad.m_byScale, k.wantScale);
    cEdShot back;
    ASSERT_TRUE(ReadBody(back, saved));
    EXPECT_EQ(back.m_byScale, k.wantScale);
    EXPECT_EQ(back.m_nHitEffect, k.wantEffect);
  }
  // A file that stores a bad scale and effect: field 26 and field 52.
  cEdShot good;
  good.m_byScale = 3;
  good.m_nHitEffect = 2;
  std::vector<uint8_t> body = BodyBytes(good);
  // Shrinking the effect list to two makes the stored effect 2 out of range, so the load must
  // clear it.
  g_Database.m_vecEffect.assign(2, cEffectData());
  cEdShot back;
  ASSERT_TRUE(ReadBody(back, body));
  EXPECT_EQ(back.m_nHitEffect, 0);
}

TEST_F(EdShotTest, LaunchOffsetsMirrorWhenFacingRight) {
  cEdShot s;
  s.m_nOffsetX = 5;
  s.m_nOffsetXPerClone = 2;
  s.m_nOffsetY = -4;
  s.m_nOffsetYPerClone = 1;
  // X is the base plus the per-clone step times the clone index, 5 + 2*3 = 11, and it is negated
  // when facing right.
  EXPECT_EQ(s.GetOffsetX(3, false), 11);
  EXPECT_EQ(s.GetOffsetX(3, true), -11);
  // Y is -4 + 1*2 = -2. It is negated only once m_bMirrorY is set.
  EXPECT_EQ(s.GetOffsetY(2, true), -2);
  s.m_bMirrorY = 1;
  EXPECT_EQ(s.GetOffsetY(2, true), 2);
  s.m_bMirrorX = 0;
  // With m_bMirrorX cleared, facing right no longer negates X.
  EXPECT_EQ(s.GetOffsetX(0, true), 5);
}

}  // namespace
