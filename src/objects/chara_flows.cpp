// The flows of a chara: inserting them with their run states, loop
// expansion, the command set-up, the animations commands play and the
// removal of flows.
#include "objects/chara_flows.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "records/flow_records.h"
#include "objects/chara_base.h"
#include "platform/messages.h"
#include "platform/numeric.h"
#include "records/kinds.h"
#include "records/database.h"
#include "services/checked.h"
#include "services/log.h"
#include "stage/game_scene.h"

using plat::TruncToInt;

namespace {

// Values of a command's m_byCategory: a loop may be either a chara command or an item command, but
// only chara commands get a set-up function in SetUpCmdState.
constexpr int kChara = 0, kItem = 1;

// A command is a loop only when its kind is the loop kind of its own category; the same kind
// number under the other category is a different command.
bool IsLoop(const cFlowCmd& c) {
  return (c.m_byCategory == kChara && c.m_byKind == kCmdLoop) ||
         (c.m_byCategory == kItem && c.m_byKind == kItemCmdLoop);
}

// Declared ahead because CmdBytes and ListBytes call each other to count flows nested inside a
// command.
size_t ListBytes(const cCheckedVector<cFlowCmd>& list, size_t from, size_t to);

// The memory one command record takes with everything it owns: its settings
// objects, parameters, text and the flows of a flow change.
size_t CmdBytes(const cFlowCmd& c) {
  // Sizes are taken from size(), not capacity, and parameters count as 32-bit each, so this
  // estimates owned bytes without container slack or allocator overhead.
  size_t bytes = sizeof(cFlowCmd) + c.m_strText.size() + c.m_vecParam.size() * sizeof(int32_t);
  if (c.m_pEdMove) bytes += sizeof(cEdMove);
  if (c.m_pEdShot) bytes += sizeof(cEdShot);
  if (c.m_pCondList) bytes += sizeof(cCondList) + c.m_pCondList->m_vecCond.size() * sizeof(cCond);
  // Each nested flow's commands are counted through ListBytes, so nesting at any depth adds up.
  for (const cFlow& f : c.m_vecFlow) bytes += sizeof(cFlow) + ListBytes(f.m_vecCmd, 0, f.m_vecCmd.size());
  return bytes;
}

// Sums commands in [from, to); an empty range gives 0, and the caller keeps `to` within the list.
size_t ListBytes(const cCheckedVector<cFlowCmd>& list, size_t from, size_t to) {
  size_t bytes = 0;
  for (size_t i = from; i < to; ++i) bytes += CmdBytes(list[i]);
  return bytes;
}

void ReportSetupOutOfMemory() {
  ErrorBox("メモリ不足により、ステージの初期設定に失敗しました！");
  // The close is posted rather than done here, so the caller still returns normally and must
  // unwind its own set-up.
  plat::PostMessage(plat::MainWindowHandle(), WM_CLOSE, 0, 0);
}

// Frames an animation plays before its held pose: the frame times up to
// the first locked frame (all of them when none is locked).
int FramesBeforePose(int16_t animeId) {
  const cAnimeData& anime = g_Database.m_vecAnime.At(animeId);
  long long tenths = 0;
  for (const cAnimeFrameData& f : anime.m_vecFrame) {
    // The locked frame itself is not counted: the walk stops before adding its time.
    if (f.m_nLock) break;
    tenths += f.m_nTime;
  }
  // Widened to long long before scaling, then held to 0..INT32_MAX; e.g. frames of 5, 5 and 10
  // before a locked one give 20*6 = 120.
  return static_cast<int>(std::clamp<long long>(tenths * 6, 0, INT32_MAX));
}

void BuildSchedule(cFlowState& state) {
  // n is the same factor SetUpCmdState applies to m_nDuration, so g below is in the same units as
  // the command durations.
  const int n = StageSubSteps();
  state.m_vecAnimeSchedule.clear();
  long long start = 0;
  const int count = state.m_vecCmdState.Size();
  for (int k = 0; k < count; ++k) {
    const cCmdState& cs = state.m_vecCmdState[static_cast<size_t>(k)];
    const cFlowCmd& cmd = *cs.m_pCmd;
    const cEdMove* move = cmd.m_pEdMove.get();
    // A move command plays its animation only when its move settings ask to keep it.
    if (cmd.m_sAnime != 0 && (!move || move->m_bKeepAnime)) {
      const int f = FramesBeforePose(cmd.m_sAnime);
      const long long g = static_cast<long long>(f) * n;
      ANIMESCHEDULE e;
      e.sAnime = cmd.m_sAnime;
      e.sHoldFrames = static_cast<int16_t>(std::clamp(cmd.m_sTime * 6, -32768, 32767));
      // Jump and sword commands do not stretch their locked pose; ApplyFlowAnimations reads this
      // flag.
      e.bHold = cmd.m_byKind == kCmdJump || cmd.m_byKind == kCmdSword ? 0 : 1;
      long long remainder = g;
      bool placed = false;
      // Walks back through earlier commands until they cover g, so the animation can start g
      // before this command and reach its pose as the command begins; e.g. g=120 with two earlier
      // durations of 50 and 80 leaves -10, placed, and nStart = 130-120 = 10.
      for (int j = k - 1; j >= 0; --j) {
        const cCmdState& before = state.m_vecCmdState[static_cast<size_t>(j)];
        // Parallel commands do not move later start times (see the end of the outer loop), so they
        // cannot make room either.
        if (before.m_pCmd->m_bParallel) continue;
        remainder -= before.m_nDuration;
        if (remainder < 1) {
          placed = true;
          break;
        }
      }
      if (placed) {
        e.nStart = static_cast<int>(start - g);
        e.sSkip = 0;
        e.sLength = static_cast<int16_t>(std::min(f, 32767));
      } else {
        // The commands before it are too short: it starts with the flow and
        // leaves out its beginning.
        const long long skip = std::min<long long>(f, remainder / n);
        e.nStart = 0;
        e.sSkip = static_cast<int16_t>(std::clamp<long long>(skip, 0, 32767));
        e.sLength = static_cast<int16_t>(std::clamp<long long>(f - skip, 0, 32767));
      }
      state.m_vecAnimeSchedule.push_back(e);
    }
    // A parallel command runs alongside the next one, so only non-parallel durations move the
    // start of later commands.
    if (!cmd.m_bParallel) start += cs.m_nDuration;
  }
}

// Fills a command's run state, then hands it to the per-kind set-up, which runs last so it can
// read or override m_nDuration and m_dSpeed.
void SetUpCmdState(cCmdState& cs, cFlowCmd& cmd, cCharaBase& chara) {
  const int n = StageSubSteps();
  const int clone = chara.m_nCloneValue;
  cs.m_pCmd = &cmd;
  // E.g. m_sTime 10, m_sTimePerClone 2, clone 3 and n 4 give (6+10)*4*6 = 384, computed in long
  // long and clamped to int.
  const long long d = (static_cast<long long>(cmd.m_sTimePerClone) * clone + cmd.m_sTime) * n * 6;
  cs.m_nDuration = static_cast<int>(std::clamp<long long>(d, INT32_MIN, INT32_MAX));
  if (const cEdMove* move = cmd.m_pEdMove.get()) {
    // Speed per sub-step: speed 20 with n 4 gives 20*0.1/4 = 0.5.
    cs.m_dSpeed = (static_cast<double>(move->m_sSpeedPerClone) * clone + move->m_sSpeed) * 0.1 / n;
    if (move->m_bInertia) cs.m_dSpeed2 = move->m_sMaxSpeed * 0.1 / n;
    cs.m_byDir = move->m_byDirection;
  }
  // Only chara commands use the table; kinds past its end and null entries get no set-up.
  if (cmd.m_byCategory == kChara && cmd.m_byKind < kCmdSetupKinds && g_CmdSetupTable[cmd.m_byKind])
    g_CmdSetupTable[cmd.m_byKind](cs, chara);
}

}  // namespace


// Parameter 0 is the repeat count and parameter 1 the number of following commands repeated, cut
// to the commands that exist after the loop.
int ExpandOneRepeatCommand(cCheckedVector<cFlowCmd>& list) {
  auto it = std::find_if(list.begin(), list.end(), IsLoop);
  if (it == list.end()) return 0;
  const size_t at = static_cast<size_t>(it - list.begin());
  const int times = it->m_vecParam.At(0);
  long long length = it->m_vecParam.At(1);
  const long long after = static_cast<long long>(list.size() - at - 1);
  // E.g. [A, L(3,2), B, C, D] becomes A, B, C, B, C, B, C, D.
  length = std::min(length, after);
  if (length > 0 && times > 1) {
    const long long added = (static_cast<long long>(times) - 1) * length;
    const size_t listBytes = ListBytes(list, 0, list.size());
    const size_t blockBytes = ListBytes(list, at + 1, at + 1 + static_cast<size_t>(length));
    // Loops expand without a limit on their count; only a list whose command
    // records would pass the set-up bound is refused. A boss repeating a
    // 30-shot pattern 9,999 times takes some hundred megabytes.
    if (listBytes > kMaxSetupBytes ||
        static_cast<size_t>(times - 1) > (kMaxSetupBytes - listBytes) / std::max<size_t>(blockBytes, 1))
      return -1;
    // The new list is built apart and moved in only on success, so a failed allocation leaves the
    // list as it was.
    try {
      // The list before the loop, the block `times` times, then the rest;
      // the loop command itself is left out.
      cCheckedVector<cFlowCmd> out;
      // One slot less because the loop command is dropped: 5 + 4 - 1 = 8 in the example above.
      out.reserve(list.size() + static_cast<size_t>(added) - 1);
      const auto blockBegin = list.begin() + static_cast<long>(at) + 1;
      const auto blockEnd = blockBegin + static_cast<long>(length);
      out.insert(out.end(), list.begin(), list.begin() + static_cast<long>(at));
      for (int t = 0; t < times; ++t) out.insert(out.end(), blockBegin, blockEnd);
      out.insert(out.end(), blockEnd, list.end());
      list = std::move(out);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    return 1;
  }
  // A loop repeating at most once or covering no command is dropped, and its block runs once.
  list.erase(list.begin() + static_cast<long>(at));
  return 1;
}

// Each call removes one loop command; loops copied inside a block are expanded by later passes. On
// failure the passes already made stay applied.
bool ExpandRepeatCommands(cCheckedVector<cFlowCmd>& list) {
  for (;;) {
    const int r = ExpandOneRepeatCommand(list);
    if (r == 0) return true;
    if (r < 0) return false;
  }
}

int cCharaBase::InsertFlows(cCheckedVector<cFlow>& src, int insert, int position) {
  for (cFlow& f : src) {
    // Loops are expanded before anything is inserted, so a failure reports and returns 0 with the
    // chara's flows untouched.
    if (!ExpandRepeatCommands(f.m_vecCmd)) {
      ReportSetupOutOfMemory();
      return 0;
    }
  }
  const int count = src.Size();
  const int old = m_vecFlowState.Size();
  int base = 0;
  // With insert 1 the flows go before a valid position or are appended; any other insert value
  // replaces the run states only and leaves m_Data.m_vecFlow as it is.
  if (insert == 1 && position != -1 && position >= 0 && position < m_Data.m_vecFlow.Size()) {
    m_Data.m_vecFlow.insert(m_Data.m_vecFlow.begin() + position, src.begin(), src.end());
    m_vecFlowState.insert(m_vecFlowState.begin() + position, static_cast<size_t>(count), cFlowState());
    base = position;
  } else if (insert == 1) {
    m_Data.m_vecFlow.insert(m_Data.m_vecFlow.end(), src.begin(), src.end());
    m_vecFlowState.resize(static_cast<size_t>(old + count));
    base = old;
  } else {
    m_vecFlowState.assign(static_cast<size_t>(count), cFlowState());
  }

  for (int j = 0; j < count; ++j) {
    cFlow& flow = src[static_cast<size_t>(j)];
    cFlowState& s = m_vecFlowState[static_cast<size_t>(base + j)];
    s.m_nIndex = base + j;
    s.m_pFlow = &flow;
    // Ids only grow, so the running animations a flow starts can be told apart and removed by id.
    s.m_nId = m_nNextFlowId++;
    s.m_vecKeyTrigger.clear();
    for (cKeyTrigger& k : flow.m_vecKeyTrigger) s.m_vecKeyTrigger.push_back(&k);
    s.m_vecCmdState.assign(flow.m_vecCmd.size(), cCmdState());
    for (size_t k = 0; k < flow.m_vecCmd.size(); ++k) SetUpCmdState(s.m_vecCmdState[k], flow.m_vecCmd[k], *this);
    // Only insertion sets the held state; the replace path keeps the default from cFlowState().
    if (insert == 1) s.m_bKeyHeld = flow.m_bKeyRepeat == 0 ? 1 : 0;
  }
  // Inserting can move or shift the stored flows, and the new states still point into src;
  // relinking repoints every state at m_Data.m_vecFlow. Without it the replace path's states keep
  // pointing into src.
  if (insert == 1) RelinkFlowStates();
  if (count == 0) return 0;
  // Schedules are built after the relink because BuildSchedule reads each command through m_pCmd.
  for (int j = 0; j < count; ++j) BuildSchedule(m_vecFlowState[static_cast<size_t>(base + j)]);
  return count;
}

void RemoveEffectsOfFlow(cCharaBase& chara, int flowId) {
  // Drops every animation of the flow, unlike RemoveFinishedEffectsOfFlow, which pauses those
  // still within their hold.
  chara.m_lstAnime.remove_if([flowId](const RUNNINGANIME& a) { return a.nFlowId == flowId; });
}

void cCharaBase::RemoveFlow(int index) {
  // The index must be valid in both vectors; otherwise it is reported and nothing changes.
  if (index < 0 || index >= m_vecFlowState.Size() || index >= m_Data.m_vecFlow.Size()) {
    ReportBadVectorIndex(index, m_vecFlowState.Size(), static_cast<int>(sizeof(cFlowState)));
    return;
  }
  cFlowState& s = m_vecFlowState[static_cast<size_t>(index)];
  // Stopped before the erase, while the state still points at its flow.
  s.Stop(this);
  RemoveEffectsOfFlow(*this, s.m_nId);
  m_Data.m_vecFlow.erase(m_Data.m_vecFlow.begin() + index);
  m_vecFlowState.erase(m_vecFlowState.begin() + index);
  // Later states shift down by one and must be repointed.
  RelinkFlowStates();
}

// Returns the index of the first flow removed, -1 when none matched; group 0 removes all flows and
// every running animation and returns 0.
int cCharaBase::RemoveFlowGroup(BYTE group) {
  if (group == 0) {
    for (cFlowState& s : m_vecFlowState) s.Stop(this);
    m_vecFlowState.clear();
    m_Data.m_vecFlow.clear();
    m_lstAnime.clear();
    return 0;
  }
  int first = -1;
  for (int i = 0; i < m_vecFlowState.Size() && i < m_Data.m_vecFlow.Size();) {
    if (m_Data.m_vecFlow[static_cast<size_t>(i)].m_byGroup != group) {
      ++i;
      continue;
    }
    cFlowState& s = m_vecFlowState[static_cast<size_t>(i)];
    s.Stop(this);
    RemoveEffectsOfFlow(*this, s.m_nId);
    // i is not advanced after an erase, because the next flow slides into slot i.
    m_vecFlowState.erase(m_vecFlowState.begin() + i);
    m_Data.m_vecFlow.erase(m_Data.m_vecFlow.begin() + i);
    RelinkFlowStates();
    if (first < 0) first = i;
  }
  return first;
}

void cCharaBase::AssignFlowStates(const cCheckedVector<cFlowState>& states) {
  // State i is paired with flow i, so there must be no more states than flows.
  m_vecFlowState = states;
  RelinkFlowStates();
}

void cCharaBase::RelinkFlowStates() {
  for (int i = 0; i < m_vecFlowState.Size(); ++i) {
    cFlowState& s = m_vecFlowState[static_cast<size_t>(i)];
    cFlow& flow = m_Data.m_vecFlow.At(i);
    s.m_nIndex = i;
    s.m_pFlow = &flow;
    s.m_vecKeyTrigger.clear();
    for (cKeyTrigger& k : flow.m_vecKeyTrigger) s.m_vecKeyTrigger.push_back(&k);
    // Command state k is paired with command k of the same flow.
    for (int k = 0; k < s.m_vecCmdState.Size(); ++k) s.m_vecCmdState[static_cast<size_t>(k)].m_pCmd = &flow.m_vecCmd.At(k);
  }
}

void cCharaBase::ApplyFlowAnimations() {
  for (cFlowState& s : m_vecFlowState) {
    if (!s.m_bRunning || s.m_bPaused) continue;
    for (const ANIMESCHEDULE& e : s.m_vecAnimeSchedule) {
      // An entry starts only on the exact sub-step it was scheduled for.
      if (e.nStart != s.m_nSubStep) continue;
      std::vector<int> triples;
      bool held = false;
      for (const ANIMEPATTERNSTEP& step : g_AnimePatternTable.At(e.sAnime)) {
        int time = step.nTime;
        // The held pose lasts through the command.
        if (!held && step.nLock && e.sHoldFrames > 1 && e.bHold) {
          // E.g. a locked step of 6 with sHoldFrames 30 lasts 35; only the first locked step is
          // stretched.
          time += e.sHoldFrames - 1;
          held = true;
        }
        triples.insert(triples.end(), {step.nValue, time, step.nLock});
      }
      // The pattern always ends with a -1 value unless its last value is already negative.
      if (triples.empty() || triples[triples.size() - 3] >= 0) triples.insert(triples.end(), {-1, 0, 0});
      const int* lists[] = {triples.data(), nullptr};
      RUNNINGANIME a;
      a.Pattern.Create(lists);
      a.Pattern.SetPattern(0, 1);
      a.bTimed = 1;
      a.nFramesLeft = e.sLength;
      a.nHoldFrames = e.sHoldFrames;
      a.nFlowId = s.m_nId;
      a.bPaused = 0;
      // The left-out beginning shortens the first frame only: the frames
      // after it play in full, so an animation that starts with its flow
      // still shows.
      if (e.sSkip != 0) a.Pattern.AdvanceTick(e.sSkip);
      // Newest first: UpdateEffectInstances keeps the earlier of equal timed animations, so on a
      // tie the newest shows.
      m_lstAnime.push_front(std::move(a));
    }
  }
}

void SetupMoveCmd(cCmdState& state, cCharaBase& chara) {
  const cEdMove* move = state.m_pCmd ? state.m_pCmd->m_pEdMove.get() : nullptr;
  // Only a non-zero speed mode converts the parameters.
  if (move && move->m_bySpeedMode != 0) ConvertMoveParams(state, *state.m_pCmd, chara.m_nCloneValue);
}

void SetupHomingMoveCmd(cCmdState& state, cCharaBase& chara) {
  const cEdMove* move = state.m_pCmd ? state.m_pCmd->m_pEdMove.get() : nullptr;
  if (move) {
    const long long r = (static_cast<long long>(chara.m_nCloneValue) * move->m_sSlownessPerClone + move->m_sSlowness) *
                        StageSubSteps();
    // Computed in long long and clamped, then the common move set-up still runs.
    state.m_nRadius = static_cast<int>(std::clamp<long long>(r, INT32_MIN, INT32_MAX));
  }
  SetupMoveCmd(state, chara);
}

void SetupCircleMoveCmd(cCmdState& state, cCharaBase& chara) {
  const cEdMove* move = state.m_pCmd ? state.m_pCmd->m_pEdMove.get() : nullptr;
  if (!move) return;
  const int n = StageSubSteps();
  const int clone = chara.m_nCloneValue;
  // A chara that starts facing right mirrors the circle: each mirror flag
  // swaps the rotation sense, the first also turns the angles half round.
  bool turned = false;
  auto swapSense = [&state] {
    // Directions other than 0 and 1 are left as they are.
    if (state.m_byDir == 0) state.m_byDir = 1;
    else if (state.m_byDir == 1) state.m_byDir = 0;
  };
  if (chara.m_Data.m_byFacing == 1) {
    if (move->m_bFlipX) {
      swapSense();
      turned = true;
    }
    if (move->m_bFlipY) swapSense();
  }
  // Clamped to 0..20 before scaling; e.g. clone 2, 3 per clone and 5 give 11, so 11*16*n.
  const int r = std::clamp(clone * move->m_sDistancePerClone + move->m_sDistance, 0, 20);
  state.m_nRadius = r * 16 * n;
  state.m_nStartAngle = ((turned ? 180 : 0) + clone * move->m_sAnglePerClone + move->m_sAngle) * n;
  state.m_nArc = ((turned ? 180 : 0) + clone * move->m_sSlownessPerClone + move->m_sSlowness) * n;
  // The sign of the sweep follows the base angles only, not the per-clone parts.
  const int a = move->m_sAngle < move->m_sSlowness ? state.m_nArc - state.m_nStartAngle
                                                   : state.m_nStartAngle - state.m_nArc;
  if (move->m_bySpeedMode == 1) {
    // Without a speed the circle takes no time.
    const int d = state.m_dSpeed != 0.0 ? TruncToInt(a / state.m_dSpeed / n) : 0;
    // abs of INT32_MIN would overflow, so it becomes INT32_MAX.
    state.m_nDuration = d == INT32_MIN ? INT32_MAX : std::abs(d);
  } else if (move->m_bySpeedMode == 0) {
    // Without a duration the circle has no speed.
    state.m_dSpeed = state.m_nDuration != 0 ? static_cast<double>(a) / state.m_nDuration / n : 0.0;
  }
}

void SetupJumpCmd(cCmdState& state, cCharaBase& chara) {
  cFlowCmd* cmd = state.m_pCmd;
  if (!cmd) return;
  // Parameter 2 is truncated to signed 8 bits, so 200 becomes -56.
  const int8_t h = static_cast<int8_t>(cmd->m_vecParam.At(2));
  state.m_dSpeed = chara.JumpSpeedForHeight(h);
  const int tenths = chara.JumpHeightToFrames(h);
  // Writes back into the command record, so later readers of m_sTime see the jump's time.
  cmd->m_sTime = static_cast<int16_t>(std::clamp(tenths, -32768, 32767));
  const long long d = static_cast<long long>(cmd->m_sTime) * StageSubSteps() * 6;
  // Same formula as SetUpCmdState but without the per-clone time.
  state.m_nDuration = static_cast<int>(std::clamp<long long>(d, INT32_MIN, INT32_MAX));
}

int cCharaBase::StepFlows(int dying, int vanishCheck) {
  for (int i = 0; i < m_vecFlowState.Size(); ++i) {
    cFlowState& s = m_vecFlowState[static_cast<size_t>(i)];
    if (!s.m_bRunning) continue;
    if (s.m_vecCmdState.empty()) {
      s.Stop(this);
      continue;
    }
    const int trigger = s.m_pFlow ? s.m_pFlow->m_byTrigger : 0;
    // While dying, only death-trigger flows step.
    if (s.m_bPaused || s.m_bHalted || (dying && trigger != kTriggerDeath)) continue;
    if (s.Step()) s.Stop(this);
    // Returns 1 as soon as the chara vanishes, or, when not dying, as soon as its life is gone
    // after a flow that is not a death flow steps; later flows do not step this pass.
    if ((vanishCheck && m_bVanish) || (!dying && trigger != kTriggerDeath && m_nLife <= 0)) return 1;
  }
  return 0;
}

void cCharaBase::ApplyFlowEdits() {
  if (m_bFlowDeleted) {
    // Removed from the back so the indices of marks not yet reached stay valid.
    for (int i = m_vecFlowState.Size() - 1; i >= 0; --i)
      if (m_vecFlowState[static_cast<size_t>(i)].m_bDeleteMark) RemoveFlow(i);
    m_bFlowDeleted = 0;
  }
  if (m_bSwitchChanged) {
    for (size_t i = 0; i < m_vecSwitchSet.size(); ++i) {
      if (!m_vecSwitchSet[i]) continue;
      m_vecSwitchSet[i] = 0;
      // A set switch also clears its latch when one exists at that index.
      if (i < m_vecSwitchLatch.size()) m_vecSwitchLatch[i] = 0;
    }
    m_bSwitchChanged = 0;
  }
}

void cCharaBase::BeginUpdate() {
  cGameScene& scene = GameScene();
  scene.m_pCurChara = this;
  scene.m_bMessageShown = 0;
}

void cCharaBase::PrepareFlowPass() {
  m_bGravityHold = 0;
  m_bDecelX = m_bDecelY = 1;
  m_bHidden2 = 0;
  m_bMoved = 0;
  // Counts down to 0 and stops there.
  if (m_nFlowLockTimer > 0) --m_nFlowLockTimer;
  ApplyFlowAnimations();
}

// Clears the scene's current chara, flow and command, passing the result through.
int cCharaBase::EndFlowPass(int result) {
  cGameScene& scene = GameScene();
  scene.m_pCurChara = nullptr;
  scene.m_pCurFlow = nullptr;
  scene.m_pCurCmd = nullptr;
  return result;
}

void cCharaBase::SettleIdlePose() {
  // Only a chara that neither moved nor accelerates gets pattern 2 without gravity, or 0
  // otherwise.
  if (!m_bMoved && m_dAX == 0 && m_dAY == 0) m_Anime.ChangePattern(m_bNoGravity ? 2 : 0, 0);
}
