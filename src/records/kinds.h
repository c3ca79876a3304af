// The kinds that game data and the running game share: flow triggers,
// condition kinds, the play scene's states, title choices, game modes,
// modal-wait modes and the system sound numbers. Several of these numbers
// are stored in project, save and replay files, so every enumerator keeps
// its number for good; a new kind only ever goes at the end.
#pragma once
#include <cstdint>

// ---- flow triggers --------------------------------------------------------------

// The trigger byte of a flow: what makes the flow start on its chara.
enum FlowTrigger : uint8_t {
  kTriggerAlways = 0,             // "常時": every sub-step
  kTriggerDamaged = 1,            // "ダメージを受けた時"
  kTriggerImpacted = 2,           // "衝撃を受けた時"
  kTriggerDeath = 3,              // "死亡した時"
  kTriggerTouchChara = 4,         // "キャラに当たった時"
  kTriggerTouchBlockChara = 5,    // "ブロックキャラに当たった時"
  kTriggerOnBlockChara = 6,       // "ブロックキャラに乗っている時"
  kTriggerShotHit = 7,            // "ショットに当たった時"
  kTriggerItemTouch = 8,          // "アイテムに当たった時"
  kTriggerBlock = 9,              // "ブロックに当たった時"
  kTriggerBlockSide = 10,         // "自分の左右にブロックが当たった時"
  kTriggerBlockLeft = 11,         // "自分の左にブロックが当たった時"
  kTriggerBlockRight = 12,        // "自分の右にブロックが当たった時"
  kTriggerBlockVertical = 13,     // "自分の上下にブロックが当たった時"
  kTriggerBlockAbove = 14,        // "自分の上にブロックが当たった時"
  kTriggerBlockBelow = 15,        // "自分の下にブロックが当たった時"
  kTriggerRiddenByHero = 16,      // "主人公に乗られている時"
  kTriggerRiddenByChara = 17,     // "キャラに乗られている時"
  kTriggerDealtDamage = 18,       // "アタックでダメージを与えた時"
  kTriggerDealtImpact = 19,       // "アタックで衝撃を与えた時"
  kTriggerAttackLanded = 20,      // "アタックを当てた時"
  kTriggerBeforeStage = 21,       // "ステージ開始前"
  kTriggerByFlowCommand = 22,     // "なし": never raised, run only by the flow command
  kTriggerKinds = 23,
};

// ---- conditions -----------------------------------------------------------------

// The kind byte of a condition.
enum CondKind : int8_t {
  kCondNone = 0,
  kCondCommonVar = 1,   // "コモン変数条件"
  kCondStageVar = 2,    // "ステージ変数条件"
  kCondCharaVar = 3,    // "キャラ変数条件"
  kCondStatus = 4,      // "ステータス条件"
  kCondStatus2 = 5,     // "ステータス条件2": a chara's switches or the stage's auto-scroll
  kCondStatus3 = 6,     // "ステータス条件3": facing, footing, on screen, existing
  kCondDistance = 7,    // "距離条件"
  kCondKinds = 8,
};

// ---- the play scene -------------------------------------------------------------

// The state of the stage-play scene; each has its handler.
enum PlayState : int {
  kPlayStateEnter = -1,     // the next update enters the scene
  kPlayStateFadeIn = 0,
  kPlayStateReady = 1,      // the ready banners
  kPlayStatePlay = 2,
  kPlayStatePause = 3,
  kPlayStateStageClear = 4, // the stage results
  kPlayStateRetryQuery = 5,
  kPlayStateGameOver = 6,
  kPlayStateFadeOut = 7,
  kPlayStateCount = 8,
};

// The mode of a modal wait inside stage play (the first int of `WAITINFO`).
enum WaitMode : int {
  kWaitGame = 0,      // the wait command: a number of frames
  kWaitMessage = 1,   // a message until its key or its time
  kWaitEffect = 2,    // an effect until it ends
  kWaitPicture = 3,   // a picture until it ends
};

// ---- the front end ----------------------------------------------------------------

// Title item kinds: the number of an entry of the project's title menu, and
// the scene manager's title choice, which the stage play reads to know how
// it was started.
enum TitleChoice : int {
  TITLE_NEW_STORY = 0,
  TITLE_CONTINUE = 1,
  TITLE_CHALLENGE = 2,
  TITLE_FREE_STAGE = 3,
  TITLE_REPLAY = 4,
  TITLE_OPTIONS = 5,
  TITLE_QUIT = 6,
  TITLE_ITEM_KINDS = 7,
};

// The game mode: the index of System.dat's per-mode lists (lives, rankings)
// and of the ranking files.
enum GameMode : int {
  kGameModeStory = 0,
  kGameModeChallenge = 1,
  kGameModeFreeStage = 2,
  kGameModeReplay = 3,
};

// ---- system sounds --------------------------------------------------------------

// The system sound effects: sound slots 0 to 16, loaded from System.dat's
// 17 file names; the Sound database follows from slot 17.
enum SystemSound : int {
  kSoundCursor = 0,        // a menu cursor moved
  kSoundConfirm = 1,
  kSoundCancel = 2,
  kSoundError = 3,         // refused: nothing to save, no slot, saving failed
  kSoundOpenMenu = 4,      // the pause menu or the world-map menu opens
  kSoundSaved = 5,
  kSoundRankingKind = 6,   // the ranking shown switches, or opens
  kSoundHit = 7,
  kSoundHeroDeath = 8,
  kSoundCharaDeath = 9,
  kSoundJumpBlock = 10,
  kSoundMessageOpen = 11,
  kSoundMessageKey = 12,   // a key closes a waiting message
  kSoundTimeWarning = 13,
  kSoundStageClear = 14,
  kSoundExtraLife = 15,
  kSoundRankingEntry = 16,
};
