/*
 * Tests a flow's condition list against an optional chara. CheckFlowCondList applies the list for
 * one flow state, CheckCondList combines the conditions by mode, and CheckCond evaluates one
 * condition by its kind.
 */
#include "records/cond_list.h"
#include "records/flow_records.h"
#include "flow/flow_state.h"
#include "flow/status_ops.h"
#include "flow/status_values.h"
#include "objects/chara_base.h"
#include "records/kinds.h"
#include "stage/game_scene.h"

bool cGameScene::CheckFlowCondList(cFlowState& state, cCharaBase* chara) {
  const cFlow* flow = state.m_pFlow;
  if (!flow || flow->m_vecCond.empty()) return true;
  // With the latch set, a list that has passed once stays passed for this state and is not tested
  // again.
  if (flow->m_bCondLatch && state.m_bCondHeld) return true;
  if (!CheckCondList(flow->m_vecCond, flow->m_byCondMode, chara)) return false;
  state.m_bCondHeld = 1;
  return true;
}

// Mode 0 needs every condition, so an empty list passes; mode 1 needs any one, so an empty list
// fails; any other mode fails.
bool cGameScene::CheckCondList(const std::vector<cCond>& conds, int mode, cCharaBase* chara) {
  if (mode == 0) {
    for (const cCond& c : conds)
      if (!CheckCond(c, chara)) return false;
    return true;
  }
  if (mode == 1) {
    for (const cCond& c : conds)
      if (CheckCond(c, chara)) return true;
    return false;
  }
  return false;
}

bool cGameScene::CheckCond(const cCond& c, cCharaBase* chara) {
  switch (c.m_byKind) {
    case kCondCommonVar: return CompareValue(VariableRef(0, c.m_sVarIndex), c.m_nConst, c.m_byRelation);
    case kCondStageVar: return CompareValue(VariableRef(1, c.m_sVarIndex), c.m_nConst, c.m_byRelation);
    // The kinds that read a chara fail when none is given.
    case kCondCharaVar: return chara && CompareValue(ReadStatus(*chara, kStatusVar, c.m_sVarIndex), c.m_nConst, c.m_byRelation);
    case kCondStatus: return TestStatusCond(c, chara);
    case kCondStatus2: return chara && chara->TestVariableCondition(c);
    case kCondStatus3: return chara && chara->TestLinkCondition(c);
    case kCondDistance: return chara && chara->TestPositionCondition(c);
    default: return false;
  }
}
