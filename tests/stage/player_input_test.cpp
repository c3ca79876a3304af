// The hero plays on the input record of its template's player number. There
// is one record (player 1, number 0): a hero of any other number is a bad
// index, reported once it is looked up, and the game closes in order.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "records/ed_move.h"
#include "records/stage_data.h"
#include "services/input.h"
#include "writers/flow_writer.h"
#include "support/headless_runner.h"
#include "support/temp_folder.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

namespace {

class PlayerInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }

  // A floor stage whose hero, of player number `player`, walks right while
  // the right key is held; played headless with the key held from frame 40,
  // for `frames` frames or, with 0, until the game closes itself.
  void Play(int player, int frames) {
    cStageData stage = MakeTestStage(20, 15, "Stage1");
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
    cCharaData& hero = PlaceHero(stage, 1, 13);
    hero.m_byPlayer = static_cast<BYTE>(player);
    t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyRight})}), kMoveDirRight, 20, 1);
    ASSERT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage));
    ASSERT_TRUE(t4test::WriteFile(dir / "input.txt", "40-100 RIGHT\n"));
    std::vector<std::string> args{"--headless", "--state-log", "state.jsonl", "--input", "input.txt", "--test-play"};
    if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
    args.push_back("data\\stg4\\Stage1.stg4");
    result = t4test::RunPlayer(args, dir.path());
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const std::string& line : t4test::ReadLines(dir / "state.jsonl")) {
      std::smatch m;
      const std::regex x("\"hero\":\\{[^}]*\"x\":(-?[0-9.]+)");
      heroX.push_back(std::regex_search(line, m, x) ? std::stod(m[1]) : -1e9);
    }
    report = t4test::ReadFile(dir / "Report_Game.txt");
  }

  t4test::TempFolder dir;
  t4test::RunResult result;
  std::vector<double> heroX;
  std::string report;
};

TEST_F(PlayerInputTest, PlayerOneWalksOnTheFirstRecord) {
  Play(0, 120);
  ASSERT_EQ(heroX.size(), 120u);
  EXPECT_EQ(report.find("err V["), std::string::npos) << report;
  // Standing until the key, then 2 pixels a frame while it is held
  // (compared by the pixel the position falls in).
  auto px = [&](int frame) { return static_cast<long>(heroX[static_cast<size_t>(frame - 1)]); };
  EXPECT_EQ(px(39), px(1));
  EXPECT_EQ(px(100) - px(70), 2 * 30);
}

TEST_F(PlayerInputTest, AnotherPlayersHeroIsReportedAndTheGameCloses) {
  // No frame limit: only the close that the bad index posts ends the run,
  // whenever the window's loop takes it, and the player then exits in order.
  Play(1, 0);
  // The bad index: 1 of a vector of one input record.
  const std::string line = "err V[1] ( 1 , " + std::to_string(sizeof(cInput)) + " )";
  EXPECT_NE(report.find(line), std::string::npos) << report;
  // The hero never walks on player 1's keys before the close.
  ASSERT_FALSE(heroX.empty());
  for (double x : heroX) EXPECT_EQ(x, heroX[0]);
}

}  // namespace
