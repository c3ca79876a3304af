// One play frame: the input of player 0 (live, recorded or replayed), the
// timers, N physics sub-steps over the world in a fixed order, and the
// drawing of the frame in its fixed order. Objects earlier in the order see
// the world before the later ones move; the order is part of the game.
#include <climits>

#include "graphics/batch.h"
#include "graphics/builtin_tables.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "objects/chara.h"
#include "objects/effect.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/message.h"
#include "records/kinds.h"
#include "services/strings.h"
#include "stage/hbt_palette.h"
#include "objects/shot.h"
#include "objects/sprite_source.h"
#include "platform/messages.h"
#include "records/progress_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "services/game_threads.h"
#include "services/input.h"
#include "services/log.h"
#include "services/sound.h"
#include "stage/game_scene.h"
#include "stage/replay_data.h"
#include "stage/scene_manager.h"

namespace {

// A chara counts as crushed when it is blocked on both its left and right sides, or on both its
// top and bottom. StepChara reads these flags only after CheckBlocksX and CheckBlocksY have run.
bool Crushed(const cCharaBase& c) { return (c.LRUD.l && c.LRUD.r) || (c.LRUD.u && c.LRUD.d); }

// When layered drawing is off there is one pass, so every object draws in it whatever its layer.
// With 8 passes an object draws only in the pass equal to its own layer; for example, z 3 draws
// only when layer is 3.
bool OnLayer(int objectLayer, int layer, int layers) { return layers == 1 || objectLayer == layer; }

}  // namespace

// Removal ---------------------------------------------------------------

void cGameScene::RemoveChara(cChara* chara) {
  // A second call for the same chara does nothing, because m_bRemoved is already set.
  if (!chara || chara->m_bRemoved) return;
  chara->ClearLinks();
  // Links and team membership are dropped at once, even during a walk, so no team list still holds
  // the chara after this call.
  for (std::list<cCharaBase*>& team : m_vecTeamChara) team.remove(chara);
  chara->m_bRemoved = 1;
  // While a walk over g_lstChara is open, erasing the node would break that loop's iterator. The
  // chara then stays in the list, flagged, and is left for SweepRemovedObjects.
  if (m_CharaWalk.nDepth == 0) g_lstChara.remove_if([chara](const cChara& c) { return &c == chara; });
}

void cGameScene::RemoveItem(cItem* item) {
  if (!item || item->m_bRemoved) return;
  item->m_bRemoved = 1;
  // Items get the same deferral as charas: they are erased now only when no item walk is open.
  if (m_ItemWalk.nDepth == 0) g_lstItem.remove_if([item](const cItem& i) { return &i == item; });
}

void cGameScene::SweepRemovedObjects() {
  // Called only after the walk depths have been lowered again, in RunSubStep and in Draw.
  SweepRemoved(g_lstChara, m_CharaWalk, [](const cChara& c) { return c.m_bRemoved != 0; });
  SweepRemoved(g_lstItem, m_ItemWalk, [](const cItem& i) { return i.m_bRemoved != 0; });
  SweepRemovedShots();
}

// Activation ------------------------------------------------------------

void cGameScene::UpdateActiveObjects() {
  if (!Player.empty()) {
    // Player 0 is made active and on screen every sub-step, with no condition list checked.
    Player[0].m_bActive = 1;
    Player[0].m_bOnScreen = 1;
  }
  // The group flags are cleared first because UpdateActiveFlag adds into them here and TryAppear
  // reads them in the next pass.
  std::fill(m_vecGroupFlag.begin(), m_vecGroupFlag.end(), 0);
  for (cChara& c : g_lstChara) {
    if (c.m_bRemoved) continue;
    if (CheckCharaCondList(c)) {
      c.m_bActive = 1;
      c.m_bOnScreen = c.IsOnScreen();
      c.UpdateActiveFlag(m_vecGroupFlag);
    } else {
      c.m_bActive = 0;
      c.m_bOnScreen = 0;
    }
  }
  // This is a separate pass so that TryAppear sees the group flags of every active chara, not only
  // the charas earlier in the list.
  for (cChara& c : g_lstChara) {
    if (c.m_bRemoved) continue;
    c.m_bAppeared = c.m_bActive ? c.TryAppear(m_vecGroupFlag) : 0;
  }
  for (cItem& item : g_lstItem) {
    if (item.m_bRemoved) continue;
    if (CheckItemCondList(item)) {
      item.m_bActive = 1;
      item.m_bOnScreen = item.IsOnScreen();
    } else {
      item.m_bActive = 0;
      item.m_bOnScreen = 0;
    }
  }
  // Shots have no condition list, so every shot that is not removed counts as active.
  for (cShot& s : m_lstShot) {
    if (s.m_bRemoved) continue;
    s.m_bActive = 1;
    s.m_bOnScreen = s.IsOnScreen();
  }
}

// The play frame ----------------------------------------------------------

void cGameScene::ApplyInputLocks(cInput& in) {
  if (!Player.empty()) {
    if (Player[0].m_bDirInputLock) in.ClearDir();
    if (Player[0].m_bButtonInputLock) in.ClearButtons();
  }
  // The scene's button lock holds until a frame arrives with no button pressed. A button still
  // held from before therefore stays ignored until it is released.
  if (in.m_wButton == 0) m_bButtonLock = 0;
  if (m_bButtonLock) in.ClearButtons();
}

void cGameScene::StatePlay() {
  // A quit request posts a close message to the window, and nothing else runs this frame.
  if (m_bQuit.load()) {
    plat::PostMessage(g_hWnd.load(), WM_CLOSE, 0, 0);
    return;
  }
  // Pausing happens before the frame counter moves, so a paused frame is not counted.
  if (CheckPauseKey()) {
    m_nSubState = 0;
    m_nState = kPlayStatePause;
    return;
  }
  // A frame in which F1 or F2 asked to save a replay does no play at all.
  if (CheckReplayKeys()) return;
  ++m_nFrameCounter;

  if (!g_vecInput.empty()) {
    cInput& in = g_vecInput[0];
    if (g_SceneManager.m_nTitleChoice != TITLE_REPLAY) {
      ApplyInputLocks(in);
      // The code is derived from the bits left after the locks, as playback
      // derives it, so a recording replays the same code.
      in.m_nDirCode = GetDirCode(in.m_wDir);
      in.RecordHistory();
      in.RecordPressHistory();
      // Recording happens only when replays are on. It stores the bits left after the locks, which
      // is the same input playback will feed back in.
      if (g_SystemData.m_bReplay) g_Replay.RecordFrame(in);
    } else {
      // During replay the live input is wiped and replaced by the recording. When PlayFrame
      // returns 1 the recording has run out, and the stage restarts from its start in the ready
      // state.
      in.ClearDir();
      in.ClearButtons();
      if (g_Replay.PlayFrame(in)) {
        g_Progress.RestoreStageStart(1, g_SceneManager.m_nGameMode);
        SetStage(1, 1);
        m_nState = kPlayStateReady;
        return;
      }
      in.m_nDirCode = GetDirCode(in.m_wDir);
      in.RecordHistory();
      in.RecordPressHistory();
    }
  }

  cHero& hero = Player[0];
  CountPlayTime();
  // When the time limit runs out and the hero is still alive, the hero dies here. If Die returns
  // nonzero the stage ends. Either way the frame stops before any sub-step and before drawing.
  if (CountDownTimeLimit(-1) && !hero.m_bDead) {
    PlaySE(kSoundHeroDeath);
    if (hero.Die()) {
      BeginStageEnd();
      m_nState = kPlayStateStageClear;
    }
    return;
  }

  // Flow trigger flags are reset once per frame, not once per sub-step. A dead chara keeps its
  // flags.
  hero.ResetFlowTriggerFlags();
  hero.m_bFixedScreenX = hero.m_bFixedScreenY = 0;
  for (cChara& c : g_lstChara) {
    if (!c.m_bDead) c.ResetFlowTriggerFlags();
    c.m_bFixedScreenX = c.m_bFixedScreenY = 0;
  }

  // Each sub-step is a full world step. A stage end moves to the stage clear state. Any result
  // other than kSubStepGoOn drops the remaining sub-steps and the drawing of this frame.
  const int n = g_Stage.m_nSubSteps;
  for (int b = 1; b <= n; ++b) {
    const int r = RunSubStep(b);
    if (r == kSubStepStageEnd) {
      BeginStageEnd();
      m_nState = kPlayStateStageClear;
      return;
    }
    if (r != kSubStepGoOn) return;
  }
  // The frame is drawn only when every sub-step went on: live, not frozen, with the time warning
  // and the hint shown.
  Draw(1, 0, 1, 1);
}

int cGameScene::HeroDeath(const char* text) {
  // The text is optional; only the death sound and Die always run. A nonzero Die ends the stage,
  // and otherwise only the frame ends.
  if (text) WriteECLog(text);
  PlaySE(kSoundHeroDeath);
  if (Player[0].Die()) return kSubStepStageEnd;
  return kSubStepFrameEnd;
}

int cGameScene::RunSubStep(int b) {
  // The walk depths are raised around the walks so that any removal made inside them is deferred.
  // The block chara cache is gathered before the walks and marked invalid after them, so it never
  // outlives the sub-step.
  m_nSubStepIndex = b;
  ++m_nSubStepCount;
  UpdateActiveObjects();
  cHero& hero = Player[0];

  ++m_CharaWalk.nDepth;
  ++m_ItemWalk.nDepth;
  ++m_ShotWalk.nDepth;
  GatherBlockCharas();
  const int r = RunSubStepWalks(b, hero);
  m_BlockCharas.bValid = false;
  --m_ShotWalk.nDepth;
  --m_ItemWalk.nDepth;
  --m_CharaWalk.nDepth;
  SweepRemovedObjects();
  return r;
}

// The order is: lifetimes, previous state, scroll, block charas, the hero, the other charas,
// shots, range removal, then block items, chara steps and pickups.
int cGameScene::RunSubStepWalks(int b, cHero& hero) {
  if (!hero.m_bDead) {
    for (cChara& c : g_lstChara) {
      // A lifetime of INT_MAX never counts down. A lifetime of 0 is removed on the next sub-step,
      // because it drops to -1. Lifetimes only run while the hero is alive.
      if (c.m_bRemoved || c.m_bDead || c.m_nLifeTime == INT_MAX) continue;
      if (--c.m_nLifeTime < 0) RemoveChara(&c);
    }
    for (cItem& item : g_lstItem) {
      if (item.m_bRemoved || item.m_nLifeTime == INT_MAX) continue;
      if (--item.m_nLifeTime < 0) RemoveItem(&item);
    }
  }

  // Previous positions are saved before anything moves. This covers every chara that is not
  // removed, dead ones included.
  for (cChara& c : g_lstChara) {
    if (c.m_bRemoved) continue;
    c.UpdateInvincibility();
    c.ClearMoveRequests();
    c.SavePrevPosition();
  }
  hero.UpdateInvincibility();
  hero.ClearMoveRequests();
  hero.SavePrevPosition();
  hero.SavePrevDirection();
  hero.SavePrevState();

  m_ScrollX.Step();
  m_ScrollY.Step();

  if (!hero.m_bDead) {
    for (cChara& c : g_lstChara) {
      if (c.m_bRemoved || !c.m_Data.m_bBlockChara || c.m_bDead || !c.m_bActive || !c.m_bAppeared) continue;
      // Block charas move first, so the hero and the other charas meet them at their new
      // positions.
      const int r = StepChara(c, 1);
      if (r != kSubStepGoOn) return r;
    }
    const int r = StepHero(hero);
    if (r != kSubStepGoOn) return r;
    for (cChara& c : g_lstChara) {
      if (c.m_bRemoved || c.m_Data.m_bBlockChara || c.m_bDead || !c.m_bActive || !c.m_bAppeared) continue;
      const int rc = StepChara(c, 0);
      if (rc != kSubStepGoOn) return rc;
    }
  }

  // Shots keep moving even after the hero has died.
  for (cShot& s : m_lstShot) {
    if (s.m_bRemoved) continue;
    if (s.ApplyTrajectory()) {
      RemoveShot(&s);
      continue;
    }
    s.ApplyGravity();
    s.MoveY();
    s.MoveX();
    // The out-of-range check runs on the first sub-step only, so it costs once per frame. A shot
    // can still be removed by its trajectory or by blocks in any sub-step.
    if (b == 1 && s.IsOutOfRange()) {
      RemoveShot(&s);
      continue;
    }
    if (s.HitBlocks()) RemoveShot(&s);
  }

  // Range removal also runs only on the first sub-step. Slot 0 removes ordinary charas inside quad
  // 0, slot 1 removes block charas inside quad 1, and slot 2 removes items inside quad 2.
  if (b == 1 && !hero.m_bDead) {
    if (m_bRemoveRange[0])
      for (cChara& c : g_lstChara)
        if (!c.m_bRemoved && !c.m_Data.m_bBlockChara && !c.m_bDead && c.m_bActive && c.IsInActiveRange(g_Stage.m_Quad[0]))
          RemoveChara(&c);
    if (m_bRemoveRange[1])
      for (cChara& c : g_lstChara)
        if (!c.m_bRemoved && c.m_Data.m_bBlockChara && !c.m_bDead && c.m_bActive && c.IsInActiveRange(g_Stage.m_Quad[1]))
          RemoveChara(&c);
    if (m_bRemoveRange[2])
      for (cItem& item : g_lstItem)
        if (!item.m_bRemoved && item.IsInActiveRange(g_Stage.m_Quad[2])) RemoveItem(&item);
  }

  if (!hero.m_bDead) {
    // The three checks run in turn, and the first one that does not return kSubStepGoOn stops the
    // ones after it.
    int r = StageResult(ApplyBlockItem(hero));
    if (r == kSubStepGoOn) r = StageResult(StepCharas());
    if (r == kSubStepGoOn) r = StageResult(PickUpItems(hero));
    return r;
  }
  return kSubStepGoOn;
}

int cGameScene::StageResult(int result) {
  // A result of 1 ends the stage and 2 kills the hero; any other value lets the sub-step go on.
  if (result == 1) return kSubStepStageEnd;
  if (result == 2) return HeroDeath(nullptr);
  return kSubStepGoOn;
}

// A chara whose update said it must go. KillCharaAndSettle has acted on
// its result already (stage end, the hero's death): any result but 0 only
// ends the frame.
int cGameScene::SettleGoneChara(cChara& c) {
  const int r = KillCharaAndSettle(&c);
  // If dead charas are kept, a result of 1 still removes the chara and ends the frame; any other
  // result leaves it in the world with the death sound. If dead charas are not kept, the chara is
  // always removed.
  if (g_SystemData.m_bKeepDeadChara) {
    if (r == 1) {
      RemoveChara(&c);
      return kSubStepFrameEnd;
    }
    PlaySE(kSoundCharaDeath);
  } else {
    RemoveChara(&c);
  }
  return r == 0 ? kSubStepGoOn : kSubStepFrameEnd;
}

int cGameScene::SettleDyingChara(cChara& c) {
  // The death sound plays before settling, whatever the result. The chara is removed only when the
  // result is 1.
  PlaySE(kSoundCharaDeath);
  const int r = KillCharaAndSettle(&c);
  if (r == 1) RemoveChara(&c);
  return r == 0 ? kSubStepGoOn : kSubStepFrameEnd;
}

int cGameScene::StepHero(cHero& hero) {
  hero.RunFlowsByTrigger(kTriggerAlways);
  // The flag is cleared before Update, so if it is set afterwards, it was set during this update.
  m_bHeroDeathCheck = 0;
  if (hero.Update(0)) return HeroDeath(nullptr);
  if (m_nStageClearRequest == 1) return kSubStepStageEnd;
  if (m_nStageClearRequest == 2) return HeroDeath(nullptr);
  if (m_bHeroDeathCheck && CheckHeroDeath()) return kSubStepFrameEnd;
  const int effect = ApplyBlockEffect(hero);
  if (effect == 1) return kSubStepStageEnd;
  if (effect == 2) return HeroDeath(nullptr);
  CarryRiders(&hero, g_lstChara);

  const char* death = nullptr;
  const int moved = MoveHeroThroughMap(&hero, &death);
  // Only the map move and the contact settling give a death text for the log.
  if (moved == 2) return HeroDeath(death);
  const int contact = HitCharas(&hero, g_lstChara);
  const int settled = SettleHeroAfterContacts(&hero, contact, &death);
  if (settled == 2) return HeroDeath(death);
  hero.DecayForcedVX();
  hero.DecayForcedVY();
  return kSubStepGoOn;
}

// A block chara steps before the hero and only against the map; the
// other charas step after it, ride, and meet the block charas too.
int cGameScene::StepChara(cChara& c, int blockChara) {
  c.RunFlowsByTrigger(kTriggerAlways);
  m_bHeroDeathCheck = 0;
  if (c.Update(0)) {
    // A non-block chara that vanishes is simply removed. It is not settled as a death, and the
    // sub-step goes on.
    if (!blockChara && c.m_bVanish) {
      RemoveChara(&c);
      return kSubStepGoOn;
    }
    return SettleGoneChara(c);
  }
  if (m_bHeroDeathCheck && CheckHeroDeath()) return kSubStepFrameEnd;
  if (!blockChara) CarryRiders(&c, g_lstChara);
  int die = 0, remove = 0;
  // Results 4 from MoveX and 8 from MoveY mark the chara for removal; 7 from MoveY, and 2 from a
  // block hit, mark it dying. Dying is checked first, so it wins over removal.
  if (c.MoveX() == 4) remove = 1;
  if (HitBlocksX(&c) == 2) die = 1;
  c.ApplyGravityIfFree();
  const int my = c.MoveY();
  if (my == 7) die = 1;
  if (my == 8) remove = 1;
  if (HitBlocksY(&c) == 2) die = 1;
  // Only non-block charas meet other charas and can be crushed.
  if (!blockChara) {
    if (HitCharas(&c, g_lstChara) == 2) die = 1;
    CheckBlocksX(&c);
    CheckBlocksY(&c);
    if (Crushed(c)) die = 1;
  }
  if (die) return SettleDyingChara(c);
  if (remove) {
    RemoveChara(&c);
    return kSubStepGoOn;
  }
  c.DecayForcedVX();
  c.DecayForcedVY();
  return kSubStepGoOn;
}

// Drawing -----------------------------------------------------------------

void cGameScene::Draw(int live, int frozen, int timeWarning, int hint) {
  // If tile sheets 63 and 64 were lost, they are rebuilt before anything draws from them.
  if (g_SD[63].bLost || g_SD[64].bLost) {
    BuildTileSheets();
    g_SD[63].bLost = g_SD[64].bLost = 0;
  }
  // A running screen effect draws into the virtual back buffer.
  if (m_ScrEffect.m_nId != 0) DDSetVirtualBackBuffer(1);
  ScrollBackgrounds();
  DDSURFACEDATA* target = &BackBuffer;
  DrawBackgrounds(target, 0);
  // With this option on, the pause screen shows only the front backgrounds and the tint, not the
  // stage.
  if (!live && m_nState == kPlayStatePause && g_SystemData.m_bPauseHideStage) {
    DrawBackgrounds(target, 1);
    DrawScreenTint(1);
    return;
  }
  DrawPictures(target, 0, frozen);
  DrawBlockMap(target, 0);
  // With layered drawing off there is one pass, and OnLayer lets everything through.
  const int layers = g_Stage.m_bLayeredDraw ? 8 : 1;
  // The depth is raised so that removals made by DrawChara wait for the sweep after the passes.
  ++m_CharaWalk.nDepth;
  for (int layer = 0; layer < layers; ++layer) {
    // Within each layer, the hero draws first, then items, then charas, then shots on top.
    if (!Player.empty() && OnLayer(Player[0].m_Data.m_byZ, layer, layers)) DrawHero(frozen);
    DrawItems(target, layer, layers, frozen);
    for (cChara& c : g_lstChara) {
      if (c.m_bRemoved || !OnLayer(c.m_Data.m_byZ, layer, layers)) continue;
      if (DrawChara(c, frozen)) RemoveChara(&c);
    }
    DDBeginSpriteBatch(0);
    for (cShot& s : m_lstShot) {
      if (s.m_bRemoved || !OnLayer(s.m_Settings.m_byLayer, layer, layers) || !s.IsOnScreen()) continue;
      s.UpdateScreenRect();
      s.Draw(target, frozen);
    }
    DDEndSpriteBatch();
  }
  --m_CharaWalk.nDepth;
  SweepRemovedObjects();
  DrawBlockMap(target, 1);
  DrawBackgrounds(target, 1);
  // The pass runs in every play; marks meant only for a test play hold
  // themselves back outside one.
  DrawEditorOnlyOverlays(target);
  if (!Player.empty()) Player[0].DrawSightPicture(target);
  DrawPictures(target, 1, frozen);
  DrawEffects(target, frozen);
  UpdateMessageList(target, frozen);
  RunScrEffect(frozen);
  DrawStatusBar(target);
  DrawTimeLimit(target, timeWarning);
  // The text index is 27 for a command-line stage, 26 for a test play, and otherwise none is
  // shown. It is centred at 16 pixels per character; for example, 10 characters start at x 240, y
  // 456.
  if (hint) {
    int text = -1;
    if (g_bCmdLineStage)
      text = 27;
    else if (g_bTestPlay)
      text = 26;
    if (text >= 0) {
      const std::string& s = g_SystemData.m_vecText.At(text);
      g_TextRenderer[1].DrawText(target, 320 - 16 * GetCharCount(s) / 2, 456, s.c_str());
    }
  }
  CycleColors();
  // A frozen frame (a wait, a message, the pause menu, the results) shows
  // the tint as it stands; only play moves it on.
  DrawScreenTint(frozen ? 1 : 0);
}

void cGameScene::DrawItems(DDSURFACEDATA* target, int layer, int layers, int frozen) {
  // One batch ordered by the item sheet: in Direct3D an item's mark, from
  // another sheet, lies beneath the item.
  DDBeginSpriteBatch(1);
  DDSetSpriteOrder(&g_SD[kSheetItem]);
  for (cItem& item : g_lstItem) {
    // Items always pass layer 0, so with layered drawing on they draw in the first pass only.
    if (item.m_bRemoved || !item.m_bOnScreen || !OnLayer(0, layer, layers)) continue;
    item.UpdateScreenRect();
    // The item's second argument is the opposite of frozen, where other objects get frozen as it
    // is.
    item.Draw(target, !frozen);
  }
  DDEndSpriteBatch();
}

void cGameScene::DrawHero(int frozen) {
  cHero& hero = Player[0];
  hero.UpdateScreenRect();
  if (!hero.m_bDead) {
    hero.Draw(&BackBuffer, frozen);
    hero.DrawLifeGauge(&BackBuffer);
    hero.DrawGauge2(&BackBuffer);
    return;
  }
  // A dead hero shows its effect until DrawEffectStep returns nonzero. Then a replay restarts the
  // stage. Otherwise a life is used, or the game is over if none is left.
  if (!hero.DrawEffectStep(&BackBuffer, frozen)) return;
  if (g_SceneManager.m_nTitleChoice == TITLE_REPLAY) {
    g_Progress.RestoreStageStart(1, g_SceneManager.m_nGameMode);
    SetStage(1, 1);
    m_nState = kPlayStateReady;
    return;
  }
  if (!UseLife()) {
    m_nState = kPlayStateGameOver;
    return;
  }
  // Flagged carry is cleared before the stage start is restored, when the stage takes over the
  // hero.
  if (g_Stage.m_bTakeOverHero) g_Progress.ClearFlaggedCarry();
  g_Progress.RestoreStageStart(0, g_SceneManager.m_nGameMode);
  // In story mode with retry on, the player is asked first instead of the stage restarting.
  if (g_SceneManager.m_nGameMode == kGameModeStory && g_SystemData.m_bStoryRetry) {
    m_nSubState = 0;
    m_nState = kPlayStateRetryQuery;
    return;
  }
  SetStage(1, 0);
  m_nState = kPlayStateReady;
}

int cGameScene::DrawChara(cChara& c, int frozen) {
  DDSURFACEDATA* target = &BackBuffer;
  if (c.m_bDead) {
    c.UpdateScreenRect();
    // A nonzero return tells Draw that a dead chara's effect has finished, and Draw then removes
    // the chara.
    return c.DrawEffectStep(target, frozen) ? 1 : 0;
  }
  if (c.m_bOnScreen && !c.IsHidden()) {
    c.UpdateScreenRect();
    c.Draw(target, frozen);
    c.DrawLifeGauge(target);
    c.DrawGauge2(target);
    c.DrawBalloonMark(target);
    return 0;
  }
  // A chara that is neither on screen nor appeared has nothing running to draw or advance.
  if (!c.m_bOnScreen && !c.m_bAppeared) return 0;
  // What nobody sees of a chara, its effects and running animations, goes
  // on in frozen frames too (a game wait, a message, a picture), so it ends
  // when it was meant to, not later by the length of the wait.
  c.UpdateScreenRect();
  c.UpdateEffectInstances(0);
  c.DrawEffectOnly(0);
  // A hidden chara on the screen still shows its gauges.
  if (c.m_bOnScreen) {
    c.DrawLifeGauge(target);
    c.DrawGauge2(target);
  }
  return 0;
}
