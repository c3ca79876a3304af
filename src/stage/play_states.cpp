// The play scene's states around the play frame: entering, the fades, the
// ready banners, the pause menu, the results, the retry query and game
// over; the modal frame loops that run on thPause and thRanking while the
// game thread waits; and the small helpers (pause key, time limit, play
// time, lives, stage music).
#include <climits>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/builtin_tables.h"
#include "graphics/fill.h"
#include "graphics/font.h"
#include "graphics/number.h"
#include "graphics/palette_fx.h"
#include "graphics/surface.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "records/cmd_entry.h"
#include "records/kinds.h"
#include "records/option_data.h"
#include "records/progress_data.h"
#include "records/ranking_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "services/game_threads.h"
#include "services/input.h"
#include "services/log.h"
#include "services/sound.h"
#include "services/strings.h"
#include "services/timing.h"
#include "services/window_requests.h"
#include "stage/free_stage.h"
#include "stage/game_scene.h"
#include "stage/menu_cursor.h"
#include "stage/ranking_view.h"
#include "stage/replay_data.h"
#include "stage/scene_manager.h"
#include "stage/stage_surfaces.h"
#include "stage/system_menu.h"

// Positions for three menus, read as x and y: entry 0 for the pause menu, entry 1 for the retry
// query, and entry 2 for the ranking drawn by RankingThreadProc. The pause and retry states
// overwrite their x every frame, so only their y is kept from the initial values.
MENUANCHOR g_ptMenuAnchor[3];

// Sets all three anchors. Entries 0 and 1 share y 272, under which their rows are laid out 16 px
// apart. Entry 2 is used as given.
void InitMenuAnchors() {
  g_ptMenuAnchor[0] = {320, 272, 0, 0};
  g_ptMenuAnchor[1] = {320, 272, 0, 0};
  g_ptMenuAnchor[2] = {184, 64, 0, 0};
}

namespace {

constexpr int kWordSheet = 51;       // "bmp\Word.bmp": the banners
constexpr int kAccessorySheet = 49;  // "bmp\Accessory.bmp": the menu cursor
constexpr int kBackgroundSlot = 55;  // the eight background slots 55..62

DDSURFACEDATA* Sheet(int index) { return &g_SD[index]; }

// Every banner is a strip 32 px high cut from the word sheet at (sx, sy). Callers centre it on x
// 320: for example, the 80-wide start banner is drawn at x 280, and 280 + 40 = 320.
void DrawBanner(int sx, int sy, int w, int x, int y) { DDBlt(&BackBuffer, x, y, w, 32, Sheet(kWordSheet), sx, sy, 1); }

// Draws the 16x16 cell at (64, 0) of the accessory sheet at the current cursor entry's position.
// Without a current entry it draws nothing.
void DrawMenuCursor() {
  if (!g_Cursor.m_lpCur) return;
  DDBlt(&BackBuffer, g_Cursor.m_lpCur->nX, g_Cursor.m_lpCur->nY, 16, 16, Sheet(kAccessorySheet), 64, 0, 1);
}

// Gives row 0 when there is no current entry, so a confirm then acts on the first row.
int CursorRow() { return g_Cursor.m_lpCur ? g_Cursor.m_lpCur->nRow : 0; }
void SetCursorRow(int row) {
  if (g_Cursor.m_lpCur) g_Cursor.m_lpCur->nRow = row;
}

// Callers treat null as "no input this frame" and skip the menu logic.
cInput* Player0Input() { return g_vecInput.empty() ? nullptr : &g_vecInput[0]; }

// A menu state's frame: its first frame puts the cursor on `row`; then
// player 0's input with its triggers and repeats. Null when the menu does
// not run this frame.
cInput* BeginMenuFrame(int& subState, int row) {
  // Sub-state 0 marks the menu's first frame: the row is set once and the state moves to 1. Any
  // other value keeps the menu idle.
  if (subState == 0) {
    SetCursorRow(row);
    subState = 1;
  } else if (subState != 1) {
    return nullptr;
  }
  cInput* in = Player0Input();
  if (!in) return nullptr;
  // Triggers and repeats are applied before the caller reads m_wDir and m_wButton.
  in->ApplyTrigger(0);
  in->ApplyRepeat();
  return in;
}

// Only posts the close to the main window and returns at once. Callers still have to leave or mark
// their own state.
void PostClose() { plat::PostMessage(g_hWnd.load(), WM_CLOSE, 0, 0); }

// The eight background slots take the pictures of the stage's backgrounds
// (an empty name where there is none), bitmaps larger than the screen in
// system memory. A hidden background is loaded too, so that a command can
// show it later: the shown switch decides only the drawing.
void FillBackgroundSlots() {
  // Slot i takes background i. When the stage has fewer than eight backgrounds, the remaining
  // slots get an empty name.
  for (int i = 0; i < 8; ++i) {
    DDSURFACEDEF& def = g_SDDef[kBackgroundSlot + i];
    const cBackgroundData* bg =
        static_cast<size_t>(i) < g_Stage.m_vecBackground.size() ? &g_Stage.m_vecBackground[static_cast<size_t>(i)] : nullptr;
    if (bg && !bg->m_strPicture.empty()) {
      // The picture name is cut to the size of the definition's buffer.
      std::snprintf(def.szFileName, sizeof def.szFileName, "%s", bg->m_strPicture.c_str());
      // The size check and memory type are set only without D3D: 1 for a bitmap larger than
      // 640x480, else 0. With D3D the memory type keeps its previous value.
      if (!g_bD3D) {
        int tooLarge = 0;
        DDCheckBitmapSize(&tooLarge, def.szFileName, 640, 480);
        def.dwDDMemType = tooLarge ? 1 : 0;
      }
    } else {
      def.szFileName[0] = '\0';
    }
  }
}

// Reloads only the eight background slots, 55..62. A restarted stage uses this, because every
// other surface is still loaded. Returns false when the load fails.
bool LoadBackgroundSlots() {
  int indices[8];
  for (int i = 0; i < 8; ++i) indices[i] = kBackgroundSlot + i;
  return DDLoadSurfaces(g_SD, indices, 8);
}

// The 65 built-in surfaces the play scene draws with: 2-47, 49-51, 55-70.
std::vector<int> SceneSurfaceIndices() {
  std::vector<int> indices;
  for (int i = 2; i <= 47; ++i) indices.push_back(i);
  for (int i = 49; i <= 51; ++i) indices.push_back(i);
  for (int i = 55; i <= 70; ++i) indices.push_back(i);
  return indices;
}

// The index list includes the background slots, so the first entry loads the backgrounds together
// with the rest.
bool LoadSceneSurfaces() {
  const std::vector<int> indices = SceneSurfaceIndices();
  return DDLoadSurfaces(g_SD, indices.data(), static_cast<int>(indices.size()));
}

template <class C, class D>
void ReleaseSurfaces(C& surfaces, D& defs) {
  DDReleaseSurfaceVector(surfaces);
  surfaces.clear();
  defs.clear();
}

// The hint line of the results and the play frame, centred at y 456.
void DrawCentredText(int textIndex) {
  // Assumes 16 px per character. For example, 10 characters start at 320 - 16 * 10 / 2 = 240.
  const std::string& text = g_SystemData.m_vecText.At(textIndex);
  g_TextRenderer[1].DrawText(&BackBuffer, 320 - 16 * GetCharCount(text) / 2, 456, text.c_str());
}

}  // namespace

// Undoes a full Enter: the 65 scene surfaces, the four per-stage surface lists, the stage bitmaps
// and the stage lists. It also clears m_bSurfacesLoaded.
void cGameScene::ReleaseEnteredSurfaces() {
  for (int i : SceneSurfaceIndices()) DDReleaseSurface(&g_SD[i]);
  ReleaseSurfaces(g_vecCharaExcSD, g_vecCharaExcSDDef);
  ReleaseSurfaces(g_vecSwordSD, g_vecSwordSDDef);
  ReleaseSurfaces(g_vecEffectSD, g_vecEffectSDDef);
  ReleaseSurfaces(g_vecSceneSD, g_vecSceneSDDef);
  ReleaseStageBmps();
  ReleaseStageLists();
  m_bSurfacesLoaded = 0;
}

void cGameScene::Update() {
  // After a failed Enter the scene stays inert: every later call returns here.
  if (m_bFailed) return;
  // Enter and the first fade-in step run in the same call, since the switch below sees the new
  // state.
  if (m_nState == kPlayStateEnter) {
    Enter();
    if (m_bFailed) return;
    m_nState = kPlayStateFadeIn;
  }
  // A close that came during a modal wait only set the quit flag; the play
  // state asks for the close again, and so does every other state: a wait
  // whose flow goes on to end the stage would otherwise carry the game off
  // to the next scene with the close forgotten.
  if (m_bQuit.load() && m_nState != kPlayStatePlay) {
    PostClose();
    return;
  }
  // kPlayStateEnter is handled above, and unknown states do nothing.
  switch (m_nState) {
    case kPlayStateFadeIn: FadeIn(); break;
    case kPlayStateReady: StateReady(); break;
    case kPlayStatePlay: StatePlay(); break;
    case kPlayStatePause: StatePause(); break;
    case kPlayStateStageClear: StateStageClear(); break;
    case kPlayStateRetryQuery: StateRetryQuery(); break;
    case kPlayStateGameOver: StateGameOver(); break;
    case kPlayStateFadeOut: FadeOut(); break;
    default: break;
  }
}

// Runs once per entry of the scene. A restart (the previous scene was this one) keeps every loaded
// surface and reloads only the backgrounds, because the next stage may name other pictures. A
// first entry loads everything, resets the play state and uses a life.
void cGameScene::Enter() {
  m_bResultHint = 0;
  // resize fills only entries it adds, so existing rank places and results keep their values when
  // the vectors already hold five.
  m_vecRankPlace.resize(5, 0);
  m_vecResult.resize(5, 0);
  SelectSpriteSurfaces();
  FillBackgroundSlots();
  const int restart = g_SceneManager.m_nPrevScene == SCENE_GAME ? 1 : 0;
  if (!restart) {
    // The flag is set before loading, so it stays set even when the load fails.
    m_bSurfacesLoaded = 1;
    if (!LoadSceneSurfaces()) {
      PostClose();
      m_bFailed = 1;
      return;
    }
    BuildTileSheets();
    LoadStageCharaBmps();
    LoadStageSwords();
    LoadStageEffects();
    ResetPlayState();
    // The result is not checked here: entering a stage proceeds whether or not a life was
    // available.
    UseLife();
  } else if (!LoadBackgroundSlots()) {
    PostClose();
    m_bFailed = 1;
    return;
  }
  // A SetStage failure marks the scene failed. No close is posted at this point.
  if (!SetStage(restart, 1)) {
    m_bFailed = 1;
    return;
  }
  // The cursor stack goes back to one zeroed entry, and sub-state 0 lets the next menu state place
  // its cursor.
  g_Cursor.Reset();
  m_nSubState = 0;
}

// The scene is drawn under the palette fade every frame. The state moves to ready when DDFadeIn
// reports the fade finished, at the scene manager's fade speed.
void cGameScene::FadeIn() {
  Draw(0, 1, 0, 1);
  if (DDFadeIn(g_PaletteWork, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, 0)) m_nState = kPlayStateReady;
}

// The pre-increment makes each banner show for 79 frames; on the 80th call the flow passes on.
// m_nStartBannerCount is reset only by ResetPlayState, so after a retry the start banner is not
// shown again until the next full entry.
void cGameScene::StateReady() {
  if (g_SceneManager.m_nTitleChoice == TITLE_REPLAY && TakeReplayReloadFailure()) {
    // The watched replay could not be read again: back to the title.
    Draw(0, 1, 0, 1);
    SetCursorRow(g_SceneManager.m_nTitleChoice);
    g_SceneManager.m_nNextScene = SCENE_TITLE;
    m_nSubState = 0;
    m_nState = kPlayStateFadeOut;
    return;
  }
  Draw(0, 1, 0, 1);
  // A test play of a command-line stage skips every banner.
  if (!(g_bTestPlay && g_bCmdLineStage)) {
    // The replay banner stands where the stage-number banner would; the
    // start banner follows either.
    if (g_SceneManager.m_nTitleChoice == TITLE_REPLAY) {
      if (++m_nBannerCount < 80) {
        DrawBanner(0, 32, 128, 256, 224);
        return;
      }
    } else if (g_Stage.m_bStageBanner && ++m_nBannerCount < 80) {
      DrawBanner(0, 0, 128, 256, 224);
      // The stage number follows the 128-wide banner, starting at x 384, drawn with the word
      // sheet's digits at y 128.
      DDDrawNumber(&BackBuffer, 384, 224, 32, 32, Sheet(kWordSheet), 0, 128, 1, g_Progress.m_nStageNo, 0, 0);
      return;
    }
    if (g_Stage.m_bStartBanner && ++m_nStartBannerCount < 80) {
      DrawBanner(160, 0, 80, 280, 224);
      return;
    }
  }
  // The hero's pattern is set before play: 2 with scroll lock, else 0. The counter is cleared
  // because the stage-clear state reuses it.
  if (!Player.empty()) Player[0].m_Anime.SetPattern(Player[0].m_bScrollLock ? 2 : 0, 0);
  m_nBannerCount = 0;
  m_nState = kPlayStatePlay;
}

// The menu's item indices 0..3 are quit, continue, retry and map, captioned by texts 19..22. Story
// mode enables retry and map only when the system switch allows it and the world flag of the
// current stage number is set. Challenge mode enables retry only when its entry at stage number -
// 1 has a nonzero m_nFirst, and never enables the map item. Other modes disable only the map item.
void cGameScene::StatePause() {
  if (CheckReplayKeys()) return;
  // Rebuilt every frame: the captions may change with the language.
  m_vecPauseMenu.clear();
  for (int i = 0; i < 4; ++i) m_vecPauseMenu.push_back(cCmd(1, g_SystemData.m_vecText.At(19 + i)));
  const int mode = g_SceneManager.m_nGameMode;
  if (mode == kGameModeStory) {
    const int stage = g_Progress.m_nStageNo;
    const int cleared =
        stage >= 0 && static_cast<size_t>(stage) < g_Progress.m_vecWorldFlag.size() && g_Progress.m_vecWorldFlag[static_cast<size_t>(stage)];
    if (!(g_SystemData.m_bPauseRetryStory && cleared)) m_vecPauseMenu[2].m_bEnable = 0;
    if (!(g_SystemData.m_bPauseMapStory && cleared)) m_vecPauseMenu[3].m_bEnable = 0;
  } else if (mode == kGameModeChallenge) {
    const int pair = g_Progress.m_nStageNo - 1;
    const int played = pair >= 0 && static_cast<size_t>(pair) < g_Progress.m_vecChallenge.size() &&
                       g_Progress.m_vecChallenge[static_cast<size_t>(pair)].m_nFirst != 0;
    if (!(g_SystemData.m_bPauseRetryChallenge && played)) m_vecPauseMenu[2].m_bEnable = 0;
    m_vecPauseMenu[3].m_bEnable = 0;
  } else {
    m_vecPauseMenu[3].m_bEnable = 0;
  }

  // The cursor starts on row 1. cCmd::GetCmdNum turns the row into an item index.
  cInput* in = BeginMenuFrame(m_nSubState, 1);
  if (!in) return;
  MENUANCHOR& anchor = g_ptMenuAnchor[0];
  // The menu is re-centred on x 320 every frame from its captions.
  anchor.x = GetCmdMenuLeft(320, m_vecPauseMenu);
  // One column, with rows 16 px apart; the row count comes from cCmd::GetCmdCount.
  g_Cursor.Move(in->m_wDir, anchor.x, anchor.y, 0, 16, 1, cCmd::GetCmdCount(m_vecPauseMenu));
  PlayCursorSE(&in->m_wDir, 2, kSoundCursor);

  if (in->m_wButton & 1) {
    switch (cCmd::GetCmdNum(CursorRow(), m_vecPauseMenu)) {
      case 0:  // quit
        PlaySE(kSoundConfirm);
        m_nState = kPlayStateFadeOut;
        // A command-line stage closes the window. The state still moves to fade-out.
        if (g_bCmdLineStage) {
          PostClose();
        } else {
          // The shared cursor's row is set to the title choice the player came from before the
          // scene changes to the title.
          SetCursorRow(g_SceneManager.m_nTitleChoice);
          g_SceneManager.m_nNextScene = SCENE_TITLE;
          m_nSubState = 0;
        }
        return;
      case 1:  // continue
        PlaySE(kSoundConfirm);
        m_bButtonLock = 1;
        // Resumes the state and sub-state that CheckPauseKey saved.
        m_nState = m_nSavedState;
        m_nSubState = m_nSavedSubState;
        return;
      case 2:  // retry
        PlaySE(kSoundConfirm);
        m_bButtonLock = 1;
        // Retry rewinds progress to the stage start (first argument 1) and resets the stage in
        // place. Back-to-map uses 0 and leaves through the fade-out.
        g_Progress.RestoreStageStart(1, g_SceneManager.m_nGameMode);
        SetStage(1, 0);
        m_nState = kPlayStateReady;
        m_nSubState = 0;
        return;
      case 3:  // back to the map
        PlaySE(kSoundConfirm);
        m_bButtonLock = 1;
        g_Progress.RestoreStageStart(0, g_SceneManager.m_nGameMode);
        g_Progress.m_bBackToMap = 1;
        g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
        m_nSubState = 0;
        m_nState = kPlayStateFadeOut;
        return;
      default: break;
    }
  }
  // Button bit 2 works like continue, but with the cancel sound.
  if (in->m_wButton & 2) {
    PlaySE(kSoundCancel);
    m_bButtonLock = 1;
    m_nState = m_nSavedState;
    m_nSubState = m_nSavedSubState;
    return;
  }
  // The menu is drawn only on frames where no choice left the state.
  Draw(0, 1, 0, 1);
  DrawCmdMenu(g_TextRenderer[1], &BackBuffer, anchor.x, anchor.y, m_vecPauseMenu);
  DrawMenuCursor();
}

// With the stage's skip-results flag set, there is no pause, no replay keys, no ranking and no
// press needed: the flow moves on by itself once the counter reaches 200. Entry modes 0 and 1 are
// manual: F3 opens the ranking. In other modes, a confirm opens it when m_bRankingPossible is set.
void cGameScene::StateStageClear() {
  const int skip = g_Stage.m_bSkipResults;
  const int manual = g_OptionData.m_nEntryMode == 0 || g_OptionData.m_nEntryMode == 1;
  if (!skip) {
    if (CheckPauseKey()) {
      m_nSubState = 0;
      m_nState = kPlayStatePause;
      return;
    }
    if (CheckReplayKeys()) return;
    if (manual && plat::IsKeyDown(VK_F3)) EnterRanking();
  }
  if (m_nSubState == 0) {
    m_nBannerCount = 0;
    m_nSubState = 1;
  } else if (m_nSubState != 1) {
    return;
  }
  cInput* in = Player0Input();
  if (in) {
    in->ApplyTrigger(0);
    in->ApplyRepeat();
  }
  const int pressed = in && (in->m_wButton & 1);
  // The counter is tested before this frame adds to it, so the earliest advance comes on the frame
  // after it reaches 200.
  if (m_nBannerCount >= 200 && (skip || pressed)) {
    if (!skip) {
      if (m_bRankingPossible && !manual)
        EnterRanking();
      else
        PlaySE(kSoundConfirm);
    }
    g_SceneManager.m_nNextScene = GoToNextStage();
    m_nBannerCount = 0;
    m_nSubState = 0;
    m_nState = kPlayStateFadeOut;
    return;
  }

  // True when any of the rank places differs from -1. Only then, with a manual entry not yet made,
  // is hint text 28 shown.
  bool anyPlace = false;
  for (int p : m_vecRankPlace) anyPlace = anyPlace || p != -1;
  if (!skip && !m_bRankingEntered && anyPlace && manual) {
    Draw(0, 1, 0, 0);
    DrawCentredText(28);
  } else {
    Draw(0, 1, 0, 1);
  }

  // The counter grows by 4 per frame. Below 100, the banner slides in as eight strips, 4 px each,
  // with alternate strips offset by +shift and -shift. For example, at count 40, shift 60 puts
  // rows 0, 8, 16, 24 at x 316 and rows 4, 12, 20, 28 at x 196. The banner is whole after 25
  // frames, and the count reaches 200 after 50.
  if (g_Stage.m_bClearBanner) {
    m_nBannerCount += 4;
    if (m_nBannerCount < 100) {
      const int shift = 100 - m_nBannerCount;
      for (int row = 0; row < 32; row += 4) {
        const int dx = (row / 4) % 2 == 0 ? shift : -shift;
        DDBlt(&BackBuffer, 256 + dx, 192 + row, 128, 4, Sheet(kWordSheet), 0, 64 + row, 1);
      }
    } else {
      DrawBanner(0, 64, 128, 256, 192);
    }
  } else {
    // Without the banner, advancing is allowed from the next frame.
    m_nBannerCount = 200;
  }
  if (m_nBannerCount >= 200 && g_SceneManager.m_bRanking && !skip) DrawModeTotals(&BackBuffer, 336, 224, m_vecRankPlace);
}

// Row 0 retries by resetting the stage without the progress rewind the pause menu's retry does.
// Row 1 goes to the world map. The query has no cancel.
void cGameScene::StateRetryQuery() {
  if (CheckReplayKeys()) return;
  cInput* in = BeginMenuFrame(m_nSubState, 0);
  if (!in) return;
  MENUANCHOR& anchor = g_ptMenuAnchor[1];
  anchor.x = g_SystemData.GetSystemMenuLeft(320, 23, 2, 1);
  g_Cursor.Move(in->m_wDir, anchor.x, anchor.y, 0, 16, 1, 2);
  PlayCursorSE(&in->m_wDir, 2, kSoundCursor);
  if (in->m_wButton & 1) {
    PlaySE(kSoundConfirm);
    if (CursorRow() == 0) {
      SetStage(1, 0);
      m_nState = kPlayStateReady;
    } else {
      g_Progress.m_bBackToMap = 1;
      g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
      m_nSubState = 0;
      m_nState = kPlayStateFadeOut;
    }
    return;
  }
  Draw(0, 1, 0, 1);
  DrawSystemMenu(g_SystemData, g_TextRenderer[1], &BackBuffer, anchor.x, anchor.y, 23, 2, 1);
  DrawMenuCursor();
}

// Pause and replay keys remain active here. A confirm leaves for the title without touching the
// sub-state.
void cGameScene::StateGameOver() {
  if (CheckPauseKey()) {
    m_nSubState = 0;
    m_nState = kPlayStatePause;
    return;
  }
  if (CheckReplayKeys()) return;
  cInput* in = Player0Input();
  if (in && (in->m_wButton & 1)) {
    PlaySE(kSoundConfirm);
    g_SceneManager.m_nNextScene = SCENE_TITLE;
    m_nState = kPlayStateFadeOut;
    return;
  }
  Draw(0, 1, 0, 1);
  if (g_Stage.m_bGameOverBanner) DrawBanner(0, 96, 144, 248, 224);
}

// After the fade finishes, the back buffer is filled with 16 and the scene switches. Setting the
// previous scene to this one makes a following Enter of this scene a restart.
void cGameScene::FadeOut() {
  Draw(0, 1, 0, 1);
  if (!DDFadeOut(g_PaletteWork, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, 0)) return;
  DDFillSurface(&BackBuffer, 16);
  // A free stage starts afresh from its file. Not in a series: its next
  // stage is already loaded and the run (score, lives) goes on into it;
  // starting that file afresh would make it a single stage and the series
  // would never reach its third.
  if (g_SceneManager.m_nTitleChoice == TITLE_FREE_STAGE && !g_bChallengePlay && !(g_Progress.m_nSeriesNo && !g_bCmdLineStage)) {
    const std::string path = g_Stage.m_strPath;
    if (!StartFreeStage(path.c_str(), 0)) PostClose();
  }
  // The frame rate goes back to 60 and the state to enter, ready for the next time the scene runs.
  g_SceneManager.m_nFps = 60;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
  g_SceneManager.m_nPrevScene = SCENE_GAME;
  m_nState = kPlayStateEnter;
}

// A replay keeps its stage-entry variables and its recorded data. Every other entry resets them. A
// command-line stage always counts as stage 1.
void cGameScene::ResetPlayState() {
  const int replaying = g_SceneManager.m_nTitleChoice == TITLE_REPLAY;
  if (!replaying) g_Progress.SetStageEntryVariable();
  g_Progress.m_nLives = g_Progress.m_nStartLives;
  g_Progress.m_nScoreGained = 0;
  g_Progress.m_nScore = 0;
  g_Progress.m_nTimeLeft = g_Progress.m_nClearTime = 0;
  g_Progress.m_nResultLife = g_Progress.m_nResultSp = 0;
  g_Progress.m_nClearValue1 = 0;
  m_ScrollX.m_dPos = 0.0;
  m_ScrollX.m_bAtLimit = 0;
  m_ScrollY.m_dPos = 0.0;
  m_ScrollY.m_bAtLimit = 0;
  m_nSubState = 0;
  m_nBannerCount = m_nStartBannerCount = 0;
  m_bButtonLock = 0;
  m_nTimeLimit = 0;
  m_bRankingEntered = 0;
  ClearMessages();
  if (!replaying) {
    g_Replay.Reset();
    g_ReplayPrev.Reset();
  }
  if (g_bCmdLineStage) g_Progress.m_nStageNo = 1;
  if (g_SceneManager.m_bRanking)
    LoadRanking(g_Ranking, g_SceneManager.m_nGameMode, g_Progress.m_strStageFile, g_Progress.m_bMapStage,
                g_Progress.m_nStageX, g_Progress.m_nStageY);
}

// Returns 1 when a life was used or lives are not counted (a command-line stage or unlimited
// lives). For example, 1 life becomes 0 and returns 1, while 0 lives returns 0 and stays 0.
int cGameScene::UseLife() {
  if (g_bCmdLineStage) return 1;
  if (g_Progress.m_nLives == kUnlimitedLives) return 1;
  if (g_Progress.m_nLives >= 1) {
    --g_Progress.m_nLives;
    return 1;
  }
  return 0;
}

// Tests Space being held, not a fresh press. The saved state and sub-state are what continue and
// cancel restore.
int cGameScene::CheckPauseKey() {
  if (!plat::IsKeyDown(VK_SPACE)) return 0;
  PlaySE(kSoundOpenMenu);
  m_nSavedState = m_nState;
  m_nSavedSubState = m_nSubState;
  return 1;
}

// Changes the limit only on calls where CountFrames(1, 60) reports true, clamping it to 0..999. It
// returns 1 on each such call that leaves the limit at 0, so an expired limit keeps reporting
// expiry.
int cGameScene::CountDownTimeLimit(int delta) {
  if (m_bNoTimeLimit) return 0;
  if (!CountFrames(1, 60)) return 0;
  m_nTimeLimit += delta;
  if (m_nTimeLimit > 999) m_nTimeLimit = 999;
  if (m_nTimeLimit <= 0) {
    m_nTimeLimit = 0;
    return 1;
  }
  return 0;
}

// m_nPlayTime is frames * 100 / 60, so 90 frames give 150. The product is taken in long long, and
// once the time reaches 599999 the frame count stops growing.
void cGameScene::CountPlayTime() {
  if (m_nPlayTime >= 599999) return;
  ++m_nPlayFrames;
  const long long t = static_cast<long long>(m_nPlayFrames) * 100 / 60;
  m_nPlayTime = t > 599999 ? 599999 : static_cast<int>(t);
}

// Returns 0 when the thread cannot start. With `post`, WM_APP is posted repeatedly, yielding
// between tries, until a post succeeds or the thread has stopped. The game thread then blocks
// until the wait ends and returns 1.
int cGameScene::RunModalWait(int post) {
  if (!thPause.Start(PauseThreadProc, this)) return 0;
  if (post) {
    // The thread takes messages once its queue exists.
    while (!plat::PostThreadMessage(thPause.m_dwThreadId, WM_APP, 0, 0)) {
      if (!thPause.IsRunning()) break;
      plat::Sleep(0);
    }
  }
  thPause.Wait();
  return 1;
}

// Polls a copy of the input list, so g_vecInput is left as it was. prevButtons starts with every
// bit set, so a button already held when the wait begins must be released and pressed again.
unsigned PauseThreadProc(void* arg) {
  cGameScene* scene = static_cast<cGameScene*>(arg);
  if (!scene || scene->m_bQuit.load()) return 0;
  std::vector<cInput> input = g_vecInput;
  if (input.empty()) return 0;
  input[0].ClearHistory();
  input[0].TrimPressHistory();
  input[0].ClearDir();
  input[0].ClearButtons();
  WAITINFO& wait = scene->m_Wait;
  uint32_t quitSeen = 0;
  int quitNoted = 0;
  uint16_t prevButtons = 0xFFFF;
  for (;;) {
    MSG msg;
    if (plat::PeekMessage(&msg, true) && msg.message == WM_QUIT) break;
    if (plat::QuitRequested()) break;
    // While the window is inactive, no frame passes, so neither the key delay nor the frame count
    // advances.
    if (!g_bActive.load()) {
      plat::Sleep(1);
      continue;
    }
    // After a quit, the thread idles for up to 2000 ms and then ends. The unsigned difference,
    // read as signed, stays correct across a wrap of timeGetTime.
    if (scene->m_bQuit.load()) {
      if (!quitNoted) {
        quitNoted = 1;
        quitSeen = plat::timeGetTime();
      } else if (static_cast<int32_t>(plat::timeGetTime() - quitSeen) >= 2000) {
        break;
      }
      plat::Sleep(1);
      continue;
    }
    WaitFrame();
    // A failed restore only posts a close; the loop goes on.
    if (!g_SceneManager.RestoreSurfaces()) PostClose();
    g_SceneManager.PollInput(input);
    input[0].RecordHistory();
    input[0].ApplyTrigger(0);
    // A frame taken by replay keys neither counts down nor draws.
    if (CheckReplayKeys()) continue;
    const uint16_t buttons = input[0].m_wButton;
    // The key delay runs first. After it, a key wait ends on a fresh press of bit 1, while a frame
    // wait ends once nFrames drops below 0. INT_MIN is tested first so the decrement cannot
    // overflow. For example, 2 draws two frames (1, 0) and ends on the third, and 0 ends at once.
    if (wait.nKeyDelay > 0) {
      --wait.nKeyDelay;
    } else if (wait.bKeyWait) {
      if ((buttons & 1) && !(prevButtons & 1)) {
        PlaySE(wait.nMode == kWaitMessage ? kSoundMessageKey : kSoundConfirm);
        scene->m_bButtonLock = 1;
        scene->m_bMesClosed = 1;
        break;
      }
    } else if (wait.nFrames == INT_MIN || --wait.nFrames < 0) {
      // A wait of fewer than no frames (a flow's number) ends at once.
      break;
    }
    prevButtons = buttons;
    scene->Draw(0, 1, 0, 1);
    g_SceneManager.Present();
  }
  return 1;
}

// Works on g_vecInput itself, not a copy. Bit 8 steps the ranking kind only when at least two
// flags are set for the mode. A kind outside the five rank places draws with place -1. The thread
// ends with 1 on a confirm or a quit.
unsigned RankingThreadProc(void* arg) {
  cGameScene* scene = static_cast<cGameScene*>(arg);
  if (!scene) return 0;
  g_Progress.StepRankingKind(g_SceneManager.m_nGameMode, 0);
  std::vector<cInput>& input = g_vecInput;
  if (input.empty()) return 0;
  for (;;) {
    MSG msg;
    if (plat::PeekMessage(&msg, true) && msg.message == WM_QUIT) return 1;
    if (plat::QuitRequested()) return 1;
    if (!g_bActive.load()) {
      plat::Sleep(1);
      continue;
    }
    WaitFrame();
    if (!g_SceneManager.RestoreSurfaces()) PostClose();
    g_SceneManager.PollInput(input);
    input[0].ApplyTrigger(0);
    input[0].ApplyRepeat();
    if (input[0].m_wButton & 1) {
      PlaySE(kSoundConfirm);
      return 1;
    }
    if ((input[0].m_wButton & 8) && g_SystemData.CountSetFlags(g_SceneManager.m_nGameMode) >= 2) {
      PlaySE(kSoundRankingKind);
      g_Progress.StepRankingKind(g_SceneManager.m_nGameMode, 1);
    }
    scene->Draw(0, 1, 0, 1);
    const int kind = g_Progress.m_nRankingKind;
    const int place = kind >= 0 && static_cast<size_t>(kind) < scene->m_vecRankPlace.size()
                          ? scene->m_vecRankPlace[static_cast<size_t>(kind)]
                          : -1;
    DrawRanking(g_Ranking, &BackBuffer, g_ptMenuAnchor[2].x, g_ptMenuAnchor[2].y, kind, place);
    g_SceneManager.Present();
  }
}

// The track and loop switch are stored in progress and in g_bBgmLoop, then handed to the main
// window as WM_T4_PLAYBGM with 4 and the track number.
void PlayStageBgm(int bgm, int loop) {
  g_bBgmLoop = loop;
  g_Progress.m_nStageBgm = bgm;
  g_Progress.m_bStageBgmLoop = loop;
  plat::SendMessage(g_hWnd.load(), WM_T4_PLAYBGM, 4, bgm);
}
