// Run-time parameter change: the arrange command records a change and the
// next command that starts in the same flow (or item command list) applies
// it to itself, for good: the command record is the chara's own copy.
#pragma once
#include <list>

#include "flow/cmd_param_table.h"

class cCharaBase;
class cFlowCmd;
struct ARRANGEENTRY;

// Per unified kind: reads parameter `index` of the command widened to 32
// bits (narrow fields are signed), or stores it truncated to the field's
// width. Kinds without changeable parameters have none (3, 4 and 7 have
// ones that do nothing). An index without a field does nothing.
using ParamGetter = void (*)(int& value, int index, cFlowCmd& cmd);
using ParamSetter = void (*)(int value, int index, cFlowCmd& cmd);
// The access column of the chara command table: a getter and setter pair
// per way of binding a parameter index to a field.
struct PARAMACCESS {
  ParamGetter get;
  ParamSetter set;
};
namespace param_access {
extern const PARAMACCESS kStraight;  // straight and charge moves
extern const PARAMACCESS kNothing;   // ground-turn, circle and off-screen moves: reaches no field
extern const PARAMACCESS kHoming;
extern const PARAMACCESS kShot;
extern const PARAMACCESS kSword;
extern const PARAMACCESS kSummonBlock;
extern const PARAMACCESS kSummonChara;
extern const PARAMACCESS kSummonItem;
extern const PARAMACCESS kStageClear;
extern const PARAMACCESS kMessage;
extern const PARAMACCESS kWarp;
extern const PARAMACCESS kSetTarget;
extern const PARAMACCESS kStatusOp;
extern const PARAMACCESS kVanish;
extern const PARAMACCESS kGraphic;
extern const PARAMACCESS kEffect;
extern const PARAMACCESS kPicture;
extern const PARAMACCESS kScreenColor;
extern const PARAMACCESS kBackground;
}  // namespace param_access

// Applies one recorded change to `cmd` when it is of the entry's kind and
// holds the part the parameter lives in; the operand comes from a common,
// stage or chara variable, the result stays within the parameter's range.
void ApplyParamChange(cFlowCmd& cmd, const ARRANGEENTRY& entry, cCharaBase* chara);
void ApplyEntries(cFlowCmd& cmd, const std::list<ARRANGEENTRY>& entries, cCharaBase* chara);
