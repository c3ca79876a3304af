// A stage whose settings, flows and animations hold numbers at the ends of
// their range, as a damaged or carelessly edited file may: the play goes on
// to its last frame without a sum overflowing anywhere (the sanitizer build
// reports each overflow and stops the player).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "records/anime_data.h"
#include "records/database.h"
#include "records/media_data.h"
#include "records/stage_data.h"
#include "support/headless_runner.h"
#include "support/replay_runs.h"
#include "support/temp_folder.h"
#include "writers/flow_writer.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

namespace far_numbers_play_test {
namespace {

constexpr int kFrames = 40;

// The picture command (kind 32) showing picture 1 at `position` (0 screen
// centre, 1 the chara, 3 a screen cell, 4 a stage cell) with every place
// number `place`, for `tenths` tenths of a second, waiting for it or not.
cFlowCmd& AddFarPicture(cFlow& flow, int position, int place, int tenths, int wait, int screenFixed) {
  cFlowCmd& c = flow.m_vecCmd.emplace_back();
  c.m_byKind = 32;
  c.Validate();
  c.m_vecParam[0] = 1;
  c.m_vecParam[1] = position;
  for (size_t i = 2; i <= 5; ++i) c.m_vecParam[i] = place;
  c.m_vecParam[7] = 100;     // percent
  c.m_vecParam[8] = 2;       // for a time
  c.m_vecParam[9] = tenths;
  c.m_vecParam[10] = wait;
  c.m_vecParam[11] = screenFixed;
  return c;
}

TEST(FarNumbersPlay, AStageOfFarNumbersPlaysToItsLastFrame) {
  t4test::TempFolder dir;
  ASSERT_TRUE(WriteProject(dir.path()));
  // Saving checks references against this process's database.
  const cDatabase saved = g_Database;
  g_Database.SetDefault();
  g_Database.m_vecAnimeSet.resize(2);
  g_Database.m_vecPicture.resize(2);

  std::vector<cPictureData> pictures(2);
  pictures[1].m_strFile = "bmp\\Item.bmp";
  ASSERT_TRUE(SaveRecordListFile(dir / "data/database/Picture.dat", pictures));
  // Animation set 1: frames lasting the longest and the most negative time.
  std::vector<cAnimeSetData> sets(2);
  for (int32_t tenths : {INT32_MAX, INT32_MIN}) {
    cAnimeData& anime = sets[1].m_vecAnime.emplace_back();
    for (int k = 0; k < 2; ++k) {
      cAnimeFrameData& f = anime.m_vecFrame.emplace_back();
      f.m_nGraphic = k;
      f.m_nTime = tenths;
    }
  }
  ASSERT_TRUE(SaveRecordListFile(dir / "data/database/AnimeSet.dat", sets));

  cStageData stage = MakeTestStage(40, 15, "Stage1");
  for (int x = 0; x < 40; ++x) PlaceBlock(stage, x, 14);
  // A hit lets the charas alone for "fewer than no" frames.
  stage.m_nHeroHitCooldown = stage.m_nCharaHitCooldown = INT_MIN;
  // Flying charas' block boxes of "fewer than no" pixels.
  stage.m_nCharaBlockFlyW = stage.m_nCharaBlockFlyH = INT_MIN;
  cCharaData& hero = PlaceHero(stage, 5, 13);
  hero.m_nMaxHp = 1000000;
  hero.m_byFaction = 0;  // against the charas' faction 1
  {
    cFlow& flow = t4test::AddFlow(hero, 0);
    t4test::AddGameWait(flow, INT_MIN);
    AddFarPicture(flow, 1, INT_MAX, 10, 0, 0);
    AddFarPicture(flow, 3, INT_MIN, 10, 0, 1);
    AddFarPicture(flow, 4, INT_MAX, 10, 0, 0);
    AddFarPicture(flow, 0, 1, INT_MIN, 1, 0);
    t4test::AddWaitTenths(flow, 5);
  }
  // Touching the hero, animated by set 1, sensing (and showing) areas of
  // the farthest reach.
  cCharaData& enemy = PlaceChara(stage, 5, 13, 2);
  enemy.m_nBodyPower = 1;
  enemy.m_sAnimeSet = 1;
  for (int area : {0, 6}) {
    cFlow& flow = t4test::AddFlow(enemy, 0);
    cCond& far = flow.m_vecCond.emplace_back(t4test::DistanceArea(1, area));
    far.m_nConst = INT_MAX;
    t4test::AddWaitTenths(flow, 1);
  }
  PlaceChara(stage, 20, 5, 2).m_byFlight = kFlightBlocked;
  const bool written = WriteStage(dir / "data/stg4/Stage1.stg4_778", stage);
  g_Database = saved;
  ASSERT_TRUE(written);

  const t4test::RunResult r = t4test::RunPlayer({"--headless", "--frames", std::to_string(kFrames), "--state-log",
                                                 "state.jsonl", "--test-play", "data\\stg4\\Stage1.stg4"},
                                                dir.path(), std::chrono::seconds(120));
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(dir / "state.jsonl");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().frame, kFrames);
  EXPECT_EQ(lines.back().state, 2);  // still in play
  // The enemy's touches went on hurting the hero once each cooldown ended.
  const long life = t4test::StateLogInt(lines.back().rest, "life");
  EXPECT_GT(life, 0);
  EXPECT_LT(life, 1000000);
}

}  // namespace
}  // namespace far_numbers_play_test
