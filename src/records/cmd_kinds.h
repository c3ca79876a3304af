// The kinds of flow commands. A command's kind byte selects its executor in
// the table of its category: chara commands run inside a chara's flows, item
// commands in an item's command list. The numbers are stored in project
// files, so every enumerator keeps its number; the names follow the command
// names authors see (given beside each).
#pragma once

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
