/*
 * Two constant tables map a command's kind byte to its author-facing name and its executor, and
 * chara rows also carry a set-up, changeable parameters and their access. Executors with different
 * signatures are wrapped by small adapters (run-state, command-only, item) into the one CmdExecFn
 * that takes a CmdContext. RunCmd and RunItemCmd check the context's pointers and the kind's
 * range, then call the row at that index. The second RunCmd builds the context from the play scene
 * for the flow runner.
 */
#include "flow/cmd_dispatch.h"

#include "flow/cmd_executors.h"
#include "flow/cmd_param_table.h"
#include "records/flow_records.h"
#include "flow/flow_state.h"
#include "flow/param_change.h"
#include "objects/chara_flows.h"
#include "stage/game_scene.h"

namespace {

// Serves kinds with no action; returning 0 also lets an item list go on past it.
int CmdNone(const CmdContext&) { return 0; }

// Movement, shot, summon and flow-operation executors take the run state.
template <int (*Exec)(cCharaBase*, cCmdState*)>
int CmdWithState(const CmdContext& ctx) {
  // Hands over the run state rather than the command; the chara RunCmd has already rejected a null
  // state.
  return Exec(ctx.chara, ctx.state);
}

// The shared executors take the command itself.
template <int (*Exec)(cCharaBase*, cFlowCmd*)>
int CmdShared(const CmdContext& ctx) {
  // Hands over the command only, so these executors work the same from an item list, where no run
  // state exists.
  return Exec(ctx.chara, ctx.cmd);
}

// The running flow is passed as the "this flow" scope the operation may address.
int CmdFlowOperation(const CmdContext& ctx) { return ExecFlowOperation(ctx.chara, ctx.state, ctx.flow); }

int CmdStageClear(const CmdContext& ctx) {
  const int request = ExecStageClear(ctx.chara, ctx.cmd);
  // The request is stored on the scene, when there is one, so the play scene can act on it; it is
  // also returned.
  if (ctx.scene) ctx.scene->m_nStageClearRequest = request;
  return request;
}

int CmdMessage(const CmdContext& ctx) {
  int scratch = 0;
  // The message's wait flag lands on the running flow; without a flow, a local absorbs it and the
  // write is lost.
  return ExecMessage(ctx.chara, ctx.cmd, ctx.flow ? &ctx.flow->m_bMessageWait : &scratch);
}

// An item context has a null flow here, which the executor treats as no owning animation.
int CmdRunAnime(const CmdContext& ctx) { return ExecRunAnime(ctx.chara, ctx.cmd, ctx.flow); }
int CmdPlaySound(const CmdContext& ctx) { return ExecPlaySound(ctx.cmd, ctx.chara); }
int CmdPlayBgm(const CmdContext& ctx) { return ExecPlayBgm(ctx.cmd); }
// With a null flow, as from an item list, the change is recorded on the hero instead.
int CmdArrange(const CmdContext& ctx) { return ExecArrange(ctx.chara, ctx.cmd, ctx.flow); }

// Item executors other than the stage clear go on with the next command.
template <int (*Exec)(const CmdContext&)>
int ItemShared(const CmdContext& ctx) {
  // The executor's result is dropped, and 0 keeps the item list going.
  Exec(ctx);
  return 0;
}
int ItemCmdFlowChange(const CmdContext& ctx) {
  // The flow change exists only in item lists; returning 0 lets the following item commands run.
  ExecFlowChange(ctx.chara, ctx.cmd, 0);
  return 0;
}
int ItemCmdStageClear(const CmdContext& ctx) {
  // Returns 1 whatever the request is, ending the item list; unlike the chara version, nothing is
  // stored on the scene.
  ExecStageClear(ctx.chara, ctx.cmd);
  return 1;
}
int ItemCmdMessage(const CmdContext& ctx) {
  int scratch = 0;
  int* shown = ctx.scene ? &ctx.scene->m_bMessageShown : &scratch;
  // The scene's shown flag is passed when a scene exists, otherwise a local one.
  ExecMessage(ctx.chara, ctx.cmd, shown);
  *shown = 1;
  return 0;
}

namespace P = cmd_params;
namespace A = param_access;

}  // namespace

// Rows are found by position, not by m_eKind, so their order must follow the kind numbering; a row
// out of place would run the wrong executor.
constexpr CHARACMDROW g_CharaCmdTable[kCharaCmdKinds] = {
    {kCmdNone, "", CmdNone, nullptr, nullptr, nullptr},
    {kCmdWait, "ウエイト", CmdNone, nullptr, nullptr, nullptr},
    {kCmdStraightMove, "直線移動", CmdWithState<ExecStraightMove>, SetupMoveCmd, &P::kMoveTargetAngle, &A::kStraight},
    {kCmdGroundTurnMove, "地上折り返し移動", CmdWithState<ExecGroundTurnMove>, SetupMoveCmd, nullptr, &A::kNothing},
    {kCmdCircleMove, "円移動", CmdWithState<ExecCircleMove>, SetupCircleMoveCmd, nullptr, &A::kNothing},
    {kCmdChargeMove, "突撃移動", CmdWithState<ExecChargeMove>, SetupMoveCmd, &P::kMoveTargetAngle, &A::kStraight},
    {kCmdHomingMove, "誘導移動", CmdWithState<ExecHomingMove>, SetupHomingMoveCmd, &P::kHomingMove, &A::kHoming},
    {kCmdAvoidOffscreenMove, "画面外回避移動", CmdWithState<ExecAvoidOffscreenMove>, SetupMoveCmd, nullptr,
     &A::kNothing},
    {kCmdDisableMove, "移動の無効化", CmdWithState<ExecDisableMove>, nullptr, nullptr, nullptr},
    {kCmdChangeDirection, "向き変更", CmdWithState<ExecChangeDirection>, nullptr, nullptr, nullptr},
    {kCmdJump, "ジャンプ", CmdWithState<ExecJump>, SetupJumpCmd, nullptr, nullptr},
    {kCmdShot, "ショット", CmdWithState<ExecShot>, nullptr, &P::kShot, &A::kShot},
    {kCmdSword, "ソード", CmdWithState<ExecSword>, nullptr, &P::kSword, &A::kSword},
    {kCmdSummonBlock, "ブロック召喚", CmdWithState<ExecSummonBlock>, nullptr, &P::kSummonBlock, &A::kSummonBlock},
    {kCmdSummonChara, "キャラ召喚", CmdWithState<ExecSummonChara>, nullptr, &P::kSummonChara, &A::kSummonChara},
    {kCmdSummonItem, "アイテム召喚", CmdWithState<ExecSummonItem>, nullptr, &P::kSummonItem, &A::kSummonItem},
    {kCmdFlowOperation, "フローの操作", CmdFlowOperation, nullptr, nullptr, nullptr},
    {kCmdStageClear, "ステージクリア", CmdStageClear, nullptr, &P::kStageClear, &A::kStageClear},
    {kCmdGameWait, "ゲームウエイト", CmdShared<ExecGameWait>, nullptr, nullptr, nullptr},
    {kCmdMessage, "メッセージ", CmdMessage, nullptr, &P::kMessage, &A::kMessage},
    {kCmdWarp, "ワープ", CmdShared<ExecWarp>, nullptr, &P::kWarp, &A::kWarp},
    {kCmdSetTarget, "ターゲットの設定", CmdShared<ExecSetTarget>, nullptr, &P::kSetTarget, &A::kSetTarget},
    {kCmdStatusOp, "ステータスの操作", CmdShared<ExecStatusOp>, nullptr, &P::kStatusOp, &A::kStatusOp},
    {kCmdStatusOp2, "ステータスの操作2", CmdShared<ExecStatusOp2>, nullptr, nullptr, nullptr},
    {kCmdVanish, "消滅", CmdShared<ExecVanish>, nullptr, &P::kVanish, &A::kVanish},
    {kCmdGetItem, "アイテムの取得", CmdShared<ExecGetItem>, nullptr, nullptr, nullptr},
    {kCmdChangeGraphic, "グラフィックの変更", CmdShared<ExecChangeGraphic>, nullptr, &P::kChangeGraphic,
     &A::kGraphic},
    {kCmdChangeBaseAnimeSet, "基本アニメセットの変更", CmdShared<ExecChangeBaseAnimeSet>, nullptr, nullptr, nullptr},
    {kCmdRunAnime, "アニメの実行", CmdRunAnime, nullptr, nullptr, nullptr},
    {kCmdRunEffect, "エフェクトの実行", CmdShared<ExecRunEffect>, nullptr, &P::kRunEffect, &A::kEffect},
    {kCmdRunCharaEffect, "キャラエフェクトの実行", CmdShared<ExecRunCharaEffect>, nullptr, nullptr, nullptr},
    {kCmdRunScrEffect, "画面エフェクトの実行", CmdShared<ExecRunScrEffect>, nullptr, nullptr, nullptr},
    {kCmdShowPicture, "ピクチャーの表示", CmdShared<ExecShowPicture>, nullptr, &P::kShowPicture, &A::kPicture},
    {kCmdChangeScreenColor, "画面の色を変更", CmdShared<ExecChangeScreenColor>, nullptr, &P::kScreenColour,
     &A::kScreenColor},
    {kCmdChangeBackground, "背景の変更", CmdShared<ExecChangeBackground>, nullptr, &P::kBackground,
     &A::kBackground},
    {kCmdPlaySound, "効果音の再生", CmdPlaySound, nullptr, nullptr, nullptr},
    {kCmdPlayBgm, "BGMの再生", CmdPlayBgm, nullptr, nullptr, nullptr},
    {kCmdRunCode, "コードの実行", CmdShared<ExecRunCode>, nullptr, nullptr, nullptr},
    {kCmdArrange, "アレンジ", CmdArrange, nullptr, nullptr, nullptr},
    {kCmdLoop, "ループ", CmdNone, nullptr, nullptr, nullptr},
};
// Only the row count is checked at compile time; the order is not.
static_assert(sizeof(g_CharaCmdTable) / sizeof(g_CharaCmdTable[0]) == kCharaCmdKinds);

// Item rows line up with chara rows shifted by 15 from the stage clear on: item stage clear (2)
// and chara stage clear (17), item loop (24) and chara loop (39).
constexpr ITEMCMDROW g_ItemCmdTable[kItemCmdKinds] = {
    {kItemCmdNone, "", CmdNone},
    {kItemCmdFlowChange, "フローの変更", ItemCmdFlowChange},
    {kItemCmdStageClear, "ステージクリア", ItemCmdStageClear},
    {kItemCmdGameWait, "ゲームウエイト", ItemShared<CmdShared<ExecGameWait>>},
    {kItemCmdMessage, "メッセージ", ItemCmdMessage},
    {kItemCmdWarp, "ワープ", ItemShared<CmdShared<ExecWarp>>},
    {kItemCmdSetTarget, "ターゲットの設定", ItemShared<CmdShared<ExecSetTarget>>},
    {kItemCmdStatusOp, "ステータスの操作", ItemShared<CmdShared<ExecStatusOp>>},
    {kItemCmdStatusOp2, "ステータスの操作2", ItemShared<CmdShared<ExecStatusOp2>>},
    {kItemCmdVanish, "消滅", ItemShared<CmdShared<ExecVanish>>},
    {kItemCmdGetItem, "アイテムの取得", ItemShared<CmdShared<ExecGetItem>>},
    {kItemCmdChangeGraphic, "グラフィックの変更", ItemShared<CmdShared<ExecChangeGraphic>>},
    {kItemCmdChangeBaseAnimeSet, "基本アニメセットの変更", ItemShared<CmdShared<ExecChangeBaseAnimeSet>>},
    {kItemCmdRunAnime, "アニメの実行", ItemShared<CmdRunAnime>},
    {kItemCmdRunEffect, "エフェクトの実行", ItemShared<CmdShared<ExecRunEffect>>},
    {kItemCmdRunCharaEffect, "キャラエフェクトの実行", ItemShared<CmdShared<ExecRunCharaEffect>>},
    {kItemCmdRunScrEffect, "画面エフェクトの実行", ItemShared<CmdShared<ExecRunScrEffect>>},
    {kItemCmdShowPicture, "ピクチャーの表示", ItemShared<CmdShared<ExecShowPicture>>},
    {kItemCmdChangeScreenColor, "画面の色を変更", ItemShared<CmdShared<ExecChangeScreenColor>>},
    {kItemCmdChangeBackground, "背景の変更", ItemShared<CmdShared<ExecChangeBackground>>},
    {kItemCmdPlaySound, "効果音の再生", ItemShared<CmdPlaySound>},
    {kItemCmdPlayBgm, "BGMの再生", ItemShared<CmdPlayBgm>},
    {kItemCmdRunCode, "コードの実行", ItemShared<CmdShared<ExecRunCode>>},
    {kItemCmdArrange, "アレンジ", ItemShared<CmdArrange>},
    {kItemCmdLoop, "ループ", CmdNone},
};
static_assert(sizeof(g_ItemCmdTable) / sizeof(g_ItemCmdTable[0]) == kItemCmdKinds);

// The set-up column of the chara command table, by kind.
constexpr CmdSetupFn g_CmdSetupTable[kCmdSetupKinds] = {
#define T4_SETUP(k) g_CharaCmdTable[k].m_pSetup
    T4_SETUP(0),  T4_SETUP(1),  T4_SETUP(2),  T4_SETUP(3),  T4_SETUP(4),  T4_SETUP(5),  T4_SETUP(6),
    T4_SETUP(7),  T4_SETUP(8),  T4_SETUP(9),  T4_SETUP(10), T4_SETUP(11), T4_SETUP(12), T4_SETUP(13),
    T4_SETUP(14), T4_SETUP(15), T4_SETUP(16), T4_SETUP(17), T4_SETUP(18), T4_SETUP(19), T4_SETUP(20),
    T4_SETUP(21), T4_SETUP(22), T4_SETUP(23), T4_SETUP(24), T4_SETUP(25), T4_SETUP(26), T4_SETUP(27),
    T4_SETUP(28), T4_SETUP(29), T4_SETUP(30), T4_SETUP(31), T4_SETUP(32), T4_SETUP(33), T4_SETUP(34),
    T4_SETUP(35), T4_SETUP(36), T4_SETUP(37), T4_SETUP(38), T4_SETUP(39),
#undef T4_SETUP
};

const char* CmdKindName(int category, int kind) {
  // A negative kind is rejected before either table is indexed.
  if (kind < 0) return "";
  if (category == kCmdCategoryChara && kind < kCharaCmdKinds) return g_CharaCmdTable[kind].m_szName;
  if (category == kCmdCategoryItem && kind < kItemCmdKinds) return g_ItemCmdTable[kind].m_szName;
  // A category that is neither chara nor item, or a kind at or beyond its table's size, gives the
  // empty name.
  return "";
}

int RunCmd(const CmdContext& ctx) {
  // Without a run state or a command nothing runs and the result is 0.
  if (!ctx.state || !ctx.cmd) return 0;
  const int kind = ctx.cmd->m_byKind;
  // The range check keeps a bad kind byte from indexing past the table.
  if (kind < 0 || kind >= kCharaCmdKinds) return 0;
  return g_CharaCmdTable[kind].m_pRun(ctx);
}

int RunCmd(cCharaBase* chara, cCmdState* state) {
  if (!state) return 0;
  // The play scene is fetched each call, so this overload is only for use while a stage is played.
  cGameScene& scene = GameScene();
  // The command comes from the run state; if it is null, the other overload returns 0.
  return RunCmd(CmdContext{&scene, chara, scene.m_pCurFlow, state, state->m_pCmd});
}

int RunItemCmd(const CmdContext& ctx) {
  // Item commands have no run state, so only the command is required.
  if (!ctx.cmd) return 0;
  const int kind = ctx.cmd->m_byKind;
  if (kind < 0 || kind >= kItemCmdKinds) return 0;
  return g_ItemCmdTable[kind].m_pRun(ctx);
}

int UnifiedCmdKind(const cFlowCmd& cmd) {
  // With the offset of 15, an item game wait (3) gives 18, the chara game wait's kind; chara kinds
  // pass through unchanged.
  return cmd.m_byCategory == kCmdCategoryItem ? cmd.m_byKind + kItemKindOffset : cmd.m_byKind;
}
