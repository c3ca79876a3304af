// The status condition, the two status commands and the run-code command.
#include "flow/cmd_executors.h"
#include "records/cond_list.h"
#include "records/flow_records.h"
#include "flow/run_code.h"
#include "flow/status_ops.h"
#include "flow/status_values.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "records/progress_data.h"
#include "records/stage_data.h"
#include "services/strings.h"
#include "stage/game_scene.h"

namespace {

constexpr int kObjectSystem = 5;

// Object 0 is the chara given (the hero for blocks and items), 1..4 its
// link slots; null for an empty slot.
cCharaBase* ObjectOf(cCharaBase* chara, int object) {
  if (object == 0) return chara;
  // A slot past the end of the link vector is empty too: a chara with two links gives null for
  // objects 3 and 4.
  if (!chara || object < 1 || object > 4 || static_cast<size_t>(object) > chara->m_vecLink.size()) return nullptr;
  return chara->m_vecLink[static_cast<size_t>(object - 1)];
}

// The dynamic_cast tells the hero apart from every other chara; a null pointer gives false.
bool IsHero(const cCharaBase* c) { return dynamic_cast<const cHero*>(c) != nullptr; }

// A status the object may have: the sight belongs to the hero alone.
bool HasStatus(const cCharaBase* c, int field) { return field != kStatusSight || IsHero(c); }

// Built from a condition record or from command parameters; only the members that `source` selects
// are read.
struct OPERAND {
  int source;  // 0 constant, 1 random, 2 status or system value, 3 variable
  int constant;
  int randLo, randHi;
  int object, field;
  int varKind, varIndex;
};

// False when the operand names an empty slot or another chara's sight.
bool ReadOperand(cCharaBase* chara, const OPERAND& o, int& out) {
  switch (o.source) {
    case 0: out = o.constant; return true;
    case 1: out = GetRandom(o.randLo, o.randHi); return true;
    case 2: {
      if (o.object == kObjectSystem) {
        const bool noLimit = GameScene().m_bNoTimeLimit;
        // System values need no chara, so they are read even when `chara` is null; the time reads
        // 0 while the scene has no time limit.
        out = o.field == kSystemTime && noLimit ? 0 : ReadSystemValue(o.field);
        return true;
      }
      cCharaBase* c = ObjectOf(chara, o.object);
      // A failed read makes the condition false and the status command do nothing.
      if (!c || !HasStatus(c, o.field)) return false;
      out = ReadStatus(*c, o.field, o.varIndex);
      return true;
    }
    case 3: out = VariableRef(o.varKind, o.varIndex); return true;
    // An unknown source reads 0 and still counts as a successful read.
    default: out = 0; return true;
  }
}

void MarkDeathCheck() {
  GameScene().m_bHeroDeathCheck = 1;
}

}  // namespace

// Compares the left side (a variable, a system value or an object's status) with the right operand
// by relation. An operand that cannot be read makes the test false.
bool TestStatusCond(const cCond& c, cCharaBase* chara) {
  const OPERAND o{c.m_byRightSource, c.m_nConst, c.m_nRandMin, c.m_nRandMax, c.m_byRightTarget,
                  c.m_byRightStatus, c.m_byRightVarKind, c.m_sRightVarIndex};
  int operand = 0;
  if (!ReadOperand(chara, o, operand)) return false;
  if (c.m_byLeftSource == 1) {
    // With a variable on the left, the percent flag turns the operand into 0 instead of scaling
    // it.
    if (c.m_bPercent) operand = 0;
    return CompareValue(VariableRef(c.m_byVarKind, c.m_sVarIndex), operand, c.m_byRelation);
  }
  if (c.m_byTarget == kObjectSystem) {
    const int which = c.m_byStatus;
    // A system index past the table passes the test, while unlimited lives fail every comparison.
    if (which >= kSystemCount) return true;
    if (which == kSystemLives && g_Progress.m_nLives == kUnlimitedLives) return false;
    if (c.m_bPercent) operand = 0;
    return CompareValue(ReadSystemValue(which), operand, c.m_byRelation);
  }
  cCharaBase* who = ObjectOf(chara, c.m_byTarget);
  if (!who) return false;
  const int field = c.m_byStatus;
  // An unknown field passes, but a missing object or another chara's sight fails.
  if (field >= kStatusCount) return true;
  if (!HasStatus(who, field)) return false;
  if (c.m_bPercent) {
    // Percent makes the operand a share of the maximum: operand 50 with max HP 300 gives 150.
    // Other fields have base 0, so the operand becomes 0 clamped into the field's range.
    const int base = field == kStatusLife ? who->m_Data.m_nMaxHp : field == kStatusSP ? who->m_Data.m_nMaxSp : 0;
    const VALUERANGE r = StatusRange(field);
    operand = ClampValue(PercentOf(base, operand), r.lo, r.hi);
  }
  // Narrow fields compare in full width: 300 is no chara ID.
  return CompareValue(ReadStatus(*who, field, c.m_sVarIndex), operand, c.m_byRelation);
}

// Parameter 0 picks a variable (1) or an object target. Parameters 3 and 4 name the object and
// field, 5 the operator, 6..13 the operand and 14 percent of the current value. Parameter 15 sets
// the percent mode for life and SP, 16 goes to ChangeLife and 17 spares invincible targets. Every
// path returns 0.
int ExecStatusOp(cCharaBase* chara, cFlowCmd* cmd) {
  auto P = [cmd](int i) { return cmd->Param(i); };
  const OPERAND o{P(6), P(7), P(8), P(9), P(12), P(13), P(10), P(11)};
  int v = 0;
  if (!ReadOperand(chara, o, v)) return 0;
  const int op = P(5);
  if (P(0) == 1) {
    int& var = VariableRef(P(1), P(2));
    // The operand becomes a percent of the variable's current value (25 against 80 gives 20)
    // before the operator applies.
    if (P(14)) v = PercentOf(v, var);
    var = ApplyOperator(var, op, v, -kValueLimit, kValueLimit);
    return 0;
  }
  const int field = P(4);
  if (P(3) == kObjectSystem) {
    const int current = ReadSystemValue(field);
    if (P(14)) v = PercentOf(v, current);
    const VALUERANGE r = SystemRange(field);
    // The store goes through StoreSystemValue, so a scroll speed also resets its axis's automatic
    // scroll.
    StoreSystemValue(field, ApplyOperator(current, op, v, r.lo, r.hi));
    return 0;
  }
  cCharaBase* who = ObjectOf(chara, P(3));
  if (!who) return 0;
  if (P(17) && who->m_Data.m_byInvincible != 0) return 0;
  // A bad field or another chara's sight leaves the target untouched.
  if (field < 0 || field >= kStatusCount || !HasStatus(who, field)) return 0;
  if (field == kStatusLife || field == kStatusSP) {
    const int current = field == kStatusLife ? who->m_nLife : who->m_nSP;
    const int max = field == kStatusLife ? who->m_Data.m_nMaxHp : who->m_Data.m_nMaxSp;
    // Mode 1 scales by the maximum and mode 2 by the current value: 10 with max 200 gives 20.
    if (P(15) == 1) v = PercentOf(v, max);
    else if (P(15) == 2) v = PercentOf(v, current);
    // Life and SP are clamped to 0..kValueLimit and then applied as a difference through
    // ChangeLife or ChangeGauge2 instead of being stored. For example, current 50 minus 80 gives
    // next 0, a change of -50.
    const int next = ApplyOperator(current, op, v, 0, kValueLimit);
    if (field == kStatusLife) who->ChangeLife(next - current, P(16), 1);
    else who->ChangeGauge2(next - current, 1);
  } else {
    const int current = ReadStatus(*who, field, P(2));
    if (P(14)) v = PercentOf(v, current);
    const VALUERANGE r = StatusRange(field);
    const int next = ApplyOperator(current, op, v, r.lo, r.hi);
    StoreStatus(*who, field, P(2), next);
    // Lowering a maximum pulls the current life or SP down to it.
    if (field == kStatusMaxLife && who->m_nLife > next) who->m_nLife = next;
    if (field == kStatusMaxSP && who->m_nSP > next) who->m_nSP = next;
    if (field == kStatusSight) {
      // The new range goes through BlockToHalfBlock into the sight radius, and the scene's sight
      // mask is rebuilt so the change shows at once.
      who->m_nSightRadius = BlockToHalfBlock(static_cast<int8_t>(next));
      CreateSightMask(&GameScene());
    }
  }
  // Only a target other than the running chara raises the death check.
  if (who != chara && who->m_nLife < 1) MarkDeathCheck();
  return 0;
}

// Parameter 0 is the object, 1 the attribute and 2 the value. For the system object, attribute 0
// or 1 sets the X or Y scroll mode and reapplies it with the stored speed.
int ExecStatusOp2(cCharaBase* chara, cFlowCmd* cmd) {
  auto P = [cmd](int i) { return cmd->Param(i); };
  const int which = P(1), value = P(2);
  if (P(0) == kObjectSystem) {
    if (which == 0) {
      g_Stage.m_nScrollModeX = value;
      GameScene().m_ScrollX.SetAutoSpeed(value, g_Stage.m_nAutoScrollSpeedX);
    } else if (which == 1) {
      g_Stage.m_nScrollModeY = value;
      GameScene().m_ScrollY.SetAutoSpeed(value, g_Stage.m_nAutoScrollSpeedY);
    }
    return 0;
  }
  cCharaBase* who = ObjectOf(chara, P(0));
  if (!who) return 0;
  cCharaData& d = who->m_Data;
  // Flag attributes store only the low byte of the value.
  const BYTE flag = static_cast<BYTE>(value);
  switch (which) {
    case 0:
      // The hero loses all its life, while any other chara is marked to vanish.
      if (IsHero(who)) who->m_nLife = 0;
      else who->m_bVanish = 1;
      if (who != chara) MarkDeathCheck();
      break;
    case 1: d.m_bTransparent = flag; break;
    case 2: d.m_bFixedDirection = flag; break;
    case 3:
      // The hero takes the new move type with its whole shape: gravity and
      // block mode, the flying or walking box at its present size, the
      // overlays.
      if (cHero* hero = dynamic_cast<cHero*>(who)) hero->ApplyCharaTemplate(flag, 1);
      break;
    case 4: d.m_byInvincible = flag; break;
    case 5: {
      // Scale factors run 1..10; anything else would give an empty or
      // oversized box.
      const int factor = ClampValue(value, 1, 10);
      // SetScale receives the old size before it is overwritten on the next line, so this order
      // must stay.
      who->SetScale(factor, d.m_cSize);
      d.m_cSize = static_cast<int8_t>(factor);
      if (cHero* hero = dynamic_cast<cHero*>(who)) hero->RebuildOverlayList();
      break;
    }
    case 6:
      // The stored flag and the live scroll lock are set together.
      d.m_bScrollSync = flag;
      who->m_bScrollLock = flag;
      break;
    default: break;
  }
  return 0;
}

// Unlike the other executors, this one passes on whatever RunCode returns.
int ExecRunCode(cCharaBase* chara, cFlowCmd* cmd) { return RunCode(cmd->m_strText, chara); }
