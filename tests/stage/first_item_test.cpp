// The first item a stage builds is an item like every other, through the
// real program run headless: taken, a first placed item that clears the
// stage clears it; a chara carrying the first item gives it to the hero when
// it dies. (Items are numbered from 1; number 0 is refused as no item.)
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

using t4test::PlayLine;
using t4test::StateLogInt;

class FirstItem : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }

  // 20 x 15 cells, a floor along row 14, the hero at (1, 13) facing right,
  // of faction 0.
  static cStageData FloorStage() {
    cStageData stage = MakeTestStage(20, 15, "Stage1");
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
    cCharaData& hero = PlaceHero(stage, 1, 13);
    hero.m_byFacing = 1;
    hero.m_byFaction = 0;
    hero.m_nMaxHp = 10;
    return stage;
  }
  static cFlowCmd& AddItemCommand(cItemData& item, int kind) {
    cFlowCmd& c = item.m_vecCmd.emplace_back();
    c.m_byCategory = 1;
    c.m_byKind = static_cast<BYTE>(kind);
    return c;
  }
  // The item's list counts in common variable 1.
  static void CountInCommon1(cItemData& item) { AddItemCommand(item, kItemCmdRunCode).m_strText = "C1 = C1 + 1"; }

  // Test play of the stage for `frames` frames; the state log.
  std::vector<PlayLine> Play(cStageData& stage, int frames, const std::string& input = "") {
    EXPECT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage));
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--state-log", "state.jsonl",
                                     "--test-play"};
    if (!input.empty()) {
      EXPECT_TRUE(t4test::WriteFile(dir / "input.txt", input));
      args.insert(args.end(), {"--input", "input.txt"});
    }
    args.push_back("data\\stg4\\Stage1.stg4");
    const t4test::RunResult r = t4test::RunPlayer(args, dir.path(), std::chrono::seconds(120));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return t4test::ReadPlayLines(dir / "state.jsonl");
  }

  t4test::TempFolder dir;
};

// Number of items on the stage in a state-log line.
size_t ItemsIn(const PlayLine& l) {
  const size_t at = l.rest.find("\"items\":[");
  const size_t end = l.rest.find(']', at);
  if (at == std::string::npos || end == std::string::npos) return 0;
  size_t n = 0;
  for (size_t i = at; i < end; ++i) n += l.rest[i] == '{' ? 1 : 0;
  return n;
}

// The stage's only item, and so the first one built, lies where the hero
// stands and clears the stage: the first sub-step of play takes it and the
// results follow.
TEST_F(FirstItem, AFirstPlacedItemThatClearsTheStageClearsItWhenTaken) {
  cStageData stage = FloorStage();
  cItemData& goal = PlaceItem(stage, 1, 13, 2);
  cFlowCmd& clear = AddItemCommand(goal, kItemCmdStageClear);
  clear.m_vecParam.assign(9, 0);
  clear.m_vecParam[0] = 3;
  const std::vector<PlayLine> lines = Play(stage, 120);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(ItemsIn(lines.front()), 1u);
  long cleared = -1;
  for (const PlayLine& l : lines)
    if (l.state == 4) {
      cleared = l.frame;
      break;
    }
  ASSERT_GT(cleared, 0) << "the goal was taken without clearing the stage";
  EXPECT_EQ(ItemsIn(lines.back()), 0u);
  // Cleared in the frame it was taken: the first play frame.
  for (const PlayLine& l : lines) {
    if (l.frame >= cleared) break;
    EXPECT_EQ(ItemsIn(l), 1u) << "frame " << l.frame;
  }
}

// Two placed items where the hero stands, each counting in common
// variable 1: both count, the first as well.
TEST_F(FirstItem, EveryPlacedItemTakenRunsItsListTheFirstIncluded) {
  cStageData stage = FloorStage();
  CountInCommon1(PlaceItem(stage, 1, 13, 3));
  CountInCommon1(PlaceItem(stage, 1, 13, 3));
  const std::vector<PlayLine> lines = Play(stage, 60);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ItemsIn(lines.back()), 0u);
  EXPECT_EQ(StateLogInt(lines.back().rest, "1"), 2) << lines.back().rest;
}

// A chara carrying the first item (entry 0 of the placed items, built
// before any placed one) stands in the way of the hero's shots; its death
// gives the hero that item, whose list counts in common variable 1. The
// second item lies far off and is never taken.
TEST_F(FirstItem, ACharaCarryingTheFirstItemDropsItOnItsDeath) {
  cStageData stage = FloorStage();
  CountInCommon1(PlaceItem(stage, 0, 0, 3));
  CountInCommon1(PlaceItem(stage, 18, 13, 3));
  cCharaData& carrier = PlaceChara(stage, 5, 13, 2);
  carrier.m_byFaction = 1;
  carrier.m_nMaxHp = 1;
  carrier.m_nCarryItem = 0;
  cFlow& fire = t4test::AddFlow(stage.m_vecChara[0], 0, {t4test::KeyHeld({t4test::kKeyButton2})});
  t4test::AddShotAhead(fire, 1, 100, 20, 1);
  const std::vector<PlayLine> lines = Play(stage, 160, "20 X\n");
  ASSERT_FALSE(lines.empty());
  // Only the far item lies on the stage: the carried one is not placed.
  ASSERT_EQ(ItemsIn(lines.front()), 1u);
  ASSERT_EQ(StateLogInt(lines.front().rest, "1"), -1) << lines.front().rest;
  const PlayLine& last = lines.back();
  EXPECT_NE(last.rest.find("\"charas\":[]"), std::string::npos) << "the carrier did not die: " << last.rest;
  EXPECT_EQ(StateLogInt(last.rest, "1"), 1) << last.rest;
  EXPECT_EQ(ItemsIn(last), 1u);
}

}  // namespace
