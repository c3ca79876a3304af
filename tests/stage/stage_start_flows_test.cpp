// The flows of "ステージ開始前" (trigger 21) run while the stage is set up:
// by default only for charas whose appearance conditions hold; with the
// project's switch 697 for every chara. Seen through a stage-clear command
// in such a flow, which ends the stage before it is played.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "records/kinds.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "writers/flow_writer.h"
#include "support/headless_runner.h"
#include "support/temp_folder.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

namespace {

class StageStartFlows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }

  // Plays a floor stage whose hero stands at cell 1 and a chara at cell
  // `charaX` with a start-of-stage flow that clears the stage (a parallel
  // command, as such flows run only those). The chara appears only within
  // 2 half blocks of the hero. True when the results came.
  bool Cleared(int charaX, int compat697) {
    cSystemData system;
    EXPECT_TRUE(system.LoadFromFile((dir / "data/System.dat").c_str()));
    system.m_bCompat697 = compat697;
    EXPECT_TRUE(system.SaveToFile((dir / "data/System.dat").c_str()));

    cStageData stage = MakeTestStage(40, 15, "Stage1");
    for (int x = 0; x < 40; ++x) PlaceBlock(stage, x, 14);
    PlaceHero(stage, 1, 13);
    cCharaData& c = PlaceChara(stage, charaX, 13);
    c.m_vecCond.push_back(t4test::DistanceArea(0));
    cFlow& start = t4test::AddFlow(c, kTriggerBeforeStage);
    t4test::AddStageClear(start, 3).m_bParallel = 1;
    EXPECT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage));

    const t4test::RunResult r = t4test::RunPlayer(
        {"--headless", "--frames", "90", "--state-log", "state.jsonl", "--test-play", "data\\stg4\\Stage1.stg4"},
        dir.path());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    bool results = false;
    for (const std::string& line : t4test::ReadLines(dir / "state.jsonl"))
      results = results || line.find("\"state\":4") != std::string::npos;
    return results;
  }

  t4test::TempFolder dir;
};

TEST_F(StageStartFlows, RunForCharasThatAppearOrForEveryCharaWithSwitch697) {
  struct Case {
    const char* what;
    int charaX;  // the hero stands at 1
    int compat697;
    bool cleared;
  };
  const Case cases[] = {
      {"beside the hero", 2, 0, true},
      {"far from the hero", 30, 0, false},
      {"beside the hero, switch on", 2, 1, true},
      {"far from the hero, switch on", 30, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Cleared(c.charaX, c.compat697), c.cleared) << c.what;
}

}  // namespace
