// The command tables: one row per kind in kind order, named as authors see
// the commands, and executors that run on the context they are handed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/cmd_dispatch.h"
#include "flow/cmd_param_table.h"
#include "records/flow_records.h"
#include "flow/flow_state.h"
#include "records/flow_words.h"
#include "objects/chara_base.h"
#include "objects/chara_flows.h"
#include "records/anime_data.h"
#include "records/database.h"
#include "stage/game_scene.h"

namespace {

// Every row of both tables must sit at the index equal to its kind and carry a run function. Its
// name must not be used by another row of the same table, and it must equal the name at the same
// index of the separate name table.
TEST(CmdTables, EachRowSitsAtItsKindUnderAUniqueName) {
  std::set<std::string> chara, item;
  for (int k = 0; k < kCharaCmdKinds; ++k) {
    EXPECT_EQ(g_CharaCmdTable[k].m_eKind, k);
    EXPECT_NE(g_CharaCmdTable[k].m_pRun, nullptr) << "kind " << k;
    EXPECT_TRUE(chara.insert(g_CharaCmdTable[k].m_szName).second) << "kind " << k;
    EXPECT_STREQ(g_CharaCmdTable[k].m_szName, g_CharaCmdName[k].m_szName) << "kind " << k;
  }
  for (int k = 0; k < kItemCmdKinds; ++k) {
    EXPECT_EQ(g_ItemCmdTable[k].m_eKind, k);
    EXPECT_NE(g_ItemCmdTable[k].m_pRun, nullptr) << "item kind " << k;
    EXPECT_TRUE(item.insert(g_ItemCmdTable[k].m_szName).second) << "item kind " << k;
    EXPECT_STREQ(g_ItemCmdTable[k].m_szName, g_ItemCmdName[k].m_szName) << "item kind " << k;
    // From the stage clear on, an item command is its chara twin.
    if (k >= kItemCmdStageClear) {
      // The twin is the chara row kItemKindOffset kinds further on.
      EXPECT_STREQ(g_ItemCmdTable[k].m_szName, g_CharaCmdTable[k + kItemKindOffset].m_szName) << "item kind " << k;
    }
  }
}

TEST(CmdTables, CommandsAreNamedByCategoryAndKind) {
  const struct {
    int category, kind;
    const char* name;
  } cases[] = {
      {0, kCmdStraightMove, "直線移動"}, {0, kCmdJump, "ジャンプ"},
      {0, kCmdMessage, "メッセージ"},    {0, kCmdArrange, "アレンジ"},
      {0, kCmdLoop, "ループ"},           {1, kItemCmdFlowChange, "フローの変更"},
      {1, kItemCmdStageClear, "ステージクリア"}, {1, kItemCmdPlayBgm, "BGMの再生"},
      // Outside the tables: no name.
      {0, 40, ""}, {1, 25, ""}, {0, -1, ""}, {2, 0, ""},
  };
  // Category 0 takes chara kinds and category 1 item kinds. A kind past a table, a negative kind
  // or an unknown category yields the empty string.
  for (const auto& c : cases)
    EXPECT_STREQ(CmdKindName(c.category, c.kind), c.name) << c.category << "/" << c.kind;
}

TEST(CmdTables, TheSetUpColumnPrecomputesMovesAndTheJumpOnly) {
  const struct {
    int kind;
    CmdSetupFn setup;
  } withSetup[] = {
      {kCmdStraightMove, SetupMoveCmd},   {kCmdGroundTurnMove, SetupMoveCmd},
      {kCmdCircleMove, SetupCircleMoveCmd}, {kCmdChargeMove, SetupMoveCmd},
      {kCmdHomingMove, SetupHomingMoveCmd}, {kCmdAvoidOffscreenMove, SetupMoveCmd},
      {kCmdJump, SetupJumpCmd},
  };
  // For each chara kind, the expected set-up is the one listed in withSetup, or null when the kind
  // is not listed. Both the table's set-up column and g_CmdSetupTable must agree with it.
  for (int k = 0; k < kCharaCmdKinds; ++k) {
    CmdSetupFn expected = nullptr;
    for (const auto& w : withSetup)
      if (w.kind == k) expected = w.setup;
    EXPECT_EQ(g_CharaCmdTable[k].m_pSetup, expected) << "kind " << k;
    EXPECT_EQ(g_CmdSetupTable[k], expected) << "kind " << k;
  }
}

TEST(CmdTables, ParametersAndTheirAccessComeTogether) {
  // Ground-turn, circle and off-screen moves take changes that reach no
  // field: access without a parameter list. Every list has its access.
  for (int k = 0; k < kCharaCmdKinds; ++k) {
    const CHARACMDROW& row = g_CharaCmdTable[k];
    // A parameter list never comes without an access function.
    if (row.m_pParams) { EXPECT_NE(row.m_pAccess, nullptr) << "kind " << k; }
    const bool accessOnly = k == kCmdGroundTurnMove || k == kCmdCircleMove || k == kCmdAvoidOffscreenMove;
    // Among rows without parameters, only the three kinds named above have an access function.
    if (!row.m_pParams) { EXPECT_EQ(row.m_pAccess != nullptr, accessOnly) << "kind " << k; }
  }
  // The shot command's list holds 29 parameters, and the first of them has the name shown.
  EXPECT_EQ(g_CharaCmdTable[kCmdShot].m_pParams->m_nCount, 29);
  EXPECT_STREQ(g_CharaCmdTable[kCmdShot].m_pParams->m_pRows[0].m_szName, "グラフィック");
  // Straight and charge moves share one parameter list, compared by pointer.
  EXPECT_EQ(g_CharaCmdTable[kCmdStraightMove].m_pParams, g_CharaCmdTable[kCmdChargeMove].m_pParams);
}

// Executors run on the context they are given: no stage is played and no
// current chara, flow or command of a scene is set here.
class CmdContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No scene may exist, so the executors can draw only on the context passed to them.
    ASSERT_EQ(g_pGameScene, nullptr);
    // The pattern table is global. It is saved here and restored in TearDown because the anime
    // test rebuilds it.
    savedPatterns_ = g_AnimePatternTable;
    chara_.Reset(nullptr, 0, 0, 0, 0);
  }
  void TearDown() override { g_AnimePatternTable = savedPatterns_; }

  // Builds a command of the given category and kind, with its parameters in the order given.
  static cFlowCmd Cmd(int category, int kind, std::initializer_list<int> params) {
    cFlowCmd c;
    c.m_byCategory = static_cast<BYTE>(category);
    c.m_byKind = static_cast<BYTE>(kind);
    c.m_vecParam = params;
    return c;
  }

  cCharaBase chara_;
  cPatternTable savedPatterns_;
};

TEST_F(CmdContextTest, AnArrangeRecordsItsChangeOnTheFlowOfItsContext) {
  cFlowState flow, other;
  // As the checks below read them back, the parameters are the kind of change, the parameter, the
  // operation, the source and the variable index.
  cFlowCmd arrange = Cmd(0, kCmdArrange, {kCmdChangeGraphic, 1, 2, 0, 7});
  cCmdState state;
  state.m_pCmd = &arrange;
  // The change goes onto the flow in the context, and the run returns 0.
  EXPECT_EQ(RunCmd(CmdContext{nullptr, &chara_, &flow, &state, &arrange}), 0);
  ASSERT_EQ(flow.m_lstArrange.size(), 1u);
  // other is never passed to the run, so its list must stay empty.
  EXPECT_TRUE(other.m_lstArrange.empty());
  const ARRANGEENTRY& e = flow.m_lstArrange.front();
  EXPECT_EQ(e.nKind, kCmdChangeGraphic);
  EXPECT_EQ(e.nParam, 1);
  EXPECT_EQ(e.nOp, 2);
  EXPECT_EQ(e.nSource, 0);
  EXPECT_EQ(e.nVarIndex, 7);
}

TEST_F(CmdContextTest, AnAnimeBelongsToTheFlowOfItsContextAndAnItemsToNone) {
  cDatabase db;
  // Anime 0 stays empty and anime 1 gets one frame of graphic 3 lasting 1. The global pattern
  // table is then built from this database.
  db.m_vecAnime.assign(2, cAnimeData());
  db.m_vecAnime[1].m_vecFrame.assign(1, cAnimeFrameData());
  db.m_vecAnime[1].m_vecFrame[0].m_nGraphic = 3;
  db.m_vecAnime[1].m_vecFrame[0].m_nTime = 1;
  BuildAnimePatternTable(g_AnimePatternTable, db);

  cFlowState flow;
  flow.m_nId = 7;
  cFlowCmd anime = Cmd(0, kCmdRunAnime, {1});
  cCmdState state;
  state.m_pCmd = &anime;
  // An anime started by a chara command is tagged with the id of the context's flow, 7.
  RunCmd(CmdContext{nullptr, &chara_, &flow, &state, &anime});
  ASSERT_EQ(chara_.m_lstAnime.size(), 1u);
  EXPECT_EQ(chara_.m_lstAnime.front().nFlowId, 7);

  cFlowCmd item = Cmd(1, kItemCmdRunAnime, {1});
  // An item command runs with no flow and no run state in its context, and its anime is tagged −1.
  // That new entry is found at the front, so entries are added at the front of the list.
  EXPECT_EQ(RunItemCmd(CmdContext{nullptr, &chara_, nullptr, nullptr, &item}), 0);
  ASSERT_EQ(chara_.m_lstAnime.size(), 2u);
  EXPECT_EQ(chara_.m_lstAnime.front().nFlowId, -1);
}

TEST_F(CmdContextTest, WaitsLoopsAndUnknownKindsDoNothing) {
  const struct {
    int category, kind;
  } cases[] = {{0, kCmdNone}, {0, kCmdWait}, {0, kCmdLoop}, {0, 200}, {1, kItemCmdNone}, {1, kItemCmdLoop}, {1, 200}};
  for (const auto& c : cases) {
    cFlowCmd cmd = Cmd(c.category, c.kind, {});
    cCmdState state;
    state.m_pCmd = &cmd;
    // Only chara commands get a run state; item commands run without one.
    const CmdContext ctx{nullptr, &chara_, nullptr, c.category == 0 ? &state : nullptr, &cmd};
    EXPECT_EQ(c.category == 0 ? RunCmd(ctx) : RunItemCmd(ctx), 0) << c.category << "/" << c.kind;
    EXPECT_TRUE(chara_.m_lstAnime.empty());
  }
}

}  // namespace
