// The stage set-up's own rules: the view's axes over the map (the block
// map's row width, the bounds of both axes with and without scroll limits,
// the automatic scroll step), the placing of a chara's copies, and the
// stage music on a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "objects/chara.h"
#include "objects/stage_fixture.h"
#include "records/database.h"
#include "records/kinds.h"
#include "records/system_data.h"
#include "records/stage_data.h"
#include "stage/game_scene.h"
#include "writers/flow_writer.h"
#include "support/headless_runner.h"
#include "support/ogg_writer.h"
#include "writers/project_writer.h"
#include "support/replay_runs.h"
#include "support/sound_dump.h"
#include "writers/stage_writer.h"

namespace {

TEST(SetStage, TheRowWidthIsTheSmallestPowerOfTwoAboveWidthPlus19) {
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

TEST(SetStage, AFifteenRowStageHasOneViewPositionWithoutLimits) {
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

TEST(SetStage, ScrollLimitsAndTheAutomaticStepComeFromTheStage) {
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
TEST(SetStage, CopiesOutsideTheMapAreDroppedWithoutAnId) {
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
      if (x >= 0) { EXPECT_EQ(ch.m_dX, x + 200); }
      x = ch.m_dX;
      EXPECT_LT(ch.m_dRight, 1280);
    }
    g_SystemData = savedSystem;
  }
}

// The pause menu's retry restarts the stage without restarting its music:
// the music the stage asks for plays on when it is the one playing, even
// with the stage's keep-music switch off; when a flow has started another
// meanwhile, the stage's own starts again. Heard in one headless run: the
// stage's music is half a second of a tone played once, so a retry after
// it has ended stays silent unless the music is started again; the hero's
// flow on button 2 plays a fifth of a second of another music.
TEST(SetStage, ARetryKeepsTheStagesMusicPlayingAndStartsItAgainAfterAnother) {
  if (!music_test::CanWriteOgg()) GTEST_SKIP() << "libvorbisenc not available";
  t4test::TempFolder dir;
  ASSERT_TRUE(WriteProject(dir.path()));
  dir.MakeDir("bgm");  // the project may have made it already
  ASSERT_TRUE(music_test::WriteOggTone(dir / "bgm/One.ogg", 44100, 1, 22050, 440.0));
  ASSERT_TRUE(music_test::WriteOggTone(dir / "bgm/Two.ogg", 44100, 1, 8820, 880.0));
  cDatabase db;
  db.m_vecBgm.assign(3, cBgmData());
  db.m_vecBgm.At(1).m_strFile = "bgm\\One.ogg";
  db.m_vecBgm.At(2).m_strFile = "bgm\\Two.ogg";
  ASSERT_TRUE(db.SaveAll(dir / "data/database"));

  cStageData stage = MakeTestStage(20, 15, "Stage1");
  for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
  stage.m_nBgm = 1;
  stage.m_bBgmLoop = 0;
  stage.m_bBgmKeep = 0;
  cCharaData& hero = PlaceHero(stage, 1, 13);
  cFlow& other = t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton2})});
  t4test::AddCommand(other, kCmdPlayBgm).m_vecParam = {2, 0};
  // Written against the project's music list: a command naming an entry
  // past the list is mended to entry 1.
  const cCheckedVector<cBgmData> savedBgm = g_Database.m_vecBgm;
  g_Database.m_vecBgm = db.m_vecBgm;
  const bool written = WriteStage(dir / "data/stg4/Stage1.stg4_778", stage);
  g_Database.m_vecBgm = savedBgm;
  ASSERT_TRUE(written);

  // Pause (the cursor on "continue"), down to the retry, confirm; button 2
  // between the two retries.
  ASSERT_TRUE(t4test::WriteFile(dir / "input.txt",
                                "60 SPACE\n70 DOWN\n75 Z\n120 X\n150 SPACE\n160 DOWN\n165 Z\n"));
  constexpr int kFrames = 200;
  const t4test::RunResult r = t4test::RunPlayer(
      {"--headless", "--frames", std::to_string(kFrames), "--test-play", "--input", "input.txt", "--state-log",
       "state.jsonl", "--audio-out", "sound.wav", "data\\stg4\\Stage1.stg4"},
      dir.path());
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The retries: the frames whose play counter starts again.
  const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(dir / "state.jsonl");
  std::vector<long> retries;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].play < lines[i - 1].play) retries.push_back(lines[i].frame);
  ASSERT_EQ(retries.size(), 2u);
  const long first = retries[0], second = retries[1];
  ASSERT_GE(first, 75);
  ASSERT_LT(first + 35, 120);
  ASSERT_GE(second, 165);
  ASSERT_LE(second + 25, kFrames);

  const std::vector<int> peak = t4test::FramePeaks(t4test::ReadFile(dir / "sound.wav"));
  ASSERT_EQ(peak.size(), static_cast<size_t>(kFrames) + 1);
  auto loud = [&](long from, long to) {
    for (long f = from; f <= to; ++f)
      if (peak[static_cast<size_t>(f)] < 2000) return testing::AssertionFailure() << "frame " << f << " is quiet";
    return testing::AssertionSuccess();
  };
  auto silent = [&](long from, long to) {
    for (long f = from; f <= to; ++f)
      if (peak[static_cast<size_t>(f)] != 0) return testing::AssertionFailure() << "frame " << f << " sounds";
    return testing::AssertionSuccess();
  };
  // The stage's tune when the stage starts, and its end.
  EXPECT_TRUE(loud(5, 25));
  EXPECT_TRUE(silent(45, first - 1));
  // The first retry: the tune is the one asked for and is not started again.
  EXPECT_TRUE(silent(first, first + 35));
  // Button 2's music, then silence until the second retry, which starts the
  // stage's tune again.
  bool heard = false;
  for (long f = 120; f <= 135; ++f) heard = heard || peak[static_cast<size_t>(f)] >= 2000;
  EXPECT_TRUE(heard) << "button 2 played no music";
  EXPECT_TRUE(silent(140, second - 1));
  EXPECT_TRUE(loud(second + 2, second + 25));
}

}  // namespace
