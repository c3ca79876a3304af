// A screen colour change stands still in frozen frames, through the real
// program run headless (Direct3D, which lays the tint over every frame): a
// game wait started with the change holds its picture; the change runs
// once play goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "records/kinds.h"
#include "records/stage_data.h"
#include "writers/flow_writer.h"
#include "support/headless_runner.h"
#include "support/temp_folder.h"
#include "writers/project_writer.h"
#include "support/replay_runs.h"
#include "writers/stage_writer.h"

namespace {

class FrozenTint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }
  t4test::TempFolder dir;
};

// A chara's flow waits half a second, turns the screen fully red over a
// second (60 frames), then holds the game for two seconds (120 frames),
// then waits for good. The weight of the picture under the red is
// 255 - k x 100 x 2.55 / 60 (truncated) at frame counter k: 255, 250, 246,
// ..., 0, smaller at every k from 1 to 60, so every frame that moves the
// change on looks unlike the one before it.
TEST_F(FrozenTint, AGameWaitHoldsTheTintAndTheChangeRunsAfterIt) {
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
  PlaceHero(stage, 1, 13);
  cCharaData& director = PlaceChara(stage, 8, 13);
  cFlow& flow = t4test::AddFlow(director, 0);
  t4test::AddWaitTenths(flow, 5);
  t4test::AddCommand(flow, kCmdChangeScreenColor).m_vecParam = {255, 0, 0, 100, 0, 10, 0, 0};
  t4test::AddGameWait(flow, 20);
  t4test::AddWaitTenths(flow, 6000);
  ASSERT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage));

  constexpr int kFrames = 320;
  const t4test::RunResult r = t4test::RunPlayer({"--headless", "--frames", std::to_string(kFrames), "--test-play",
                                                 "--state-log", "state.jsonl", "--frame-hashes", "hashes.txt",
                                                 "data\\stg4\\Stage1.stg4"},
                                                dir.path(), std::chrono::seconds(120));
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(dir / "state.jsonl");
  const std::vector<std::string> hash = t4test::ReadFrameHashes(dir / "hashes.txt");
  ASSERT_EQ(hash.size(), static_cast<size_t>(kFrames) + 1);
  auto at = [&](long f) -> const std::string& { return hash[static_cast<size_t>(f)]; };

  // The wait runs inside one play frame: its frames show that play frame's
  // number, and the last of them is the play frame itself, drawn once the
  // wait is over.
  long first = -1, live = -1;
  for (size_t i = 1; i < lines.size(); ++i) {
    const bool held = lines[i - 1].play >= 1 && lines[i].play == lines[i - 1].play;
    if (held && first < 0) first = lines[i - 1].frame;
    if (held) live = lines[i].frame;
    if (!held && first > 0) break;
  }
  ASSERT_GT(first, 1) << "no game wait";
  EXPECT_EQ(live - first, 120) << "two seconds of frozen frames";
  ASSERT_LE(live + 70, kFrames);

  // Frozen: every frame of the wait shows what its first frame showed (the
  // wait's frames differ from play's only by what the wait itself shows).
  for (long f = first + 1; f < live; ++f) ASSERT_EQ(at(f), at(first)) << "frame " << f;
  // Then the change runs: frame counters 1 to 60 in the next 60 frames,
  // each unlike the one before; after that the full tint stays.
  for (long f = live + 1; f <= live + 60; ++f) EXPECT_NE(at(f), at(f - 1)) << "frame " << f;
  for (long f = live + 61; f <= kFrames; ++f) EXPECT_EQ(at(f), at(live + 60)) << "frame " << f;
}

}  // namespace
