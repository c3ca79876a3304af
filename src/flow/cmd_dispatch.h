// Command dispatch: every command of a flow or of an item's command list is
// carried out by the executor its kind byte selects. Chara commands run one
// physics sub-step at a time under the flow runner; item commands run all at
// once on the hero when the item is taken.
//
// Each kind has one row: its kind, the name authors see, its executor, and
// for chara commands the set-up run when the command starts, the parameters
// a flow may change and the access to them. Item commands from the stage
// clear on share the parameters of their chara twin (kind + 15).
#pragma once

#include "records/flow_words.h"  // the categories and kItemKindOffset
#include "records/kinds.h"

class cCharaBase;
class cCmdState;
class cFlowCmd;
class cFlowState;
class cGameScene;
struct CMDPARAMLIST;
struct PARAMACCESS;

// What an executor works on, handed to it by whoever runs the command.
struct CmdContext {
  cGameScene* scene = nullptr;  // the play scene
  cCharaBase* chara = nullptr;  // the chara whose flow runs, or the hero of an item list
  cFlowState* flow = nullptr;   // the running flow; null for an item command
  cCmdState* state = nullptr;   // the command's run state; null for an item command
  cFlowCmd* cmd = nullptr;      // the command
};

// A chara executor's result is not read; an item executor's result ends the
// item list when it is not 0.
using CmdExecFn = int (*)(const CmdContext& ctx);
using CmdSetupFn = void (*)(cCmdState& state, cCharaBase& chara);

struct CHARACMDROW {
  CharaCmdKind m_eKind;
  const char* m_szName;
  CmdExecFn m_pRun;
  CmdSetupFn m_pSetup;              // null: nothing to precompute
  const CMDPARAMLIST* m_pParams;    // null: no changeable parameters
  const PARAMACCESS* m_pAccess;     // null: no changeable parameters
};

struct ITEMCMDROW {
  ItemCmdKind m_eKind;
  const char* m_szName;
  CmdExecFn m_pRun;
};

extern const CHARACMDROW g_CharaCmdTable[kCharaCmdKinds];
extern const ITEMCMDROW g_ItemCmdTable[kItemCmdKinds];

// The name of a command kind as authors see it, for reports and traces; ""
// for a category or kind outside the tables.
const char* CmdKindName(int category, int kind);

// Runs the chara command of `ctx` (its run state and command); the
// executor's result. A kind outside the table does nothing.
int RunCmd(const CmdContext& ctx);
// The same for the flow runner, while a stage is played: the command
// `state` holds, run by `chara` in the play scene's current flow.
int RunCmd(cCharaBase* chara, cCmdState* state);
// Runs the item command of `ctx` on its chara (the hero); the executor's
// result, which ends the item list when it is not 0.
int RunItemCmd(const CmdContext& ctx);
// The unified kind of a command: its kind, + 15 for an item command.
int UnifiedCmdKind(const cFlowCmd& cmd);
