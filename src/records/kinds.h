// The kinds that game data and the running game share: flow command kinds,
// flow triggers, condition kinds, the play scene's states, title choices,
// game modes, modal-wait modes and the system sound numbers. Several of these numbers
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

// ---- flow command kinds ---------------------------------------------------------
// The kinds of flow commands. A command's kind byte selects its executor in
// the table of its category: chara commands run inside a chara's flows, item
// commands in an item's command list. The numbers are stored in project
// files, so every enumerator keeps its number; the names follow the command
// names authors see (given beside each).

// The kind byte of a chara command (category 0).
enum CharaCmdKind : int {
  kCmdNone = 0,
  kCmdWait = 1,                   // "ウエイト": lasts its duration, does nothing
  kCmdStraightMove = 2,           // "直線移動"
  kCmdGroundTurnMove = 3,         // "地上折り返し移動"
  kCmdCircleMove = 4,             // "円移動"
  kCmdChargeMove = 5,             // "突撃移動"
  kCmdHomingMove = 6,             // "誘導移動"
  kCmdAvoidOffscreenMove = 7,     // "画面外回避移動"
  kCmdDisableMove = 8,            // "移動の無効化"
  kCmdChangeDirection = 9,        // "向き変更"
  kCmdJump = 10,                  // "ジャンプ"
  kCmdShot = 11,                  // "ショット"
  kCmdSword = 12,                 // "ソード"
  kCmdSummonBlock = 13,           // "ブロック召喚"
  kCmdSummonChara = 14,           // "キャラ召喚"
  kCmdSummonItem = 15,            // "アイテム召喚"
  kCmdFlowOperation = 16,         // "フローの操作"
  kCmdStageClear = 17,            // "ステージクリア"
  kCmdGameWait = 18,              // "ゲームウエイト"
  kCmdMessage = 19,               // "メッセージ"
  kCmdWarp = 20,                  // "ワープ"
  kCmdSetTarget = 21,             // "ターゲットの設定"
  kCmdStatusOp = 22,              // "ステータスの操作"
  kCmdStatusOp2 = 23,             // "ステータスの操作2"
  kCmdVanish = 24,                // "消滅"
  kCmdGetItem = 25,               // "アイテムの取得"
  kCmdChangeGraphic = 26,         // "グラフィックの変更"
  kCmdChangeBaseAnimeSet = 27,    // "基本アニメセットの変更"
  kCmdRunAnime = 28,              // "アニメの実行"
  kCmdRunEffect = 29,             // "エフェクトの実行"
  kCmdRunCharaEffect = 30,        // "キャラエフェクトの実行"
  kCmdRunScrEffect = 31,          // "画面エフェクトの実行"
  kCmdShowPicture = 32,           // "ピクチャーの表示"
  kCmdChangeScreenColor = 33,     // "画面の色を変更"
  kCmdChangeBackground = 34,      // "背景の変更"
  kCmdPlaySound = 35,             // "効果音の再生"
  kCmdPlayBgm = 36,               // "BGMの再生"
  kCmdRunCode = 37,               // "コードの実行"
  kCmdArrange = 38,               // "アレンジ"
  kCmdLoop = 39,                  // "ループ": expanded when its flow is inserted
  kCharaCmdKinds = 40,
};

// The kind byte of an item command (category 1). From kItemCmdStageClear on,
// item kind k is the chara command of kind k + kItemKindOffset.
enum ItemCmdKind : int {
  kItemCmdNone = 0,
  kItemCmdFlowChange = 1,         // "フローの変更": no chara twin
  kItemCmdStageClear = 2,         // "ステージクリア": ends the list with 1
  kItemCmdGameWait = 3,           // "ゲームウエイト"
  kItemCmdMessage = 4,            // "メッセージ"
  kItemCmdWarp = 5,               // "ワープ"
  kItemCmdSetTarget = 6,          // "ターゲットの設定"
  kItemCmdStatusOp = 7,           // "ステータスの操作"
  kItemCmdStatusOp2 = 8,          // "ステータスの操作2"
  kItemCmdVanish = 9,             // "消滅"
  kItemCmdGetItem = 10,           // "アイテムの取得"
  kItemCmdChangeGraphic = 11,     // "グラフィックの変更"
  kItemCmdChangeBaseAnimeSet = 12,  // "基本アニメセットの変更"
  kItemCmdRunAnime = 13,          // "アニメの実行"
  kItemCmdRunEffect = 14,         // "エフェクトの実行"
  kItemCmdRunCharaEffect = 15,    // "キャラエフェクトの実行"
  kItemCmdRunScrEffect = 16,      // "画面エフェクトの実行"
  kItemCmdShowPicture = 17,       // "ピクチャーの表示"
  kItemCmdChangeScreenColor = 18,  // "画面の色を変更"
  kItemCmdChangeBackground = 19,  // "背景の変更"
  kItemCmdPlaySound = 20,         // "効果音の再生"
  kItemCmdPlayBgm = 21,           // "BGMの再生"
  kItemCmdRunCode = 22,           // "コードの実行"
  kItemCmdArrange = 23,           // "アレンジ": never arranged itself
  kItemCmdLoop = 24,              // "ループ"
  kItemCmdKinds = 25,
};

static_assert(kItemCmdLoop + 15 == kCmdLoop && kItemCmdStageClear + 15 == kCmdStageClear,
              "item kinds from the stage clear on are the chara kinds less 15");
