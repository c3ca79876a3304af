#include "demo_actors.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "demo_game.h"
#include "records/ed_move.h"
#include "records/kinds.h"
#include "writers/flow_writer.h"
#include "writers/stage_writer.h"

namespace demo {

namespace {

using namespace t4test;

constexpr int kHeroFaction = 0, kEnemyFaction = 1;

// Parameters by index: `n` zeros, then the listed (index, value) pairs.
std::vector<int32_t> Params(int n, std::initializer_list<std::pair<int, int>> set) {
  std::vector<int32_t> p(static_cast<size_t>(n), 0);
  for (const auto& [i, v] : set) p[static_cast<size_t>(i)] = v;
  return p;
}

cFlowCmd& Cmd(cFlow& flow, int kind, std::vector<int32_t> params, int tenths = 0) {
  cFlowCmd& c = AddCommand(flow, kind, tenths);
  c.m_vecParam.assign(params.begin(), params.end());
  return c;
}

cFlowCmd& ItemCmd(cItemData& item, int kind, std::vector<int32_t> params) {
  cFlowCmd& c = item.m_vecCmd.emplace_back();
  c.m_byCategory = 1;
  c.m_byKind = static_cast<BYTE>(kind);
  c.m_vecParam.assign(params.begin(), params.end());
  return c;
}

// The status operation's parameters: add `value` to system value `which`
// (3 the score, 4 the lives); set life ("HP", status 1) of the object to a
// percentage of its maximum.
constexpr int kSystemObject = 5, kSystemScore = 3, kSystemLives = 4, kStatusHp = 1, kOpSet = 0, kOpAdd = 1;
std::vector<int32_t> AddToSystem(int which, int value) {
  return Params(18, {{3, kSystemObject}, {4, which}, {5, kOpAdd}, {7, value}});
}
std::vector<int32_t> FullLife() { return Params(18, {{3, 0}, {4, kStatusHp}, {5, kOpSet}, {7, 100}, {15, 1}}); }
// Stage variable `n` set to `value`.
std::vector<int32_t> SetStageVariable(int n, int value) {
  return Params(18, {{0, 1}, {1, 1}, {2, n}, {5, kOpSet}, {7, value}});
}
// An effect of the Effect database at the centre of the chara (1) or the
// hero (2), at its own size.
std::vector<int32_t> EffectAt(int entry, int where) { return Params(8, {{0, entry}, {1, where}, {6, 100}}); }
// A white flash of the whole screen, `times` times.
std::vector<int32_t> Flash(int times) {
  return Params(8, {{0, 255}, {1, 255}, {2, 255}, {3, 80}, {5, 1}, {6, 1}, {7, times}});
}
// A message in a window: the message command's 18 parameters.
constexpr int kAtScreenCentre = 0, kUntilKey = 0, kUntilStageEnd = 1, kForTime = 2;
std::vector<int32_t> Message(int offsetY, int duration, int tenths, bool modal) {
  return Params(18, {{0, kAtScreenCentre},
                     {4, offsetY},
                     {5, 1},  // kept inside the screen
                     {6, duration},
                     {7, tenths},
                     {8, modal ? 1 : 0},
                     {10, 1},  // stays where it appeared
                     {14, 1}}); // in the window of the font
}

// A chara nobody sees or touches: signs and helpers.
cCharaData& PlaceHelper(cStageData& stage, int x, int y) {
  cCharaData& c = PlaceChara(stage, x, y, kCharaNone);
  c.m_bTransparent = 1;
  c.m_byFlight = kFlightThrough;
  c.m_byFaction = kHeroFaction;
  c.m_byInvincible = kInvincibleShotsPass;
  return c;
}

cCharaData& PlaceEnemy(cStageData& stage, int x, int y, int graphic, int life, int score) {
  cCharaData& c = PlaceChara(stage, x, y, graphic);
  c.m_byFaction = kEnemyFaction;
  c.m_nMaxHp = life;
  c.m_nBodyPower = 1;
  c.m_sBodyEffect = kEffectSpark;
  c.m_sDeathEffect = kCharaEffectSplit;
  // Its points go straight to the score the status line shows.
  Cmd(AddFlow(c, kTriggerDeath), kCmdStatusOp, AddToSystem(kSystemScore, score));
  return c;
}

// One shot ahead of the shooter, with the hit spark.
cFlowCmd& Shot(cFlow& flow, int graphic, int speedTenths, int rangeHalfBlocks) {
  cFlowCmd& shot = AddShotAhead(flow, graphic, speedTenths, rangeHalfBlocks, 1);
  shot.m_pEdShot->m_nHitEffect = kEffectSpark;
  return shot;
}

// The hero's fire: one shot, or after the power-up three spreading 12
// degrees apart. Flow group 1 (A), which the power-up replaces.
cFlow FireFlow(bool spread) {
  cCharaData holder;
  cFlow& fire = AddFlow(holder, 0, {KeyHeld({kKeyButton2})});
  fire.m_byGroup = 1;
  cFlowCmd& shot = Shot(fire, spread ? kShotPower : kShotHero, 70, 40);
  if (spread) {
    shot.m_pEdShot->m_nAngle = -12;
    shot.m_pEdShot->m_byClones = 2;
    shot.m_pEdShot->m_nAnglePerClone = 12;
  }
  shot.m_sSound = kSoundShot;
  shot.m_bSoundOnScreen = 0;
  shot.m_sAnime = kShotAnime;
  AddWaitTenths(fire, 2);
  return fire;
}

}  // namespace

void PlaceDemoHero(cStageData& stage, int x, int y) {
  cCharaData& hero = ::PlaceHero(stage, x, y);
  hero.m_byFaction = kHeroFaction;
  hero.m_byFacing = 1;
  hero.m_nMaxHp = 3;
  AddStraightMove(AddFlow(hero, 0, {KeyHeld({kKeyRight})}), kMoveDirRight, 30, 1);
  AddStraightMove(AddFlow(hero, 0, {KeyHeld({kKeyLeft})}), kMoveDirLeft, 30, 1);
  cFlowCmd& jump = AddJump(AddFlow(hero, 0, {KeyHeld({kKeyButton1})}), 8, 2);
  jump.m_sAnime = kJumpAnime;
  jump.m_sSound = kSoundJump;
  jump.m_bSoundOnScreen = 0;
  hero.m_vecFlow.push_back(FireFlow(false));
  // Hurt: a blink while the stage keeps it safe (stage setting).
  cFlow& hurt = AddFlow(hero, kTriggerDamaged);
  Cmd(hurt, kCmdRunCharaEffect, Params(3, {{0, kCharaEffectBlink}}));
  Cmd(hurt, kCmdPlaySound, Params(1, {{0, kSoundHit}})).m_bSoundOnScreen = 0;
  // Lost: the hero is seen thrown up and falling while its death lasts.
  Cmd(AddFlow(hero, kTriggerDeath), kCmdRunEffect, EffectAt(kEffectHeroFall, 2));
}

void PlaceSign(cStageData& stage, int x, int y, const std::string& text, int tenths) {
  cFlow& say = AddFlow(PlaceHelper(stage, x, y), 0);
  cFlowCmd& m = Cmd(say, kCmdMessage, Message(-172, kForTime, tenths, false));
  m.m_strText = text;
  AddWaitTenths(say, 9999);
}

void PlaceWalker(cStageData& stage, int x, int y) {
  cCharaData& c = PlaceEnemy(stage, x, y, kCharaWalker, 1, 100);
  AddGroundTurnMove(AddFlow(c, 0), 8, 10);
}

void PlaceFlyer(cStageData& stage, int x, int y) {
  cCharaData& c = PlaceEnemy(stage, x, y, kCharaFlyer, 1, 200);
  c.m_byFlight = kFlightThrough;
  cFlow& fly = AddFlow(c, 0);
  AddStraightMove(fly, kMoveDirUp, 12, 10);
  AddStraightMove(fly, kMoveDirDown, 12, 10);
}

void PlaceHopper(cStageData& stage, int x, int y) {
  cCharaData& c = PlaceEnemy(stage, x, y, kCharaHopper, 2, 300);
  cFlow& hop = AddFlow(c, 0);
  AddGroundTurnMove(hop, 10, 6);
  AddJump(hop, 5, 2);
  AddWaitTenths(hop, 6);
}

void PlaceBoss(cStageData& stage, int x, int y) {
  cCharaData& boss = PlaceEnemy(stage, x, y, kCharaBoss, 24, 5000);
  boss.m_cSize = 2;
  boss.m_nBodyPower = 1;
  boss.m_sDeathEffect = kCharaEffectBurst;
  boss.m_byActivityRange = kActivityEverywhere;
  cFlow& act = AddFlow(boss, 0);
  AddGroundTurnMove(act, 14, 15);
  for (int k = 0; k < 3; ++k) {
    Shot(act, kShotBoss, 40, 30);
    AddWaitTenths(act, 3);
  }
  AddJump(act, 6, 3);
  AddWaitTenths(act, 5);
  // Every hit shakes the screen.
  cFlow& hit = AddFlow(boss, kTriggerDamaged);
  AddScreenEffect(hit, kScrEffectShake);
  Cmd(hit, kCmdPlaySound, Params(1, {{0, kSoundHit}})).m_bSoundOnScreen = 0;
  // Beaten: an explosion, the screen flashing white, and the word to the
  // helper that clears the stage once the boss has burst apart. A death
  // runs the first command of each of its flows, so each is a flow.
  Cmd(AddFlow(boss, kTriggerDeath), kCmdRunEffect, EffectAt(kEffectExplosion, 1));
  Cmd(AddFlow(boss, kTriggerDeath), kCmdChangeScreenColor, Flash(3));
  Cmd(AddFlow(boss, kTriggerDeath), kCmdPlaySound, Params(1, {{0, kSoundExplosion}})).m_bSoundOnScreen = 0;
  Cmd(AddFlow(boss, kTriggerDeath), kCmdStatusOp, SetStageVariable(1, 1));
}

void PlaceSlider(cStageData& stage, int x, int y, int width, int cells, bool vertical) {
  for (int k = 0; k < width; ++k) {
    cCharaData& c = PlaceChara(stage, x + k, y, kCharaPlatform);
    c.m_bBlockChara = 1;
    c.m_byFlight = kFlightThrough;
    c.m_byFaction = kHeroFaction;
    c.m_byInvincible = kInvincibleShotsPass;
    c.m_byActivityRange = kActivityEverywhere;
    // 1.5 pixels a frame: `cells` cells there and back.
    const int tenths = cells * 32 * 10 / 15 / 6;
    cFlow& slide = AddFlow(c, 0);
    AddStraightMove(slide, vertical ? kMoveDirUp : kMoveDirRight, 15, tenths);
    AddStraightMove(slide, vertical ? kMoveDirDown : kMoveDirLeft, 15, tenths);
  }
}

void PlaceCoin(cStageData& stage, int x, int y) {
  cItemData& item = PlaceItem(stage, x, y, kItemCoin);
  item.m_sSound = kSoundCoin;
  ItemCmd(item, kItemCmdStatusOp, AddToSystem(kSystemScore, 10));
}

void PlaceLife(cStageData& stage, int x, int y) {
  cItemData& item = PlaceItem(stage, x, y, kItemLife);
  item.m_sSound = kSoundLife;
  ItemCmd(item, kItemCmdStatusOp, AddToSystem(kSystemLives, 1));
  ItemCmd(item, kItemCmdRunEffect, EffectAt(kEffectSparkle, 2));
}

void PlacePower(cStageData& stage, int x, int y) {
  cItemData& item = PlaceItem(stage, x, y, kItemPower);
  item.m_sSound = kSoundPower;
  ItemCmd(item, kItemCmdStatusOp, FullLife());
  ItemCmd(item, kItemCmdRunEffect, EffectAt(kEffectSparkle, 2));
  ItemCmd(item, kItemCmdRunCharaEffect, Params(3, {{0, kCharaEffectBlink}}));
  // Flow group 1 (the fire) becomes the three-way shot.
  cFlowCmd& change = ItemCmd(item, kItemCmdFlowChange, Params(2, {{0, 1}, {1, 1}}));
  change.m_vecFlow.push_back(FireFlow(true));
}

void PlaceGoal(cStageData& stage, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    cItemData& part = PlaceItem(stage, x, y, y == top ? kItemGoalTop : kItemGoalPole);
    part.m_byPickKind = kItemPickAlways;
    part.m_bPopup = 0;
    ItemCmd(part, kItemCmdStageClear, Params(9, {{0, 3}}));
  }
}

void PlaceBossClear(cStageData& stage, int x, int y, int next) {
  cCharaData& helper = PlaceHelper(stage, x, y);
  helper.m_byActivityRange = kActivityEverywhere;
  cFlow& clear = AddFlow(helper, 0);
  cCond& beaten = clear.m_vecCond.emplace_back();
  beaten.m_byKind = kCondStageVar;
  beaten.m_byVarKind = 1;
  beaten.m_sVarIndex = 1;
  beaten.m_nConst = 1;
  AddWaitTenths(clear, 30);
  Cmd(clear, kCmdStageClear, Params(9, {{0, 1}, {1, next}}));
}

void PlaceEndingHost(cStageData& stage, int x, int y) {
  cFlow& host = AddFlow(PlaceHelper(stage, x, y), 0);
  AddWaitTenths(host, 15);
  Cmd(host, kCmdMessage, Message(-120, kUntilKey, 0, true)).m_strText =
      "おめでとう！\n"
      "ボスは　たおれ、くにに　へいわが　もどりました。\n"
      "\n"
      "あそんでくれて　ありがとう！";
  // The results are skipped: the stage ends 3 s after the words.
  Cmd(host, kCmdMessage, Message(40, kUntilStageEnd, 0, false)).m_strText = "－　おわり　－";
  AddWaitTenths(host, 30);
  Cmd(host, kCmdStageClear, Params(9, {{0, 3}}));
}

}  // namespace demo
