// The command parameter table: which parameters of each command kind a flow
// may change while it runs, under which name and within which range. It is
// built once at start-up and read by the arrange command, which comes with
// the flow commands (their getters and setters bind each entry to a field).
#pragma once
#include <cstdint>
#include <string>

#include "records/kinds.h"
#include "services/checked.h"

// One changeable parameter. The name is Shift-JIS bytes, as shown to authors.
struct PARAMDESC {
  std::string m_strName;
  int32_t m_nMin = 0;
  int32_t m_nMax = 0;

  // A null name gives "".
  void Set(const char* name, int32_t min, int32_t max);
};

// Indexed by the unified command kind (chara kind, or item kind + 15).
inline constexpr int kCmdParamKindCount = kCharaCmdKinds;

// One fixed parameter entry of a command kind, and a kind's list of them.
// The lists are the parameter column of the chara command table; kinds
// without changeable parameters have none.
struct CMDPARAMROW {
  const char* m_szName;
  int32_t m_nMin;
  int32_t m_nMax;
};
struct CMDPARAMLIST {
  const CMDPARAMROW* m_pRows;
  int m_nCount;
};
namespace cmd_params {
extern const CMDPARAMLIST kMoveTargetAngle;  // straight and charge moves
extern const CMDPARAMLIST kHomingMove;
extern const CMDPARAMLIST kShot;
extern const CMDPARAMLIST kSword;
extern const CMDPARAMLIST kSummonBlock;
extern const CMDPARAMLIST kSummonChara;
extern const CMDPARAMLIST kSummonItem;
extern const CMDPARAMLIST kStageClear;
extern const CMDPARAMLIST kMessage;
extern const CMDPARAMLIST kWarp;
extern const CMDPARAMLIST kSetTarget;
extern const CMDPARAMLIST kStatusOp;
extern const CMDPARAMLIST kVanish;
extern const CMDPARAMLIST kChangeGraphic;
extern const CMDPARAMLIST kRunEffect;
extern const CMDPARAMLIST kShowPicture;
extern const CMDPARAMLIST kScreenColour;
extern const CMDPARAMLIST kBackground;
}  // namespace cmd_params

extern cCheckedVector<cCheckedVector<PARAMDESC>> g_CmdParamTable;

// Brings g_CmdParamTable to its 40 lists with the entries of the chara
// command table's parameter column; calling it again restores the same table.
void InitCmdParamTable();
