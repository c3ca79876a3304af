// A running stage for the object tests: the stage record's physics (hit
// level and gravity), a play scene with its two axes over a stage of the
// given size, and an empty block map into which single blocks can be put.
// Everything it sets is put back when it goes.
#pragma once
#include <iterator>
#include <vector>

#include "flow/flow_state.h"
#include "objects/chara_base.h"
#include "records/cond_list.h"
#include "records/flow_records.h"
#include "records/kinds.h"
#include "records/stage_data.h"
#include "stage/block_cell.h"
#include "stage/game_scene.h"

namespace t4test {

class StageFixture {
 public:
  // A stage of width x height cells at hit level `level` (its sub-steps N)
  // and gravity setting `gravity` (pixels per frame per frame).
  StageFixture(int width = 40, int height = 20, int level = 1, double gravity = 1.0)
      : savedStage_(g_Stage), savedScene_(g_pGameScene) {
    g_Stage.m_nWidth = width;
    g_Stage.m_nHeight = height;
    g_Stage.m_nPixelWidth = width * 32;
    g_Stage.m_nPixelHeight = height * 32;
    g_Stage.m_dGravity = gravity;
    g_Stage.SetHitLevel(level);
    // A plain stage: no automatic scrolling, no scroll limits; the axes as
    // the stage set-up makes them, the view at the stage's top-left.
    g_Stage.m_nScrollModeX = g_Stage.m_nScrollModeY = 0;
    g_Stage.m_bScrollLimitLeft = g_Stage.m_bScrollLimitRight = 0;
    g_Stage.m_bScrollLimitTop = g_Stage.m_bScrollLimitBottom = 0;
    scene_.SetUpAxes();
    scene_.m_ScrollX.m_dPos = scene_.m_ScrollY.m_dPos = 320.0;
    g_pGameScene = &scene_;
    g_vecBlockMap.clear();
    cBlockCell empty;
    empty.m_sGraphic = 0;
    empty.m_byHitKind = kBlockHitNone;
    empty.m_bSummonProof = 0;
    g_vecBlockMap.assign(static_cast<size_t>(height + 20) << scene_.m_ScrollX.m_nRowShift, empty);
  }
  ~StageFixture() {
    // A message a test left showing would keep its surface, tracked as in
    // video memory, for the rest of the process.
    scene_.ClearMessages();
    g_vecBlockMap.clear();
    g_pGameScene = savedScene_;
    g_Stage = savedStage_;
  }
  StageFixture(const StageFixture&) = delete;
  StageFixture& operator=(const StageFixture&) = delete;

  cGameScene& Scene() { return scene_; }
  // The block-map cell of map cell (cx, cy) (stage cell + 10).
  cBlockCell& Cell(int cx, int cy) {
    return g_vecBlockMap[static_cast<size_t>(cx + (cy << scene_.m_ScrollX.m_nRowShift))];
  }
  // Puts a block of hit kind `hit` at map cell (cx, cy).
  cBlockCell& SetBlock(int cx, int cy, int hit = kBlockHitSolid) {
    cBlockCell& c = Cell(cx, cy);
    c.m_sGraphic = 1;
    c.m_byHitKind = static_cast<BYTE>(hit);
    return c;
  }

 private:
  cStageData savedStage_;
  cGameScene* savedScene_;
  cGameScene scene_;
};

// The numbers GetRandom(0, 32767) gives after plat::SeedRand(1): the
// runtime generator's first draws.
inline constexpr int kFirstDraws[] = {41, 18467, 6334, 26500};

// Gives the chara one flow (a wait of a second) for each trigger from
// `first` to `last`, so that the triggers raised on it can be read back. The
// flows of the triggers in `order` start only in that order: the k-th of
// them holds a status condition that draws a random number and holds only
// when it is the k-th draw after plat::SeedRand(1) (kFirstDraws, kept in
// chara variable k + 1). A trigger raised out of its place draws another
// number and its flow stays still; the flows of the other triggers start on
// any raise and draw nothing.
inline void AddOrderedTriggerFlows(cCharaBase& c, int first, int last, const std::vector<int>& order) {
  for (int trigger = first; trigger <= last; ++trigger) {
    cFlow& f = c.m_Data.m_vecFlow.emplace_back();
    f.m_byTrigger = static_cast<BYTE>(trigger);
    cFlowCmd& wait = f.m_vecCmd.emplace_back();
    wait.m_byKind = 1;
    wait.m_sTime = 10;
    for (size_t k = 0; k < order.size() && k < std::size(kFirstDraws); ++k) {
      if (order[k] != trigger) continue;
      c.m_vecVar.at(k + 1) = kFirstDraws[k];
      cCond& draw = f.m_vecCond.emplace_back();
      draw.m_byKind = kCondStatus;
      draw.m_byStatus = 0;  // a chara variable of the chara itself
      draw.m_sVarIndex = static_cast<int16_t>(k + 1);
      draw.m_byRightSource = 1;  // a random operand
      draw.m_nRandMin = 0;
      draw.m_nRandMax = 32767;
      draw.m_byRelation = 0;
    }
  }
  c.InsertFlows(c.m_Data.m_vecFlow, 0, -1);
}
inline void AddTriggerFlows(cCharaBase& c, int first, int last) { AddOrderedTriggerFlows(c, first, last, {}); }

// The triggers of the chara's running flows, in flow order.
inline std::vector<int> RunningTriggers(const cCharaBase& c) {
  std::vector<int> running;
  for (const cFlowState& s : c.m_vecFlowState)
    if (s.m_bRunning && s.m_pFlow) running.push_back(s.m_pFlow->m_byTrigger);
  return running;
}

}  // namespace t4test
