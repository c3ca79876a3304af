/*
 * Runs the title menu as a four-state machine (fade-in, menu, save list, fade-out) stepped by
 * RunMenuSceneFrame, and prepares the run that the chosen item asks for. Enter lists the enabled
 * menu kinds, puts the cursor on the last choice and builds a menu surface: either pictures from
 * the game-mode sheet, or text captions in a window. DrawTitlePicture lays that surface over the
 * background each frame. StateMenu stores the choice, sets the game mode and prepares g_Progress,
 * then names the next scene and fades out; continue instead pushes the cursor and opens the save
 * list, whose cancel pops it back. The stage-file and replay items go through window requests and
 * stay on the menu when nothing is chosen.
 */
#include "frontend/title_scene.h"

#include <algorithm>
#include <string>

#include "frontend/menu_scene.h"
#include "frontend/save_slot.h"
#include "graphics/blit.h"
#include "graphics/builtin_tables.h"
#include "graphics/fill.h"
#include "graphics/font.h"
#include "graphics/prim.h"
#include "graphics/surface.h"
#include "records/cmd_entry.h"
#include "records/kinds.h"
#include "records/progress_data.h"
#include "records/system_data.h"
#include "records/worldmap_data.h"
#include "services/input.h"
#include "services/sound.h"
#include "services/strings.h"
#include "services/window_requests.h"
#include "stage/hbt_palette.h"
#include "stage/menu_cursor.h"
#include "stage/scene_manager.h"

namespace {

constexpr int kWindowSheet = 45;     // bmp\Window.bmp: window frames
constexpr int kTitleSheet = 47;      // bmp\Title.bmp: the 640 x 480 background
constexpr int kGameModeSheet = 48;   // bmp\GameMode.bmp: item pictures, one 32-pixel row per kind
constexpr int kAccessorySheet = 49;  // bmp\Accessory.bmp: the cursors
// Loaded by Enter and released by the destructor as one list.
constexpr int kTitlePictures[] = {kTitleSheet, kGameModeSheet, kAccessorySheet, kWindowSheet};

// The save list's top-left corner and the most rows it shows; a longer list scrolls.
constexpr int kSaveListX = 160, kSaveListY = 160;
constexpr int kSaveListMaxRows = 10;

void SetGameMode(int mode) {
  g_SceneManager.m_nGameMode = mode;
  // Takes from the system data's per-mode table whether the mode keeps a ranking.
  g_SceneManager.m_bRanking = g_SystemData.m_vecModeRanking.At(mode).m_bRanking;
}

// The lives rule of a new run in a game mode.
void SetStartLives(int mode) {
  // Unlimited lives put the marker in both counts. Otherwise the run keeps one life less than the
  // start count, so a start of 3 leaves m_nLives at 2.
  if (g_SystemData.m_vecInfiniteLives.At(mode)) {
    g_Progress.m_nStartLives = g_Progress.m_nLives = kUnlimitedLives;
  } else {
    g_Progress.m_nStartLives = g_SystemData.m_vecStartLives.At(mode);
    g_Progress.m_nLives = g_Progress.m_nStartLives - 1;
  }
}

}  // namespace

// ---- starting a run from the title -------------------------------------------

void StartNewStory() {
  // Runs the reset first so that it does not clear the position, world and lives set after it.
  g_Progress.Reset();
  g_Progress.m_nMapX = g_WorldMap.m_nStartX;
  g_Progress.m_nMapY = g_WorldMap.m_nStartY;
  g_Progress.m_nWorld = 0;
  SetStartLives(kGameModeStory);
}

// ---- the title scene ------------------------------------------------------------

const cTitleScene::StateHandler cTitleScene::m_StateTable[4] = {
    &cTitleScene::FadeIn, &cTitleScene::StateMenu, &cTitleScene::StateSaveList, &cTitleScene::FadeOut};

cTitleScene::~cTitleScene() {
  // Releases the same picture list that Enter loaded.
  ReleaseScenePictures(kTitlePictures, static_cast<int>(std::size(kTitlePictures)));
}

void cTitleScene::Update() { RunMenuSceneFrame(*this, 3); }

// A nonzero system-data flag selects the picture menu drawn from the game-mode sheet; zero selects
// text captions.
bool cTitleScene::PictureMenu() const { return g_SystemData.m_bTitleMenuCentre != 0; }

void cTitleScene::Enter() {
  RequestSceneMusic(0);
  LoadScenePictures(kTitlePictures, static_cast<int>(std::size(kTitlePictures)));
  g_Cursor.Reset();

  m_nItemCount = 0;
  const cCheckedVector<cCmd>& menu = g_SystemData.m_vecTitleMenu;
  // Stops at the smaller of TITLE_ITEM_KINDS and the table's size, which keeps m_nItemKind inside
  // its array.
  for (int kind = 0; kind < TITLE_ITEM_KINDS && kind < menu.Size(); ++kind)
    if (menu.At(kind).m_bEnable) m_nItemKind[m_nItemCount++] = kind;
  // When no entry is enabled, new story alone is listed.
  if (m_nItemCount == 0) {
    m_nItemKind[0] = TITLE_NEW_STORY;
    m_nItemCount = 1;
  }

  // Back on the title, the cursor rests on the item chosen last. A kind
  // that is not listed leaves that number as the row; the first move wraps
  // it into the list.
  const int choice = g_SceneManager.m_nTitleChoice;
  // For example, choice 3 with listed kinds {0, 3, 6} puts the cursor on row 1.
  int row = choice;
  for (int i = 0; i < m_nItemCount; ++i)
    if (m_nItemKind[i] == choice) row = i;
  g_Cursor.m_lpCur->nRow = row;

  // Centres the picture menu on x 288 using the sheet's width; the text menu keeps the default x.
  if (PictureMenu()) m_nMenuX = 288 - g_SD[kGameModeSheet].nWidth / 2;
  BuildMenuSurface();
  m_nSubState = 0;
}

// Sizes the surface to fit. The picture menu is the sheet width plus a 32-pixel cursor column. The
// text menu is 32 per character of the longest caption plus 34, so 4 characters give 162. The
// height is 32 per item plus 2.
void cTitleScene::BuildMenuSurface() {
  int width;
  if (PictureMenu()) {
    width = g_SD[kGameModeSheet].nWidth + 32;
  } else {
    int longest = 0;
    for (int i = 0; i < m_nItemCount; ++i)
      longest = std::max(longest, GetCharCount(g_SystemData.m_vecTitleMenu.At(m_nItemKind[i]).m_strCaption));
    width = longest * 32 + 34;
  }
  if (CreateSceneSurface(width, m_nItemCount * 32 + 2, 1)) DrawMenuSurface();
}

void cTitleScene::DrawMenuSurface() {
  DDSURFACEDATA* menu = SceneSurface();
  if (!menu) return;
  DDSURFACEDATA* modes = &g_SD[kGameModeSheet];
  if (PictureMenu()) {
    DDFillSurface(menu, 0);
    for (int i = 0; i < m_nItemCount; ++i)
      DDBlt(menu, 32, i * 32, modes->nWidth, 32, modes, 0, m_nItemKind[i] * 32, 0);
  } else {
    // Draws a window frame inset by one pixel, then the captions from x 32, 32 pixels apart.
    DDBltWithFrame(menu, 1, 1, menu->nWidth - 2, menu->nHeight - 2, &g_SD[kWindowSheet], 1, 240);
    for (int i = 0; i < m_nItemCount; ++i)
      g_TextRenderer[2].DrawText(menu, 32, i * 32, g_SystemData.m_vecTitleMenu.At(m_nItemKind[i]).m_strCaption.c_str());
  }
  menu->bLost = 0;
}

void cTitleScene::DrawTitlePicture() {
  // Fills the whole back buffer with the background before the menu goes on top.
  DDBlt(&BackBuffer, 0, 0, 640, 480, &g_SD[kTitleSheet], 0, 0, 0);
  if (DDSURFACEDATA* menu = SceneSurface()) {
    if (menu->bLost) DrawMenuSurface();
    DDBlt(&BackBuffer, m_nMenuX, m_nMenuY, menu->nWidth, menu->nHeight, menu, 0, 0, 1);
  }
  CycleColors();
}

void cTitleScene::DrawMenuFrame() {
  DrawTitlePicture();
  // Uses the top-left 32 x 32 of the accessory sheet as the cursor, drawn at the cursor's
  // position.
  DDBlt(&BackBuffer, g_Cursor.m_lpCur->nX, g_Cursor.m_lpCur->nY, 32, 32, &g_SD[kAccessorySheet], 0, 0, 1);
}

void cTitleScene::FadeIn() {
  // The menu's colours come from the palette the fade is changing.
  if (!g_bD3D && g_nBpp == 8) DrawMenuSurface();
  DrawTitlePicture();
  // Input starts only when the fade completes.
  if (StepSceneFadeIn()) m_nState = 1;
}

void cTitleScene::FadeOut() {
  if (StepSceneFadeOut()) FinishSceneFadeOut(SCENE_TITLE, true);
}

// A nonzero answer from the window thread means that a stage was picked.
bool cTitleScene::RequestStageFile() { return SendWindowRequest(WM_T4_LOADSTAGE) != 0; }

bool cTitleScene::RequestLoadReplay() { return SendWindowRequest(WM_T4_LOADREPLAY) != 0; }

void cTitleScene::StateMenu() {
  const uint16_t dir = MenuDir();
  g_Cursor.Move(dir, m_nMenuX, m_nMenuY, 0, 32, 1, m_nItemCount);
  PlayCursorSE(&dir, 2, kSoundCursor);
  // Without a confirm press the frame is just drawn; this menu has no cancel.
  if (!(MenuButtons() & 1)) {
    DrawMenuFrame();
    return;
  }
  PlaySE(kSoundConfirm);
  const int row = g_Cursor.m_lpCur->nRow;
  // A row outside the list falls back to new story.
  const int kind = row >= 0 && row < m_nItemCount ? m_nItemKind[row] : TITLE_NEW_STORY;
  // Stored before acting, so that Enter can put the cursor back here, and so that the name dialog
  // edits the options' player name while options is the choice.
  g_SceneManager.m_nTitleChoice = kind;
  int next;
  switch (kind) {
    case TITLE_NEW_STORY:
      SetGameMode(kGameModeStory);
      StartNewStory();
      next = SCENE_WORLDMAP;
      break;
    case TITLE_CONTINUE:
      SetGameMode(kGameModeStory);
      // Pushes the menu cursor so that the list gets its own cursor and cancel restores this one;
      // sub-state 0 makes StateSaveList set itself up.
      g_Cursor.Push(0);
      m_nState = 2;
      m_nSubState = 0;
      return;
    case TITLE_CHALLENGE:
      SetGameMode(kGameModeChallenge);
      // When the challenge file is missing or damaged, the run starts from a fresh record with one
      // empty pair per challenge stage.
      if (!LoadChallenge()) {
        g_Progress.Reset();
        // A damaged System.dat may hold a negative count: no stages then.
        g_Progress.m_vecChallenge.assign(static_cast<size_t>(std::max(0, g_SystemData.m_nChallengeStages)),
                                         cIntPairData());
      }
      next = SCENE_CHALLENGE;
      break;
    case TITLE_FREE_STAGE:
      SetGameMode(kGameModeFreeStage);
      // When no stage is picked, the menu stays and this frame is drawn.
      if (!RequestStageFile()) {
        DrawMenuFrame();
        return;
      }
      next = SCENE_GAME;
      break;
    case TITLE_REPLAY:
      SetGameMode(kGameModeReplay);
      if (!RequestLoadReplay()) {
        DrawMenuFrame();
        return;
      }
      next = SCENE_GAME;
      break;
    case TITLE_OPTIONS:
      // Options only changes the scene; the game mode is left as it was.
      next = SCENE_OPTION;
      break;
    case TITLE_QUIT:
      // Asks the main window to close and keeps the scene in its menu state.
      PostCloseToMainWindow();
      return;
    default:
      return;
  }
  g_SceneManager.m_nNextScene = next;
  m_nState = 3;
}

void cTitleScene::StateSaveList() {
  // On the list's first frame, the cursor is reset, the list scrolls to the top and every header
  // is read from its file, so slots saved since the last visit show.
  if (m_nSubState == 0) {
    *g_Cursor.m_lpCur = MENUCURSOR{};
    m_nListTop = 0;
    m_nSubState = 1;
    ScanSaveSlots(g_vecSaveSlot);
  } else if (m_nSubState != 1) {
    return;
  }
  const int slots = g_vecSaveSlot.Size();
  // Shows at most 10 rows; a list of 99 slots scrolls through m_nListTop.
  m_nListRows = std::min(slots, kSaveListMaxRows);
  const uint16_t dir = MenuDir();
  const uint16_t buttons = MenuButtons();
  g_Cursor.MoveList(dir, 1, &m_nListTop, kSaveListY, 16, kSaveListX, m_nListRows, slots, 1);
  PlayCursorSE(&dir, 3, kSoundCursor);
  if (buttons & 1) {
    const int row = g_Cursor.m_lpCur->nRow;
    // An empty slot only plays the error sound. A failed load has already sounded in
    // LoadStorySlot, so in both cases the list stays.
    if (!g_vecSaveSlot.At(row).m_bExists) {
      PlaySE(kSoundError);
    } else if (LoadStorySlot(row)) {
      PlaySE(kSoundConfirm);
      g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
      m_nState = 3;
      return;
    }
  } else if (buttons & 2) {
    PlaySE(kSoundCancel);
    // The menu cursor comes back where it was before the list opened.
    g_Cursor.Pop(1);
    m_nState = 1;
    m_nSubState = 0;
    return;
  }
  // Draws the list over the bare background, without the menu surface.
  DDBlt(&BackBuffer, 0, 0, 640, 480, &g_SD[kTitleSheet], 0, 0, 0);
  CycleColors();
  DrawSaveSlots(&BackBuffer, kSaveListX, kSaveListY, g_vecSaveSlot, m_nListTop, m_nListRows);
  DrawListCursor(g_Cursor.m_lpCur->nX, g_Cursor.m_lpCur->nY);
}
