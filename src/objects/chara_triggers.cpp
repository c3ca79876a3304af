// Starting a chara's flows: the trigger passes with their once-per-frame
// marks and switch latches, and the key sequences flows wait for, matched
// against the player's press histories.
#include <algorithm>
#include <climits>

#include "records/flow_records.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "records/kinds.h"
#include "records/system_data.h"
#include "services/input.h"
#include "stage/game_scene.h"

namespace {

// This is the deepest history position a cursor may reach.
constexpr int kMaxRunPos = cInput::kPressRuns - 1;

// The project's switches of the trigger marks and the key order.
bool NoTriggerMark() { return g_SystemData.m_bCompat525 != 0; }
bool EarlyTriggerMark() { return g_SystemData.m_bCompat744 != 0; }
bool LooseKeyOrder() { return g_SystemData.m_bCompat669 != 0; }

// Indices below kDirStates are direction states; from kDirStates on, index kDirStates + b reads
// button b.
const std::vector<PRESSRUN>& History(const cInput& in, int i) {
  return i < cInput::kDirStates ? in.DirPressHistory(i) : in.ButtonPressHistory(i - cInput::kDirStates);
}

// A position outside the history reads as an empty run: not pressed, zero frames.
PRESSRUN RunAt(const cInput& in, int i, int pos) {
  const std::vector<PRESSRUN>& h = History(in, i);
  return pos >= 0 && static_cast<size_t>(pos) < h.size() ? h[static_cast<size_t>(pos)] : PRESSRUN{0, 0};
}

// Left and right (and the diagonals) swap for a chara facing left.
int Mirrored(int state) {
  switch (state) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 7;
    case 7: return 5;
    case 6: return 8;
    case 8: return 6;
    default: return state;
  }
}


// During a trigger pass, the scene's current chara decides the facing. With neither that chara nor
// self set, this returns false.
bool FacesLeftNow(const cCharaBase* self) {
  const cCharaBase* cur = GameScene().m_pCurChara;
  const cCharaBase* c = cur ? cur : self;
  return c && !c->m_bRight;
}

// Switches 1 to 26 are the usable ones.
bool ValidSwitch(int s) { return s > 0 && s < 27; }
// A switch past the end of the set reads as off.
bool SwitchOn(const std::vector<BYTE>& set, int s) { return static_cast<size_t>(s) < set.size() && set[static_cast<size_t>(s)]; }

// Combination modes: 0 every named key, 1 at least one, 2 exactly one.
int Combine(int mode, int matches, int fails) {
  switch (mode) {
    case 0: return fails == 0;
    case 1: return matches >= 1;
    case 2: return matches == 1;
    default: return 0;
  }
}

}  // namespace

// Returns the lowest direction state whose newest run is pressed. Nothing pressed also gives 0,
// the same as state 0 being pressed.
int GetFirstPressedKey(const cInput& input) {
  for (int i = 0; i < cInput::kDirStates; ++i)
    if (RunAt(input, i, 0).pressed) return i;
  return 0;
}

// Until this runs, StartFlowsByTrigger skips a flow once it has been triggered or started, and it
// also skips flows whose switch is set this frame.
void cCharaBase::ResetFlowTriggerFlags() {
  for (cFlowState& s : m_vecFlowState) {
    s.m_bTriggered = 0;
    s.m_bStarted = 0;
  }
  std::fill(m_vecSwitchFrame.begin(), m_vecSwitchFrame.end(), 0);
}

// Runs with no partner and group 0, so flows of every group are considered.
void cCharaBase::RunFlowsByTrigger(int trigger) { StartFlowsByTrigger(trigger, nullptr, 0); }

// Keeps the target's m_vecBackRef in step with this link. The pair is taken off the old target and
// added to the new one only if it is missing. A null target just clears the slot.
void cCharaBase::SetTargetLink(int slot, cCharaBase* target) {
  if (slot < 0 || slot > 3) return;  // any other slot is an empty one
  if (m_vecLink.size() < 4) m_vecLink.resize(4, nullptr);
  cCharaBase*& link = m_vecLink[static_cast<size_t>(slot)];
  if (link) std::erase(link->m_vecBackRef, LINKPAIR{this, slot});
  link = target;
  if (target) {
    const LINKPAIR pair{this, slot};
    if (std::find(target->m_vecBackRef.begin(), target->m_vecBackRef.end(), pair) == target->m_vecBackRef.end())
      target->m_vecBackRef.push_back(pair);
  }
}

// Sets the scene's current chara for the condition checks and clears it, with the flow and
// command, at the end. With the early mark, a flow is marked as soon as its trigger matches, even
// if it is then skipped as running or switched. With the late mark, it is marked only after
// passing those checks and the group check. With neither, it is never marked.
void cCharaBase::StartFlowsByTrigger(int trigger, cCharaBase* partner, int group) {
  cGameScene& scene = GameScene();
  scene.m_pCurChara = this;
  const bool early = EarlyTriggerMark() && !NoTriggerMark();
  const bool late = !EarlyTriggerMark() && !NoTriggerMark();
  for (int i = 0; i < m_vecFlowState.Size(); ++i) {
    cFlowState& s = m_vecFlowState[static_cast<size_t>(i)];
    const cFlow* f = s.m_pFlow;
    if (!f || f->m_byTrigger != trigger) continue;
    if (early) {
      if (s.m_bTriggered) continue;
      s.m_bTriggered = 1;
    }
    if (s.m_bRunning || s.m_bPaused || s.m_bHalted || s.m_bStarted) continue;
    // An always-trigger flow whose valid switch is latched or set this frame does not start again.
    if (trigger == kTriggerAlways && ValidSwitch(f->m_bySwitch) &&
        (SwitchOn(m_vecSwitchLatch, f->m_bySwitch) || SwitchOn(m_vecSwitchFrame, f->m_bySwitch)))
      continue;
    if (group >= 1 && f->m_byGroup != group) continue;
    if (late) {
      if (s.m_bTriggered) continue;
      s.m_bTriggered = 1;
    }
    // The key test runs only after the conditions pass, because the test also updates the flow's
    // key flags.
    auto passes = [&] {
      return scene.CheckFlowCondList(s, this) && TestFlowKeyInput(s);
    };
    // The partner is linked before the test so that conditions can read it, and the old link is
    // put back if the flow does not start.
    if (f->m_bBindPartner && partner) {
      const int slot = f->m_byPartnerSlot;
      cCharaBase* old = slot < 4 && static_cast<size_t>(slot) < m_vecLink.size() ? m_vecLink[slot] : nullptr;
      SetTargetLink(slot, partner);
      if (!passes()) {
        SetTargetLink(slot, old);
        continue;
      }
    } else if (!passes()) {
      continue;
    }
    // Team 0 reads its own player's input; every other team reads player 0's.
    s.m_nInputDir = GetFirstPressedKey(PlayerInput(m_nTeam == 0 ? m_nPlayer : 0));
    s.Start();
  }
  scene.m_pCurChara = nullptr;
  scene.m_pCurFlow = nullptr;
  scene.m_pCurCmd = nullptr;
}

// A flow with no key steps passes. Repeat flows pass on every matching call. Other flows pass only
// on the first call of a match: matching on frames 1, 2 and 4 with a miss on frame 3 gives 1, 0,
// 0, 1.
int cCharaBase::TestFlowKeyInput(cFlowState& s) {
  if (s.m_vecKeyTrigger.empty() || !s.m_pFlow) return 1;
  const cFlow& f = *s.m_pFlow;
  if (f.m_bKeyRepeat) {
    const int matched = MatchKeySequence(s, s.m_vecKeyTrigger, f.m_byKeySlack);
    s.m_bKeyMatched = matched;
    return matched;
  }
  s.m_bKeyMatched = 0;
  if (!MatchKeySequence(s, s.m_vecKeyTrigger, f.m_byKeySlack)) {
    s.m_bKeyHeld = 0;
    return 0;
  }
  int result = 1;
  // When a still-held match fires an always-trigger flow with a valid switch, the switch is
  // latched on the current chara and set on this one, and m_bSwitchChanged is raised.
  if (s.m_bKeyHeld) {
    result = 0;
    const int sw = f.m_bySwitch;
    if (f.m_byTrigger == kTriggerAlways && ValidSwitch(sw)) {
      cCharaBase* cur = GameScene().m_pCurChara;
      if (!cur) cur = this;
      if (static_cast<size_t>(sw) < cur->m_vecSwitchLatch.size()) cur->m_vecSwitchLatch[static_cast<size_t>(sw)] = 1;
      if (static_cast<size_t>(sw) < m_vecSwitchSet.size()) m_vecSwitchSet[static_cast<size_t>(sw)] = 1;
      m_bSwitchChanged = 1;
    }
  }
  s.m_bKeyHeld = 1;
  return result;
}

// Wanted 1 needs a pressed run held any number of frames when any hold is allowed, or otherwise
// between HoldMin and HoldMax. Wanted 2 needs at least one released frame. Any other value never
// matches.
int cCharaBase::TestKeyHold(const PRESSRUN& run, int frames, const cKeyTrigger& k, int wanted) const {
  if (wanted == 1)
    return run.pressed && ((k.m_bAnyHold && frames >= 1) || (frames >= k.m_sHoldMin && frames <= k.m_sHoldMax));
  if (wanted == 2) return !run.pressed && frames >= 1;
  return 0;
}

// Moves each key's cursor by a frames, where a negative a goes back in time. For example, a cursor
// at position 0 with 3 frames, moved by -5, goes to -2, then steps to position 1 and adds that
// run's length. With a run of 10, it ends at 8. Going forward, it stops at position 0, the newest
// run.
void cCharaBase::TestKeyTiming(KEYCURSORS& c, const cInput& input, int a) const {
  for (int i = 0; i < kKeyStates; ++i) {
    int& pos = c.pos[i];
    long long frames = c.frames[i];
    if (a <= 0) {
      // A cursor's frame count runs 1..length of its run: reaching 0 leaves
      // the run for the end of the one before it.
      frames += a;
      while (frames <= 0) {
        // Past the deepest position, frames may stay at zero or below.
        if (pos + 1 > kMaxRunPos) break;
        ++pos;
        frames += RunAt(input, i, pos).frames;
      }
    } else {
      frames += a;
      while (frames > RunAt(input, i, pos).frames) {
        if (pos == 0) break;
        frames -= RunAt(input, i, pos).frames;
        --pos;
      }
    }
    c.frames[i] = static_cast<int>(std::clamp<long long>(frames, INT_MIN, INT_MAX));
  }
}

// Mirroring applies only to direction states. The reported duration is the smallest frame count
// among matched keys in mode 0, the largest in mode 1, and the last matched key's in any other
// mode.
int cCharaBase::MatchKeyStep(const cKeyTrigger& k, const KEYCURSORS& c, const cInput& input, int& duration) const {
  const bool mirror = k.m_bMirror && FacesLeftNow(this);
  int matches = 0, fails = 0;
  bool any = false;
  int d = 0;
  for (int i = 0; i < kKeyStates && static_cast<size_t>(i) < k.m_vecKey.size(); ++i) {
    const int wanted = k.m_vecKey[static_cast<size_t>(i)];
    if (wanted == 0) continue;
    const int h = mirror && i < cInput::kDirStates ? Mirrored(i) : i;
    if (TestKeyHold(RunAt(input, h, c.pos[h]), c.frames[h], k, wanted)) {
      ++matches;
      const int f = c.frames[h];
      if (!any) d = f;
      else if (k.m_byCombination == 0) d = std::min(d, f);
      else if (k.m_byCombination == 1) d = std::max(d, f);
      else d = f;
      any = true;
    } else {
      ++fails;
    }
  }
  duration = d;
  return Combine(k.m_byCombination, matches, fails);
}

// Walks the steps from newest to oldest. It matches each step at the cursors, then moves them back
// by that step's duration to reach the previous step. It always reads player 0's input.
int cCharaBase::MatchKeySequence(cFlowState& s, const std::vector<cKeyTrigger*>& steps, int tolerance) const {
  if (Player.empty() || steps.empty()) return 0;
  const cInput* input = &Player[0].Input();
  KEYCURSORS c;
  for (int i = 0; i < kKeyStates; ++i) {
    c.pos[i] = 0;
    c.frames[i] = RunAt(*input, i, 0).frames;
  }
  const int last = static_cast<int>(steps.size()) - 1;
  const bool repeat = s.m_pFlow && s.m_pFlow->m_bKeyRepeat;
  for (int n = last; n >= 0; --n) {
    const cKeyTrigger& k = *steps[static_cast<size_t>(n)];
    int d = 0;
    if (n == last) {
      if (!MatchKeyStep(k, c, *input, d)) return 0;
      // A repeat flow already matched stays matched while its last step holds.
      if (repeat && s.m_bKeyMatched) return 1;
    } else if (!MatchKeyStep(k, c, *input, d)) {
      // On a miss, the code tries up to `tolerance` frames further back, one frame at a time. If
      // none of those match, it tries one frame later. Under strict order, that later try is
      // refused if the next step also matches there.
      if (tolerance == 0) return 0;
      const KEYCURSORS saved = c;
      bool matched = false;
      for (int t = 0; t < tolerance && !matched; ++t) {
        TestKeyTiming(c, *input, -1);
        matched = MatchKeyStep(k, c, *input, d) != 0;
      }
      if (!matched) {
        c = saved;
        TestKeyTiming(c, *input, 1);
        if (!MatchKeyStep(k, c, *input, d)) return 0;
        int ignored = 0;
        if (!LooseKeyOrder() && MatchKeyStep(*steps[static_cast<size_t>(n + 1)], c, *input, ignored)) return 0;
      }
    }
    if (n == 0) return 1;
    TestKeyTiming(c, *input, -d);
  }
  return 1;
}

// Looks only at the newest run of each key, with no hold lengths.
int cCharaBase::TestKeyFlags(const cInput& input, const cKeyTrigger& k) const {
  int matches = 0, fails = 0;
  for (int i = 0; i < kKeyStates && static_cast<size_t>(i) < k.m_vecKey.size(); ++i) {
    const int wanted = k.m_vecKey[static_cast<size_t>(i)];
    if (wanted == 0) continue;
    const bool pressed = RunAt(input, i, 0).pressed != 0;
    if ((wanted == 1 && pressed) || (wanted == 2 && !pressed)) ++matches;
    else ++fails;
  }
  return Combine(k.m_byCombination, matches, fails);
}
