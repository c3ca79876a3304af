// The kinds keep the numbers that project, save and replay files store.
#include <gtest/gtest.h>

#include "records/kinds.h"
#include "records/system_data.h"

namespace {

// One expected pairing: the enumerator's value in the code against the number the files store for
// it. The name only labels a failure.
struct Number {
  const char* name;
  int value;
  int stored;
};

// Reports each mismatch with its family and entry name, so a shifted enumerator is named directly
// instead of by position.
void ExpectNumbers(const char* family, std::initializer_list<Number> numbers) {
  for (const Number& n : numbers) EXPECT_EQ(n.value, n.stored) << family << ": " << n.name;
}

// Triggers are numbered 0 to 22 with no gaps, and the count enumerator must be 23, one past the
// last. Inserting or reordering a trigger would shift every later number and fail here.
TEST(Kinds, FlowTriggersKeepTheTriggerByteNumbers) {
  ExpectNumbers("trigger", {
                               {"常時", kTriggerAlways, 0},
                               {"ダメージを受けた時", kTriggerDamaged, 1},
                               {"衝撃を受けた時", kTriggerImpacted, 2},
                               {"死亡した時", kTriggerDeath, 3},
                               {"キャラに当たった時", kTriggerTouchChara, 4},
                               {"ブロックキャラに当たった時", kTriggerTouchBlockChara, 5},
                               {"ブロックキャラに乗っている時", kTriggerOnBlockChara, 6},
                               {"ショットに当たった時", kTriggerShotHit, 7},
                               {"アイテムに当たった時", kTriggerItemTouch, 8},
                               {"ブロックに当たった時", kTriggerBlock, 9},
                               {"左右にブロック", kTriggerBlockSide, 10},
                               {"左にブロック", kTriggerBlockLeft, 11},
                               {"右にブロック", kTriggerBlockRight, 12},
                               {"上下にブロック", kTriggerBlockVertical, 13},
                               {"上にブロック", kTriggerBlockAbove, 14},
                               {"下にブロック", kTriggerBlockBelow, 15},
                               {"主人公に乗られている時", kTriggerRiddenByHero, 16},
                               {"キャラに乗られている時", kTriggerRiddenByChara, 17},
                               {"アタックでダメージを与えた時", kTriggerDealtDamage, 18},
                               {"アタックで衝撃を与えた時", kTriggerDealtImpact, 19},
                               {"アタックを当てた時", kTriggerAttackLanded, 20},
                               {"ステージ開始前", kTriggerBeforeStage, 21},
                               {"なし", kTriggerByFlowCommand, 22},
                               {"count", kTriggerKinds, 23},
                           });
  // The trigger is one byte of the flow record.
  EXPECT_EQ(sizeof(FlowTrigger), 1u);
}

// Condition kinds run from 0 to 7, with 0 meaning no condition. A kind inserted before the end
// would move every later kind's stored number.
TEST(Kinds, ConditionKindsKeepTheKindByteNumbers) {
  ExpectNumbers("condition", {
                                 {"none", kCondNone, 0},
                                 {"コモン変数条件", kCondCommonVar, 1},
                                 {"ステージ変数条件", kCondStageVar, 2},
                                 {"キャラ変数条件", kCondCharaVar, 3},
                                 {"ステータス条件", kCondStatus, 4},
                                 {"ステータス条件2", kCondStatus2, 5},
                                 {"ステータス条件3", kCondStatus3, 6},
                                 {"距離条件", kCondDistance, 7},
                             });
  // Kept to one byte, as FlowTrigger is above, to match the single kind byte these numbers are
  // stored in.
  EXPECT_EQ(sizeof(CondKind), 1u);
}

// Play states start at -1 for entering, so fade-in is 0. The count, 8, covers only the states from
// 0 to 7 and leaves out the entering state.
TEST(Kinds, PlayStatesAndWaitModesKeepTheSceneNumbers) {
  ExpectNumbers("play state", {
                                  {"enter", kPlayStateEnter, -1},
                                  {"fade-in", kPlayStateFadeIn, 0},
                                  {"ready", kPlayStateReady, 1},
                                  {"play", kPlayStatePlay, 2},
                                  {"pause", kPlayStatePause, 3},
                                  {"stage clear", kPlayStateStageClear, 4},
                                  {"retry query", kPlayStateRetryQuery, 5},
                                  {"game over", kPlayStateGameOver, 6},
                                  {"fade-out", kPlayStateFadeOut, 7},
                                  {"count", kPlayStateCount, 8},
                              });
  // Wait modes have their own numbering, from 0 to 3, separate from the play states.
  ExpectNumbers("wait mode", {
                                 {"game wait", kWaitGame, 0},
                                 {"message", kWaitMessage, 1},
                                 {"effect", kWaitEffect, 2},
                                 {"picture", kWaitPicture, 3},
                             });
}

// The title menu's count enumerator must equal kTitleMenuCount. The enum and that constant
// therefore cannot drift apart.
TEST(Kinds, TitleChoicesAndGameModesKeepTheMenuAndFileNumbers) {
  ExpectNumbers("title choice", {
                                    {"new story", TITLE_NEW_STORY, 0},
                                    {"continue", TITLE_CONTINUE, 1},
                                    {"challenge", TITLE_CHALLENGE, 2},
                                    {"free stage", TITLE_FREE_STAGE, 3},
                                    {"replay", TITLE_REPLAY, 4},
                                    {"options", TITLE_OPTIONS, 5},
                                    {"quit", TITLE_QUIT, 6},
                                    {"count", TITLE_ITEM_KINDS, kTitleMenuCount},
                                });
  // The last row requires replay to be kGameModeCount - 1. A mode appended after replay, or a
  // count not matching the modes, fails here.
  ExpectNumbers("game mode", {
                                 {"story", kGameModeStory, 0},
                                 {"challenge", kGameModeChallenge, 1},
                                 {"free stage", kGameModeFreeStage, 2},
                                 {"replay", kGameModeReplay, 3},
                                 {"last", kGameModeReplay, kGameModeCount - 1},
                             });
}

// Sound slots run from 0 to 16. The final row pins the ranking entry to kSystemSoundCount - 1, so
// the count must be 17 and no sound may follow the ranking entry.
TEST(Kinds, SystemSoundsAreTheSeventeenSlotsOfSystemDat) {
  ExpectNumbers("sound", {
                             {"cursor", kSoundCursor, 0},
                             {"confirm", kSoundConfirm, 1},
                             {"cancel", kSoundCancel, 2},
                             {"error", kSoundError, 3},
                             {"pause", kSoundOpenMenu, 4},
                             {"saved", kSoundSaved, 5},
                             {"ranking kind", kSoundRankingKind, 6},
                             {"hit", kSoundHit, 7},
                             {"hero death", kSoundHeroDeath, 8},
                             {"chara death", kSoundCharaDeath, 9},
                             {"jump block", kSoundJumpBlock, 10},
                             {"message open", kSoundMessageOpen, 11},
                             {"message key", kSoundMessageKey, 12},
                             {"time warning", kSoundTimeWarning, 13},
                             {"stage clear", kSoundStageClear, 14},
                             {"extra life", kSoundExtraLife, 15},
                             {"ranking entry", kSoundRankingEntry, 16},
                             {"last", kSoundRankingEntry, kSystemSoundCount - 1},
                         });
}

}  // namespace
