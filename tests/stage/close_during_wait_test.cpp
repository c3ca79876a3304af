// A close that comes while a flow's message holds the game (the wait runs
// on thPause) only marks the play scene to quit; the play state asks for
// the close again on its next frame. When the flow goes on to clear the
// stage right after the wait, no play frame follows: the results, and any
// state after them, ask for the close as well, so the program ends.
#include <gtest/gtest.h>

#include <string>

#include "records/kinds.h"
#include "records/stage_data.h"
#include "support/headless_runner.h"
#include "support/replay_runs.h"
#include "support/temp_folder.h"
#include "writers/flow_writer.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

namespace {

TEST(CloseDuringWait, EndsTheProgramThoughTheFlowClearsTheStageAfterTheWait) {
  t4test::TempFolder dir;
  ASSERT_TRUE(WriteProject(dir.path()));
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
  PlaceHero(stage, 1, 13);
  // A message that waits for button 1, then the clear.
  cFlow& flow = t4test::AddFlow(PlaceChara(stage, 5, 13), 0);
  cFlowCmd& message = t4test::AddTimedMessage(flow, "wait", 0, 0);
  message.m_vecParam[6] = 0;  // until the key
  message.m_vecParam[8] = 1;  // holding the game
  t4test::AddStageClear(flow, 3).m_vecParam.resize(9, 0);
  ASSERT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage));

  // Play starts at frame 11 and the message at once; the run's last frame,
  // 40, comes while it waits.
  const t4test::RunResult r = t4test::RunPlayer(
      {"--headless", "--frames", "40", "--state-log", "state.jsonl", "--test-play", "data\\stg4\\Stage1.stg4"},
      dir.path(), std::chrono::seconds(10));
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(dir / "state.jsonl");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().frame, 40);
}

}  // namespace
