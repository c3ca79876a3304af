/*
 * Holds, for each command kind, the parameters a running flow may change, each with a name and a
 * min..max range. Each kind's rows sit in a file-local constexpr array, and List wraps the array
 * as a CMDPARAMLIST view that records its address and element count. InitCmdParamTable reads the
 * m_pParams column of g_CharaCmdTable for every kind, whose entries point at the cmd_params views,
 * and copies each row into an owned PARAMDESC in g_CmdParamTable. A kind whose entry is null gets
 * an empty list.
 */
#include "flow/cmd_param_table.h"

#include "flow/cmd_dispatch.h"

// The outer index is the unified command kind. Each inner vector keeps its descriptors in the
// order of that kind's row array, so a descriptor index is the row's position in the array.
cCheckedVector<cCheckedVector<PARAMDESC>> g_CmdParamTable;

// The name is copied into m_strName, so a descriptor does not depend on the row array staying
// alive. min and max are stored as given, with no check between them.
void PARAMDESC::Set(const char* name, int32_t min, int32_t max) {
  m_strName = name ? name : "";
  m_nMin = min;
  m_nMax = max;
}

namespace {

using ParamRow = CMDPARAMROW;

// Formation and trajectory parameters are stored wide here; the arrange
// command narrows them to the schema of the command's formation or
// trajectory kind.
constexpr int32_t kSchemaMax = 2147483647;

// Straight move (2) and charge move (5) share this list.
constexpr ParamRow kMoveTargetAngle[] = {
    {"目標X(bl)", -640, 640},
    {"目標X(dot)", -640, 640},
    {"目標Y(bl)", -640, 640},
    {"目標Y(dot)", -640, 640},
    {"角度", -7200, 7200},
    {"分身値による増加角度", -7200, 7200},
};

constexpr ParamRow kHomingMove[] = {
    {"誘導性能の悪さ", 0, 10},
    {"分身値による増加誘導性能の悪さ", 0, 10},
    {"目標X(bl)", -640, 640},
    {"目標X(dot)", -640, 640},
    {"目標Y(bl)", -640, 640},
    {"目標Y(dot)", -640, 640},
};

// Row order is the descriptor index an arrange entry names. For example, 発射数 is index 5 and 威力 is
// index 27 of these 29 rows, so inserting a row moves every later index.
constexpr ParamRow kShot[] = {
    {"グラフィック", 1, 120},
    {"Z座標", 0, 7},
    {"フォーメーション固有1", 0, kSchemaMax},
    {"フォーメーション固有2", 0, kSchemaMax},
    {"フォーメーション固有3", 0, kSchemaMax},
    {"発射数", 1, 127},
    {"発射数に対する分身数", 0, 20},
    {"角度のズレ", -7200, 7200},
    {"分身値による角度のズレ", -7200, 7200},
    {"分散角度", 0, 180},
    {"発射位置のズレX(dot)", -640, 640},
    {"分身値による発射位置のズレX(dot)", -640, 640},
    {"発射位置のズレY(dot)", -640, 640},
    {"分身値による発射位置のズレY(dot)", -640, 640},
    {"勢力", 0, 7},
    {"移動タイプ固有1", 0, kSchemaMax},
    {"移動タイプ固有2", 0, kSchemaMax},
    {"移動タイプ固有3", 0, kSchemaMax},
    {"速度", -200, 200},
    {"分身値による増加速度", -200, 200},
    {"加速度", -200, 200},
    {"分身値による増加加速度", -200, 200},
    {"飛距離(hbl)", 0, 64},
    {"分身値による増加飛距離", -40, 40},
    {"存在時間(1/10s)", 1, 999},
    // Spelled without "に", as authors have always seen it.
    {"分身値よる増加存在時間", -99, 99},
    {"消滅値", 1, 9},
    {"威力", -999999, 999999},
    {"衝撃", -20, 20},
};

// These four rows also appear in kShot, but at other indices: 0, 1, 2 and 3 here against 14, 1, 27
// and 28 there.
constexpr ParamRow kSword[] = {
    {"勢力", 0, 7},
    {"Z座標", 0, 7},
    {"威力", -999999, 999999},
    {"衝撃", -20, 20},
};

// This is kSummonChara without its first two rows, so each shared row sits two indices lower than
// it does there.
constexpr ParamRow kSummonBlock[] = {
    {"フォーメーション固有1", 0, kSchemaMax},
    {"フォーメーション固有2", 0, kSchemaMax},
    {"フォーメーション固有3", 0, kSchemaMax},
    {"数", 1, 127},
    {"召喚位置のズレX(dot)", -640, 640},
    {"召喚位置のズレY(dot)", -640, 640},
};

// 存在時間 and 勢力 come first, so the formation rows start at index 2 here but at index 0 in
// kSummonBlock.
constexpr ParamRow kSummonChara[] = {
    {"存在時間(1/10s)", 1, 9999},
    {"勢力", 0, 7},
    {"フォーメーション固有1", 0, kSchemaMax},
    {"フォーメーション固有2", 0, kSchemaMax},
    {"フォーメーション固有3", 0, kSchemaMax},
    {"数", 1, 127},
    {"召喚位置のズレX(dot)", -640, 640},
    {"召喚位置のズレY(dot)", -640, 640},
};

// This list only lacks kSummonChara's 勢力 row, so the rows after 存在時間 sit one index lower than they
// do there.
constexpr ParamRow kSummonItem[] = {
    {"存在時間(1/10s)", 1, 9999},
    {"フォーメーション固有1", 0, kSchemaMax},
    {"フォーメーション固有2", 0, kSchemaMax},
    {"フォーメーション固有3", 0, kSchemaMax},
    {"数", 1, 127},
    {"召喚位置のズレX(dot)", -640, 640},
    {"召喚位置のズレY(dot)", -640, 640},
};

constexpr ParamRow kStageClear[] = {
    {"次のステージの番号", 1, 99},
    {"次のステージの初期位置X(bl)", 0, 999},
    {"次のステージの初期位置Y(bl)", 0, 999},
    {"クリア後のワールドマップの位置X", 0, 999},
    {"クリア後のワールドマップの位置Y", 0, 999},
};

constexpr ParamRow kMessage[] = {
    {"メッセージID", 0, 999},
    {"座標X(bl)", 0, 20},
    {"座標Y(bl)", 0, 15},
    {"表示位置のズレX(dot)", -999, 999},
    {"表示位置のズレY(dot)", -999, 999},
};

constexpr ParamRow kWarp[] = {
    {"距離(hbl)", 0, 64},
    {"分身値による増加距離(hbl)", -40, 40},
    {"目標X(bl)", -640, 640},
    {"目標Y(bl)", -640, 640},
    {"目標Xのズレ(dot)", -640, 640},
    {"目標Yのズレ(dot)", -640, 640},
};

constexpr ParamRow kSetTarget[] = {
    {"対象勢力", 0, 7},
    {"対象キャラID", 0, 99},
    {"キャラ変数と比較する数値", -999999, 999999},
};

constexpr ParamRow kStatusOp[] = {
    {"乱数の最小値", -999999, 999999},
    {"乱数の最大値", -999999, 999999},
};

constexpr ParamRow kVanish[] = {
    {"対象勢力", 0, 7},
};

constexpr ParamRow kChangeGraphic[] = {
    {"グラフィック", 1, 119},
    {"ズレ", -999, 999},
};

constexpr ParamRow kRunEffect[] = {
    {"座標X(bl)", 0, 511},
    {"座標Y(bl)", 0, 511},
    {"表示位置のズレX(dot)", -999, 999},
    {"表示位置のズレY(dot)", -999, 999},
    {"表示倍率(%)", 1, 1000},
};

constexpr ParamRow kShowPicture[] = {
    {"ピクチャーID", 0, 999},
    {"座標X(bl)", 0, 511},
    {"座標Y(bl)", 0, 511},
    {"表示位置のズレX(dot)", -999, 999},
    {"表示位置のズレY(dot)", -999, 999},
    {"表示倍率(%)", 1, 1000},
};

constexpr ParamRow kScreenColour[] = {
    {"R", 0, 255},
    {"G", 0, 255},
    {"B", 0, 255},
    {"%", 0, 100},
};

constexpr ParamRow kBackground[] = {
    {"背景番号", 1, 8},
};

}  // namespace

// N is deduced from the array type, so each view's count always matches its array. Passing a plain
// pointer would not compile.
template <size_t N>
constexpr CMDPARAMLIST List(const ParamRow (&rows)[N]) {
  return {rows, static_cast<int>(N)};
}

namespace cmd_params {
// Inside cmd_params, the unqualified name would refer to the constant being defined. The ::
// qualifier picks the anonymous-namespace array of the same name instead.
const CMDPARAMLIST kMoveTargetAngle = List(::kMoveTargetAngle);
const CMDPARAMLIST kHomingMove = List(::kHomingMove);
const CMDPARAMLIST kShot = List(::kShot);
const CMDPARAMLIST kSword = List(::kSword);
const CMDPARAMLIST kSummonBlock = List(::kSummonBlock);
const CMDPARAMLIST kSummonChara = List(::kSummonChara);
const CMDPARAMLIST kSummonItem = List(::kSummonItem);
const CMDPARAMLIST kStageClear = List(::kStageClear);
const CMDPARAMLIST kMessage = List(::kMessage);
const CMDPARAMLIST kWarp = List(::kWarp);
const CMDPARAMLIST kSetTarget = List(::kSetTarget);
const CMDPARAMLIST kStatusOp = List(::kStatusOp);
const CMDPARAMLIST kVanish = List(::kVanish);
const CMDPARAMLIST kChangeGraphic = List(::kChangeGraphic);
const CMDPARAMLIST kRunEffect = List(::kRunEffect);
const CMDPARAMLIST kShowPicture = List(::kShowPicture);
const CMDPARAMLIST kScreenColour = List(::kScreenColour);
const CMDPARAMLIST kBackground = List(::kBackground);
}  // namespace cmd_params

// resize keeps any existing descriptors, but Set overwrites every kept one below. Shrinking drops
// the extras.
void InitCmdParamTable() {
  g_CmdParamTable.resize(kCmdParamKindCount);
  for (int kind = 0; kind < kCmdParamKindCount; ++kind) {
    cCheckedVector<PARAMDESC>& list = g_CmdParamTable.At(kind);
    // Kinds without parameters are emptied too, so a second call always
    // gives the same table.
    const CMDPARAMLIST* params = g_CharaCmdTable[kind].m_pParams;
    list.resize(params ? static_cast<size_t>(params->m_nCount) : 0);
    // The bound is the size just set, so params is dereferenced only when it was non-null, and i
    // stays below m_nCount.
    for (int i = 0; i < list.Size(); ++i) {
      // Example: a kind whose params is kWarp gets 6 descriptors, and descriptor 1 has the range
      // -40..40.
      const ParamRow& row = params->m_pRows[i];
      list.At(i).Set(row.m_szName, row.m_nMin, row.m_nMax);
    }
  }
}
