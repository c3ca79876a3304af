/*
 * Lets an arrange entry rewrite one numbered parameter of a command record in place. ExecArrange
 * builds an entry from parameters 0 to 4 and files it on the flow or the hero; the apply functions
 * then pass each entry to ApplyParamChange. ApplyParamChange checks the kind, finds the field
 * through that kind's PARAMACCESS, reads the operand variable and works out the range, then stores
 * ApplyOperator's result. Binders map an index to a field pointer and its width, GetParam and
 * SetParam widen or truncate by that width, and the param_access constants pair them up per
 * binding.
 */
#include "flow/param_change.h"

#include <climits>
#include <cstdint>
#include <span>
#include <utility>

#include "flow/cmd_dispatch.h"
#include "flow/cmd_executors.h"
#include "records/flow_records.h"
#include "flow/flow_state.h"
#include "flow/status_values.h"
#include "objects/chara_base.h"
#include "records/ed_shot.h"
#include "objects/hero.h"
#include "records/progress_data.h"
#include "services/log.h"
#include "stage/game_scene.h"

namespace {

// Where a parameter lives: a signed field of 8, 16 or 32 bits.
struct PARAMFIELD {
  // A field of 0 bits means that the index has no field: getting leaves the value alone and
  // setting does nothing.
  void* p = nullptr;
  int bits = 0;
};

PARAMFIELD F(int8_t& v) { return {&v, 8}; }
// Unsigned bytes are tagged as 8 bits and read back through int8_t, so a stored 200 is seen as
// −56.
PARAMFIELD F(uint8_t& v) { return {&v, 8}; }
PARAMFIELD F(int16_t& v) { return {&v, 16}; }
PARAMFIELD F(int32_t& v) { return {&v, 32}; }

using ParamBinder = PARAMFIELD (*)(int index, cFlowCmd& cmd);

PARAMFIELD Slot(cFlowCmd& cmd, int slot) {
  // A slot past the command's parameter vector gives an empty field, not an error.
  if (slot < 0 || static_cast<size_t>(slot) >= cmd.m_vecParam.size()) return {};
  return F(cmd.m_vecParam[static_cast<size_t>(slot)]);
}

// One function for every slot table rather than a template per table size:
// GCC 12 mixes up the instantiations while inlining and warns, wrongly, that
// a two-entry table is read as a five-entry one.
PARAMFIELD SlotOf(cFlowCmd& cmd, int index, std::span<const int> slots) {
  // The table position i names the command's parameter slot; a position past the table gives an
  // empty field.
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return {};
  return Slot(cmd, slots[static_cast<size_t>(index)]);
}

// Shared by the straight and homing binders; index 0 to 3 are block and dot offsets on X, then on
// Y.
PARAMFIELD MoveTarget(cEdMove& m, int i) {
  switch (i) {
    case 0: return F(m.m_sTargetXBlocks);
    case 1: return F(m.m_sTargetXDots);
    case 2: return F(m.m_sTargetYBlocks);
    case 3: return F(m.m_sTargetYDots);
    default: return {};
  }
}

PARAMFIELD BindStraight(int i, cFlowCmd& cmd) {  // kinds 2 and 5
  if (!cmd.m_pEdMove) return {};
  cEdMove& m = *cmd.m_pEdMove;
  if (i == 4) return F(m.m_sAngle);
  if (i == 5) return F(m.m_sAnglePerClone);
  return MoveTarget(m, i);
}

PARAMFIELD BindHoming(int i, cFlowCmd& cmd) {  // kind 6
  if (!cmd.m_pEdMove) return {};
  cEdMove& m = *cmd.m_pEdMove;
  // Homing puts slowness first, so indices 2 to 5 reach the targets: index 2 is the X blocks.
  if (i == 0) return F(m.m_sSlowness);
  if (i == 1) return F(m.m_sSlownessPerClone);
  return MoveTarget(m, i - 2);
}

PARAMFIELD BindWarp(int i, cFlowCmd& cmd) {  // kind 20
  if (!cmd.m_pEdMove) return {};
  cEdMove& m = *cmd.m_pEdMove;
  switch (i) {
    case 0: return F(m.m_sDistance);
    case 1: return F(m.m_sDistancePerClone);
    case 2: return F(m.m_sTargetXBlocks);
    case 3: return F(m.m_sTargetYBlocks);
    case 4: return F(m.m_sTargetXDots);
    case 5: return F(m.m_sTargetYDots);
    default: return {};
  }
}

PARAMFIELD BindShot(int i, cFlowCmd& cmd) {  // kind 11
  if (!cmd.m_pEdShot) return {};
  cEdShot& s = *cmd.m_pEdShot;
  switch (i) {
    case 0: return F(s.m_nGraphic);
    case 1: return F(s.m_byLayer);
    // Indices 2, 3 and 4 reach formation entries 0, 1 and 2.
    case 2: case 3: case 4: return F(s.m_anFormation[i - 2]);
    case 5: return F(s.m_byShots);
    case 6: return F(s.m_byClones);
    case 7: return F(s.m_nAngle);
    case 8: return F(s.m_nAnglePerClone);
    case 9: return F(s.m_nSpread);
    case 10: return F(s.m_nOffsetX);
    case 11: return F(s.m_nOffsetXPerClone);
    case 12: return F(s.m_nOffsetY);
    case 13: return F(s.m_nOffsetYPerClone);
    case 14: return F(s.m_byFaction);
    // Indices 15 to 17 reach trajectory entries 0 to 2.
    case 15: case 16: case 17: return F(s.m_anTrajectory[i - 15]);
    case 18: return F(s.m_nSpeed);
    case 19: return F(s.m_nSpeedPerClone);
    case 20: return F(s.m_nAccel);
    case 21: return F(s.m_nAccelPerClone);
    case 22: return F(s.m_nRange);
    case 23: return F(s.m_nRangePerClone);
    case 24: return F(s.m_nExistTime);
    case 25: return F(s.m_nExistTimePerClone);
    case 26: return F(s.m_byCancelPower);
    case 27: return F(s.m_nAttack);
    case 28: return F(s.m_byImpact);
    default: return {};
  }
}

PARAMFIELD BindSword(int i, cFlowCmd& cmd) {  // kind 12
  if (!cmd.m_pEdShot) return {};
  cEdShot& s = *cmd.m_pEdShot;
  switch (i) {
    case 0: return F(s.m_byFaction);
    case 1: return F(s.m_byLayer);
    case 2: return F(s.m_nAttack);
    case 3: return F(s.m_byImpact);
    default: return {};
  }
}

// The summons' formation block: parameters 1..3, the count, the offsets.
PARAMFIELD SummonFormation(cEdShot& s, int i) {
  // Indices 0 to 5 relative to the block; each summon kind adds its own leading fields.
  switch (i) {
    case 0: case 1: case 2: return F(s.m_anFormation[i]);
    case 3: return F(s.m_byShots);
    case 4: return F(s.m_nOffsetX);
    case 5: return F(s.m_nOffsetY);
    default: return {};
  }
}

PARAMFIELD BindSummonBlock(int i, cFlowCmd& cmd) {  // kind 13
  if (!cmd.m_pEdShot) return {};
  return SummonFormation(*cmd.m_pEdShot, i);
}

PARAMFIELD BindSummonChara(int i, cFlowCmd& cmd) {  // kind 14
  if (!cmd.m_pEdShot) return {};
  cEdShot& s = *cmd.m_pEdShot;
  if (i == 0) return F(s.m_nRange);  // the summon's lifetime in tenths
  if (i == 1) return F(s.m_byFaction);
  // Indices 2 to 7 reach formation positions 0 to 5.
  return SummonFormation(s, i - 2);
}

PARAMFIELD BindSummonItem(int i, cFlowCmd& cmd) {  // kind 15
  if (!cmd.m_pEdShot) return {};
  cEdShot& s = *cmd.m_pEdShot;
  if (i == 0) return F(s.m_nRange);
  // Indices 1 to 6 reach formation positions 0 to 5.
  return SummonFormation(s, i - 1);
}

// Each table maps an arrange index to a parameter slot; for example, stage clear index 0 is slot 1
// and index 1 is slot 6.
constexpr int kStageClearSlots[] = {1, 6, 7, 3, 4};
constexpr int kMessageSlots[] = {13, 1, 2, 3, 4};
constexpr int kSetTargetSlots[] = {2, 10, 13};
constexpr int kStatusOpSlots[] = {8, 9};
constexpr int kVanishSlots[] = {1};
constexpr int kGraphicSlots[] = {1, 2};
constexpr int kEffectSlots[] = {2, 3, 4, 5, 6};
constexpr int kPictureSlots[] = {13, 2, 3, 4, 5, 7};
constexpr int kScreenColorSlots[] = {0, 1, 2, 3};
constexpr int kBackgroundSlots[] = {0};

template <const auto& Slots>
PARAMFIELD BindSlots(int i, cFlowCmd& cmd) {
  return SlotOf(cmd, i, Slots);
}

PARAMFIELD BindNothing(int, cFlowCmd&) { return {}; }

template <ParamBinder Bind>
void GetParam(int& value, int index, cFlowCmd& cmd) {
  // An empty field leaves `value` untouched, so ApplyParamChange then sees its initial 0.
  const PARAMFIELD f = Bind(index, cmd);
  if (f.bits == 8) value = *static_cast<int8_t*>(f.p);
  else if (f.bits == 16) value = *static_cast<int16_t*>(f.p);
  else if (f.bits == 32) value = *static_cast<int32_t*>(f.p);
}

template <ParamBinder Bind>
void SetParam(int value, int index, cFlowCmd& cmd) {
  const PARAMFIELD f = Bind(index, cmd);
  // Narrow fields keep only the low bits; for example, 300 stored in 8 bits reads back as 44.
  if (f.bits == 8) *static_cast<int8_t*>(f.p) = static_cast<int8_t>(value);
  else if (f.bits == 16) *static_cast<int16_t*>(f.p) = static_cast<int16_t>(value);
  else if (f.bits == 32) *static_cast<int32_t*>(f.p) = value;
}

// An arrange may aim past a kind's list; the change is then dropped with
// one line, and the game goes on.
bool LookUpRange(int kind, int index, int& lo, int& hi) {
  // An unknown kind or index is logged with the sizes it was checked against, and the change is
  // dropped.
  if (kind < 0 || kind >= g_CmdParamTable.Size()) {
    ReportError("err V[%d] ( %d , %d )", kind, g_CmdParamTable.Size(), static_cast<int>(sizeof(cCheckedVector<PARAMDESC>)));
    return false;
  }
  const cCheckedVector<PARAMDESC>& list = g_CmdParamTable[static_cast<size_t>(kind)];
  if (index < 0 || index >= list.Size()) {
    ReportError("err V[%d] ( %d , %d )", index, list.Size(), static_cast<int>(sizeof(PARAMDESC)));
    return false;
  }
  lo = list[static_cast<size_t>(index)].m_nMin;
  hi = list[static_cast<size_t>(index)].m_nMax;
  return true;
}

// The formation or trajectory parameter a shot-settings index names, if any.
const PARAMDEF* SchemaOf(int kind, int index, const cEdShot& s) {
  // The three formation parameters start at index 2 for kinds 11 and 14, at 0 for kind 13 and at 1
  // for kind 15, matching the binders above.
  int first = -1;
  if (kind == 11 || kind == 14) first = 2;
  else if (kind == 13) first = 0;
  else if (kind == 15) first = 1;
  if (first >= 0 && index >= first && index < first + 3) {
    // A formation outside the schema table gives null, so the general range stays in force.
    if (s.m_byFormation >= kFormationCount) return nullptr;
    return &g_FormationSchema[s.m_byFormation][index - first];
  }
  // Only the shot kind has trajectory parameters, at indices 15 to 17.
  if (kind == 11 && index >= 15 && index < 18) {
    if (s.m_byTrajectory >= kTrajectoryCount) return nullptr;
    return &g_TrajectorySchema[s.m_byTrajectory][index - 15];
  }
  return nullptr;
}

// A command without the part its parameters live in is left alone.
bool HasPart(int kind, const cFlowCmd& cmd) {
  // Matches the binders: the move kinds need the move record and the shot kinds need the shot
  // record.
  switch (kind) {
    case 2: case 5: case 6: case 20: return static_cast<bool>(cmd.m_pEdMove);
    case 11: case 12: case 13: case 14: case 15: return static_cast<bool>(cmd.m_pEdShot);
    default: return true;
  }
}

// Source 0 reads common variables and source 1 reads stage variables, both from index 1 up; source
// 2 reads the chara's variables from index 0. Any other source, or an index out of range, fails.
bool ReadSource(int source, int i, cCharaBase* chara, int& v) {
  switch (source) {
    case 0:
      if (i < 1 || i >= g_Progress.m_vecVar.Size()) return false;
      v = g_Progress.m_vecVar[static_cast<size_t>(i)];
      return true;
    case 1:
      if (i < 1 || i >= GameScene().m_vecStageVar.Size()) return false;
      v = GameScene().m_vecStageVar[static_cast<size_t>(i)];
      return true;
    case 2:
      if (!chara || i < 0 || static_cast<size_t>(i) >= chara->m_vecVar.size()) return false;
      v = chara->m_vecVar[static_cast<size_t>(i)];
      return true;
    default: return false;
  }
}

}  // namespace

namespace {

template <ParamBinder Bind>
constexpr PARAMACCESS Access() {
  return {&GetParam<Bind>, &SetParam<Bind>};
}

// The access of a unified kind, or null for a kind without changeable
// parameters.
const PARAMACCESS* AccessOf(int kind) {
  // Kinds outside the chara command table have no access.
  if (kind < 0 || kind >= kCharaCmdKinds) return nullptr;
  return g_CharaCmdTable[kind].m_pAccess;
}

}  // namespace

namespace param_access {
// Built during static initialization; each constant pairs the getter and setter of one binder.
const PARAMACCESS kStraight = Access<BindStraight>();
const PARAMACCESS kNothing = Access<BindNothing>();
const PARAMACCESS kHoming = Access<BindHoming>();
const PARAMACCESS kShot = Access<BindShot>();
const PARAMACCESS kSword = Access<BindSword>();
const PARAMACCESS kSummonBlock = Access<BindSummonBlock>();
const PARAMACCESS kSummonChara = Access<BindSummonChara>();
const PARAMACCESS kSummonItem = Access<BindSummonItem>();
const PARAMACCESS kStageClear = Access<BindSlots<kStageClearSlots>>();
const PARAMACCESS kMessage = Access<BindSlots<kMessageSlots>>();
const PARAMACCESS kWarp = Access<BindWarp>();
const PARAMACCESS kSetTarget = Access<BindSlots<kSetTargetSlots>>();
const PARAMACCESS kStatusOp = Access<BindSlots<kStatusOpSlots>>();
const PARAMACCESS kVanish = Access<BindSlots<kVanishSlots>>();
const PARAMACCESS kGraphic = Access<BindSlots<kGraphicSlots>>();
const PARAMACCESS kEffect = Access<BindSlots<kEffectSlots>>();
const PARAMACCESS kPicture = Access<BindSlots<kPictureSlots>>();
const PARAMACCESS kScreenColor = Access<BindSlots<kScreenColorSlots>>();
const PARAMACCESS kBackground = Access<BindSlots<kBackgroundSlots>>();
}  // namespace param_access

void ApplyParamChange(cFlowCmd& cmd, const ARRANGEENTRY& entry, cCharaBase* chara) {
  // Item kinds 0 and 1 have no chara twin: they match no entry.
  if (cmd.m_byCategory == 1 && cmd.m_byKind < kItemCmdStageClear) return;
  // Item commands are mapped onto their chara twin's kind before they are compared with the entry.
  const int kind = UnifiedCmdKind(cmd);
  if (entry.nKind != kind) return;
  const PARAMACCESS* access = AccessOf(kind);
  if (!access) return;
  if (!HasPart(kind, cmd)) return;
  int current = 0;
  // The current value is read before the operand, so an empty field makes the operator start from
  // 0.
  access->get(current, entry.nParam, cmd);
  int v = 0;
  // A missing variable drops the change without touching the command.
  if (!ReadSource(entry.nSource, entry.nVarIndex, chara, v)) return;
  int lo = 0, hi = 0;
  if (!LookUpRange(kind, entry.nParam, lo, hi)) return;
  // For formation and trajectory parameters, the schema of the command's present formation or
  // trajectory replaces the table's range.
  if (cmd.m_pEdShot) {
    if (const PARAMDEF* def = SchemaOf(kind, entry.nParam, *cmd.m_pEdShot)) {
      lo = def->nMin;
      hi = def->nMax;
    }
  }
  // ApplyOperator combines the current value with the operand under the entry's operator, bounded
  // by lo and hi.
  access->set(ApplyOperator(current, entry.nOp, v, lo, hi), entry.nParam, cmd);
}

void ApplyEntries(cFlowCmd& cmd, const std::list<ARRANGEENTRY>& entries, cCharaBase* chara) {
  // Entries apply in list order, so a later entry works on the result of an earlier one.
  for (const ARRANGEENTRY& e : entries) ApplyParamChange(cmd, e, chara);
}

// A missing flow or command does nothing.
void ApplyArrangeList(cFlowCmd* cmd, cCharaBase* chara, cFlowState* flow) {
  if (!flow || !cmd) return;
  ApplyEntries(*cmd, flow->m_lstArrange, chara);
}

void ApplyCharaArrangeList(cFlowCmd* cmd, cCharaBase* chara) {
  // Only a cHero carries an arrange list; for any other chara nothing is applied.
  cHero* hero = dynamic_cast<cHero*>(chara);
  if (!hero || !cmd) return;
  ApplyEntries(*cmd, hero->m_lstArrange, chara);
}

int ExecArrange(cCharaBase*, cFlowCmd* cmd, cFlowState* flow) {
  auto P = [cmd](int i) { return cmd->Param(i); };
  // The first five parameters become the entry, in the order of its fields.
  const ARRANGEENTRY entry{P(0), P(1), P(2), P(3), P(4)};
  // Flow commands file the entry on their flow and item commands on the first player; with
  // neither, the entry is dropped.
  if (cmd->m_byCategory == 0) {
    if (flow) flow->m_lstArrange.push_back(entry);
  } else if (!Player.empty()) {
    Player[0].m_lstArrange.push_back(entry);
  }
  return 0;
}
