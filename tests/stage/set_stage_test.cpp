// The stage set-up's own rules: the view's axes over the map (the block
// map's row width, the bounds of both axes with and without scroll limits,
// the automatic scroll step) and the placing of a chara's copies.
#include <gtest/gtest.h>

#include <list>

#include "objects/chara.h"
#include "objects/stage_fixture.h"
#include "records/system_data.h"
#include "records/stage_data.h"
#include "stage/game_scene.h"

namespace {

TEST(SetStageAxes, TheRowWidthIsTheSmallestPowerOfTwoAboveWidthPlus19) {
  struct Case {
    int width, shift, rowWidth;
  };
  // 20 + 19 = 39 and 44 + 19 = 63 need 6 bits, 45 + 19 = 64 needs 7.
  const Case cases[] = {{20, 6, 64}, {44, 6, 64}, {45, 7, 128}, {1, 5, 32}};
  for (const Case& c : cases) {
    t4test::StageFixture stage(c.width, 15);
    const cScrollAxis& x = stage.Scene().m_ScrollX;
    EXPECT_EQ(x.m_nRowShift, c.shift) << c.width;
    EXPECT_EQ(x.m_nRowWidth, c.rowWidth) << c.width;
    EXPECT_EQ(x.m_nCells, c.width + 20) << c.width;
    EXPECT_EQ(x.m_nOuter, c.width * 32 + 640) << c.width;
    EXPECT_EQ(x.m_nBaseMin, 320) << c.width;
    EXPECT_EQ(x.m_nBaseMax, (c.width + 10) * 32) << c.width;
    EXPECT_EQ(x.m_nView, 640) << c.width;
  }
}

TEST(SetStageAxes, AFifteenRowStageHasOneViewPositionWithoutLimits) {
  t4test::StageFixture stage(20, 15);
  cScrollAxis& y = stage.Scene().m_ScrollY;
  EXPECT_EQ(y.m_nAxis, 1);
  EXPECT_EQ(y.m_nView, 480);
  EXPECT_EQ(y.m_nCells, 35);
  EXPECT_EQ(y.m_nRowWidth, 35);
  EXPECT_EQ(y.m_nRowShift, 0);
  EXPECT_EQ(y.m_nOuter, 15 * 32 + 640);
  EXPECT_EQ(y.m_nMin, 320);
  EXPECT_EQ(y.m_nMax, 800);
  // 320 + 480 reaches the upper bound exactly: at the limit, not moved.
  y.m_dPos = 320;
  y.Clamp(1);
  EXPECT_EQ(y.m_dPos, 320);
  EXPECT_EQ(y.m_bAtLimit, 1);
  y.m_dPos = 500;
  y.Clamp(1);
  EXPECT_EQ(y.m_dPos, 320);
}

TEST(SetStageAxes, ScrollLimitsAndTheAutomaticStepComeFromTheStage) {
  t4test::StageFixture stage(60, 40, 3);
  const cStageData saved = g_Stage;
  g_Stage.m_bScrollLimitLeft = g_Stage.m_bScrollLimitRight = 1;
  g_Stage.m_nScrollLimitLeft = 4;
  g_Stage.m_nScrollLimitRight = 30;
  g_Stage.m_bScrollLimitTop = 0;
  g_Stage.m_bScrollLimitBottom = 1;
  g_Stage.m_nScrollLimitBottom = 19;
  g_Stage.m_nScrollModeX = 1;
  g_Stage.m_nAutoScrollSpeedX = 15;
  g_Stage.m_nScrollModeY = 0;
  g_Stage.m_nAutoScrollSpeedY = 15;
  cGameScene& scene = stage.Scene();
  scene.SetUpAxes();
  const cScrollAxis& x = scene.m_ScrollX;
  const cScrollAxis& y = scene.m_ScrollY;
  EXPECT_EQ(x.m_nMin, 320 + 4 * 32);
  EXPECT_EQ(x.m_nMax, 320 + 31 * 32);
  EXPECT_EQ(y.m_nMin, 320);
  EXPECT_EQ(y.m_nMax, 320 + 20 * 32);
  EXPECT_EQ(x.m_nBaseMax, 70 * 32);
  EXPECT_EQ(y.m_nBaseMax, 50 * 32);
  // 15 tenths of a pixel a frame over 3 sub-steps; off on the other axis.
  EXPECT_DOUBLE_EQ(x.m_dAutoStep, 15 * 0.1 / 3);
  EXPECT_EQ(x.m_bAuto, 1);
  EXPECT_EQ(y.m_dAutoStep, 0.0);
  EXPECT_EQ(y.m_bAuto, 0);
  g_Stage = saved;
}

// A placement with extra copies makes copy 0 and then copies 1..c, each
// moved on by the copy step; a copy outside the map (stage and margin:
// x from 0 to below 20 x 32 + 640 = 1280 here) is dropped and uses no id.
TEST(SetStagePlacing, CopiesOutsideTheMapAreDroppedWithoutAnId) {
  struct Case {
    int extraCopies;
    int cellX;
    size_t placed;
  };
  // Copy 0 of cell 18 stands at about 896 (map cell 28), copy 1 at 1096,
  // copy 2 at 1296, past the map; from cell 2 (x 384) all three fit.
  const Case cases[] = {{2, 18, 2}, {2, 2, 3}, {0, 18, 1}, {-1, 2, 0}};
  for (const Case& c : cases) {
    t4test::StageFixture stage(20, 15);
    const cSystemData savedSystem = g_SystemData;
    cCharaData r;
    r.m_byControl = kCharaControlComputer;
    r.m_sGraphic = 1;
    r.m_nMaxHp = 1;
    r.m_cExtraCopies = static_cast<int8_t>(c.extraCopies);
    r.m_sCopyStepX = 200;
    std::list<cChara> list;
    int counter = 5;
    stage.Scene().PlaceStageCharas(list, c.cellX, 8, counter, r, nullptr);
    ASSERT_EQ(list.size(), c.placed) << c.extraCopies << " at " << c.cellX;
    EXPECT_EQ(counter, 5 + static_cast<int>(c.placed)) << c.extraCopies << " at " << c.cellX;
    int id = 5;
    double x = -1;
    for (const cChara& ch : list) {
      EXPECT_EQ(ch.m_nId, id++);
      if (x >= 0) EXPECT_EQ(ch.m_dX, x + 200);
      x = ch.m_dX;
      EXPECT_LT(ch.m_dRight, 1280);
    }
    g_SystemData = savedSystem;
  }
}

}  // namespace
