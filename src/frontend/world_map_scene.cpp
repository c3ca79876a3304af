/*
 * Runs the world-map scene, where the hero stays on one view cell while the map scrolls under him,
 * and each frame runs one of four handlers from the state table: fade in, walk the map, confirm a
 * stage, fade out. The map is composed onto a work surface only when the view origin changes or
 * the surface is lost, and the static drawn-origin fields track which origin that surface holds.
 * Each move looks up the node under the cursor and its first available stage. A playable stage
 * loads its best score and ranking, and confirming it or stepping onto an unopened one opens a
 * yes/no question. Answering yes loads the stage file and fills the progress record for the game
 * scene. Position, facing and the previous cell are kept in g_Progress, so the map can be entered
 * again later.
 */
#include "frontend/world_map_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/menu_scene.h"
#include "frontend/save_slot.h"
#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/builtin_tables.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/font.h"
#include "records/kinds.h"
#include "records/progress_data.h"
#include "records/ranking_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "records/worldmap_data.h"
#include "services/log.h"
#include "services/sound.h"
#include "stage/hbt_palette.h"
#include "stage/ranking_view.h"
#include "stage/scene_manager.h"
#include "stage/stage_load.h"
#include "stage/system_menu.h"

namespace {

constexpr int kMusicSlot = 1;
// The pictures in their load order: background, chips, node icons,
// accessories, window skin, and the work surface holding the composed map.
constexpr int kBackSheet = 54, kChipSheet = 52, kEventSheet = 53, kAccessorySheet = 49, kWorkSurface = 67;
// The same list goes to LoadScenePictures in Enter and to ReleaseScenePictures in the destructor,
// so loading and release stay paired.
constexpr int kPictures[] = {kBackSheet, kChipSheet, kEventSheet, kAccessorySheet, 45, kWorkSurface};
constexpr int kPictureCount = static_cast<int>(sizeof kPictures / sizeof kPictures[0]);

// A 20 by 15 view of 32-pixel cells exactly fills the 640 by 480 frame that DrawFrame copies from
// the work surface.
constexpr int kViewCols = 20, kViewRows = 15, kCell = 32;
// The hero stands on view cell (9, 7).
constexpr int kHeroCol = 9, kHeroRow = 7;
// The hero's pixel position is (288, 224). The cursor's nX and nY are pinned to it every frame, so
// walking moves only the map origin.
constexpr int kHeroX = kHeroCol * kCell, kHeroY = kHeroRow * kCell;
// The ranking box spans x 367..639 and y 64..416, the same size as the scene surface that Enter
// creates for it.
constexpr int kRankingX = 367, kRankingY = 64, kRankingW = 272, kRankingH = 352;
constexpr int kQuestionCentreX = 304, kQuestionY = 260;
constexpr int kQuestionText = 10;  // "ステージに挑む", "やっぱりやめる"
constexpr int kBestScoreText = 2;
constexpr int kInfoCentreX = 304;

// These are the bits of MenuDir's result. StateMap tests dir & 15, the union of all four, and when
// several are set it prefers left, then right, then up, then down.
constexpr int kDirLeft = 1, kDirRight = 2, kDirUp = 4, kDirDown = 8;
constexpr int kButtonConfirm = 1, kButtonCancel = 2, kButtonRanking = 4, kButtonRankingKind = 8;

// Returns the value of common variable n, or 0 when n is outside the record's variables, so a
// stage's test on a missing variable is tested against 0.
int CommonVariable(int n) {
  const cCheckedVector<int>& v = g_Progress.m_vecVar;
  return n >= 0 && n < v.Size() ? v[static_cast<size_t>(n)] : 0;
}

// Returns the ranking switch of game mode `mode`, or 0 for a mode past the system data's list.
int RankingOn(int mode) {
  const cCheckedVector<cSystemFlagListData>& modes = g_SystemData.m_vecModeRanking;
  return mode >= 0 && mode < modes.Size() ? modes[static_cast<size_t>(mode)].m_bRanking : 0;
}

// Pixel offset of cell n of a sheet; false for a cell no sheet can hold
// (a damaged map's number must not overflow the offset).
bool SheetOffset(int64_t n, int* out) {
  // The cap is 1 << 20 cells, which gives at most 33554432 pixels, well inside int. Negative
  // numbers are refused too.
  if (n < 0 || n > (int64_t{1} << 20)) return false;
  *out = static_cast<int>(n * kCell);
  return true;
}

const cWorldChipData& ChipAt(int x, int y) {
  // The cell stores a chip kind, and that kind indexes the chip list.
  const int kind = g_WorldMap.m_vecCell.At(g_WorldMap.CellIndex(x, y));
  return g_WorldMap.m_vecChip.At(kind);
}

}  // namespace

// These are static, so they outlive a scene instance. Enter always composes; FollowCursor composes
// only when the new origin differs from these.
int cWorldMapScene::s_nDrawnOriginX = -1;
int cWorldMapScene::s_nDrawnOriginY = -1;
// Shared by every instance. DrawFrame keeps it in 1..80.
int cWorldMapScene::s_nWalkCounter = 0;

// Indexed by m_nState: 0 fade in, 1 map, 2 confirm question, 3 fade out.
const cWorldMapScene::StateHandler cWorldMapScene::m_StateTable[4] = {
    &cWorldMapScene::FadeIn, &cWorldMapScene::StateMap, &cWorldMapScene::StateConfirm, &cWorldMapScene::FadeOut};

// Returns 1 only when flag n exists in the record and is non-zero. Any out-of-range number reads
// as unset.
int WorldFlagSet(int n) {
  const cCheckedVector<int>& flags = g_Progress.m_vecWorldFlag;
  return n >= 0 && n < flags.Size() && flags[static_cast<size_t>(n)] != 0 ? 1 : 0;
}

// Returns the first stage in the node's list that passes all three conditions, so list order sets
// priority; returns -1 when none does. A show flag of 0 or less and a test variable of 0 mean no
// condition. For example, with a total score of 500, an entry needing 800 is skipped.
int FindAvailableStage(const cWorldNodeData& node) {
  for (int i = 0; i < node.m_vecStage.Size(); ++i) {
    const cWorldStageData& e = node.m_vecStage.At(i);
    if (e.m_nShowFlag > 0 && !WorldFlagSet(e.m_nShowFlag)) continue;
    if (e.m_nTestVar != 0 && !e.PassesVariableTest(CommonVariable(e.m_nTestVar))) continue;
    if (g_Progress.m_nTotalScore < e.m_nScoreNeeded) continue;
    return i;
  }
  return -1;
}

cWorldMapScene::cWorldMapScene() = default;

cWorldMapScene::~cWorldMapScene() { ReleaseScenePictures(kPictures, kPictureCount); }

void cWorldMapScene::Update() { RunMenuSceneFrame(*this, 15); }

// ---- look-ups -------------------------------------------------------------------

void cWorldMapScene::LookUpStage() {
  // Everything is reset first, so a cell without a node, or a node without an available stage,
  // leaves m_pStage null, which all three predicates below read as false.
  m_pNode = g_WorldMap.FindNodeAt(g_Cursor);
  m_pStage = nullptr;
  m_nStageIndex = -1;
  if (!m_pNode) return;
  m_nStageIndex = FindAvailableStage(*m_pNode);
  if (m_nStageIndex >= 0) m_pStage = &m_pNode->m_vecStage.At(m_nStageIndex);
}

// Only a stage-point entry can be played. A cleared stage has its clear flag set. An open stage is
// cleared or lets the hero pass uncleared; an unopened playable stage forces the question in
// StateMap or an immediate start in FadeIn.
bool cWorldMapScene::IsPlayable() const { return m_pStage && m_pStage->m_nKind == kWorldStagePoint; }
bool cWorldMapScene::IsCleared() const { return m_pStage && WorldFlagSet(m_pStage->m_nClearFlag); }
bool cWorldMapScene::IsOpen() const { return m_pStage && (IsCleared() || m_pStage->m_bPassUncleared); }

// Points the progress record at the entry's stage file and ranking key, then reads the best score
// under that key. The ranking is loaded and reset to its first kind (a step of 0) only when the
// scene manager has ranking on.
void cWorldMapScene::LoadStageInfo() {
  if (!m_pStage) return;
  const cWorldStageData& e = *m_pStage;
  g_Progress.SetStageFile(e.m_strStageFile, e.m_bKeyedRanking, e.m_nKey1, e.m_nKey2);
  m_nBestScore = g_Progress.GetBestScore(g_Progress.m_strRankingKey);
  if (!g_SceneManager.m_bRanking) return;
  const int mode = g_SceneManager.m_nGameMode;
  LoadRanking(g_Ranking, mode, g_Progress.m_strStageFile, e.m_bKeyedRanking, e.m_nKey1, e.m_nKey2);
  g_Progress.StepRankingKind(mode, 0);
  RedrawRanking();
}

// Fills the record the game scene starts from: one stage, numbered by the clear flag, the map
// entry's index, and starting lives. Both callers run it only after LoadPlayStage succeeded for
// this stage.
void cWorldMapScene::StartMapStage() {
  if (!m_pStage) return;
  const cWorldStageData& e = *m_pStage;
  cProgressData& p = g_Progress;
  p.m_nMapStage = m_nStageIndex;
  p.SetStageFile(g_Stage.m_strPath, e.m_bKeyedRanking, e.m_nKey1, e.m_nKey2);
  p.m_nStageCount = 1;
  p.m_nStageNo = e.m_nClearFlag;
  // The widening to 64 bits keeps a record at INT32_MAX lives from overflowing. For example, 3
  // lives start as 4 and drop to 3 on entering.
  if (g_SystemData.m_bKeepLives) {
    // The record's lives carry over; stage play takes one on entering.
    p.m_nStartLives = g_SystemData.m_vecInfiniteLives.At(kGameModeStory)
                          ? kUnlimitedLives
                          : static_cast<int>(std::min<int64_t>(int64_t{p.m_nLives} + 1, INT32_MAX));
  } else {
    // Without carried lives, the story mode's configured start value is used.
    p.m_nStartLives = g_SystemData.m_vecStartLives.At(kGameModeStory);
  }
}

// ---- entering -------------------------------------------------------------------

void cWorldMapScene::Enter() {
  RequestSceneMusic(kMusicSlot);
  // The map's own background name goes into the sheet definition before loading, so kBackSheet
  // loads that picture. snprintf truncates a name too long for the buffer.
  std::snprintf(g_SDDef[kBackSheet].szFileName, sizeof g_SDDef[kBackSheet].szFileName, "%s",
                g_WorldMap.m_strBackPicture.c_str());
  LoadScenePictures(kPictures, kPictureCount);

  g_Cursor.Reset();
  // Recounts the total score, which FindAvailableStage compares against each entry's requirement.
  g_Progress.RecountTotal();
  MENUCURSOR& c = *g_Cursor.m_lpCur;
  // A position off the map (a damaged save) starts where a new story does,
  // as a position beyond the map's size already does when the record loads.
  c.nCol = g_Progress.m_nMapX >= 0 && g_Progress.m_nMapX < g_WorldMap.m_nWidth ? g_Progress.m_nMapX : g_WorldMap.m_nStartX;
  c.nRow = g_Progress.m_nMapY >= 0 && g_Progress.m_nMapY < g_WorldMap.m_nHeight ? g_Progress.m_nMapY : g_WorldMap.m_nStartY;
  c.nX = kHeroX;
  c.nY = kHeroY;
  // The origin puts the cursor cell under view cell (9, 7). For example, column 3 gives origin -6,
  // and ComposeMap skips the negative cells.
  m_nOriginX = c.nCol - kHeroCol;
  m_nOriginY = c.nRow - kHeroRow;
  m_nFacing = g_Progress.m_nMapDir;

  LookUpStage();
  // This is the cell a refused move or a declined stage returns the hero to.
  m_SavedCursor = c;

  CreateSceneSurface(kRankingW, kRankingH, 1);
  RedrawRanking();
  // m_InfoCursor records the cell whose info is loaded, so StateMap reloads only after the cursor
  // leaves it.
  if (IsPlayable()) {
    LoadStageInfo();
    m_InfoCursor = c;
  }

  // Auto-save runs only when coming back from a game with a slot set. A failed save only plays the
  // error sound.
  if (g_Progress.m_bAutoSave && g_SceneManager.m_nPrevScene == SCENE_GAME && g_Progress.m_nSaveSlot >= 0 &&
      !SaveStorySlot(g_Progress.m_nSaveSlot))
    PlaySE(kSoundError);

  ComposeMap();
  m_nSubState = 0;
}

// ---- drawing --------------------------------------------------------------------

void cWorldMapScene::ComposeMap() {
  DDSURFACEDATA* work = &g_SD[kWorkSurface];
  const int ox = m_nOriginX, oy = m_nOriginY;
  // The fill colour shows wherever the background picture or chips do not cover, including off-map
  // cells.
  DDFillSurface(work, static_cast<DWORD>(g_WorldMap.m_nBackColor));
  // The background picture's top left lies under map cell (0, 0).
  if (g_WorldMap.m_bBackPicture)
    DDBlt(work, std::max(0, -ox) * kCell, std::max(0, -oy) * kCell, 640, 480, &g_SD[kBackSheet],
          std::max(0, ox) * kCell, std::max(0, oy) * kCell, 0);

  DDBeginSpriteBatch(0);
  for (int vy = 0; vy < kViewRows; ++vy) {
    const int y = oy + vy;
    if (y < 0 || y >= g_WorldMap.m_nHeight) continue;
    for (int vx = 0; vx < kViewCols; ++vx) {
      const int x = ox + vx;
      if (x < 0 || x >= g_WorldMap.m_nWidth) continue;
      // Chip sheets hold five chips per row. For example, picture 12 is column 2, row 2, at source
      // (64, 64); a negative number fails SheetOffset and is skipped.
      const int p = ChipAt(x, y).m_nPicture;
      int sx = 0, sy = 0;
      if (!SheetOffset(p % 5, &sx) || !SheetOffset(p / 5, &sy)) continue;
      DDBlt(work, vx * kCell, vy * kCell, kCell, kCell, &g_SD[kChipSheet], sx, sy, 1);
    }
  }
  DDEndSpriteBatch();

  DDBeginSpriteBatch(0);
  for (int i = 0; i < g_WorldMap.m_vecNode.Size(); ++i) {
    const cWorldNodeData& node = g_WorldMap.m_vecNode.At(i);
    // Only nodes in view; the surface would clip the others anyway.
    if (node.m_nX < ox || node.m_nX >= ox + kViewCols || node.m_nY < oy || node.m_nY >= oy + kViewRows) continue;
    const int n = FindAvailableStage(node);
    if (n < 0) continue;
    const cWorldStageData& e = node.m_vecStage.At(n);
    int sy = 0;
    // The mark row picks the sheet row. The column is 0 for an uncleared stage and 32 for a
    // cleared one.
    if (!SheetOffset(e.m_nMarkRow, &sy)) continue;
    DDBlt(work, (node.m_nX - ox) * kCell, (node.m_nY - oy) * kCell, kCell, kCell, &g_SD[kEventSheet],
          WorldFlagSet(e.m_nClearFlag) ? kCell : 0, sy, 1);
  }
  DDEndSpriteBatch();

  // Clearing the lost flag and recording the origin lets DrawFrame and FollowCursor skip
  // recomposing until something changes.
  work->bLost = 0;
  s_nDrawnOriginX = ox;
  s_nDrawnOriginY = oy;
}

void cWorldMapScene::FollowCursor() {
  const MENUCURSOR& c = *g_Cursor.m_lpCur;
  m_nOriginX = c.nCol - kHeroCol;
  m_nOriginY = c.nRow - kHeroRow;
  // Recomposes only on a change of origin, so standing still or a refused move costs no redraw.
  if (m_nOriginX != s_nDrawnOriginX || m_nOriginY != s_nDrawnOriginY) ComposeMap();
}

void cWorldMapScene::RedrawRanking() {
  DDSURFACEDATA* sd = SceneSurface();
  if (!sd) return;
  // Clears to 0 and draws the record's current ranking kind. Nothing happens before Enter has
  // created the surface.
  DDFillSurface(sd, 0);
  DrawRanking(g_Ranking, sd, 0, 0, g_Progress.m_nRankingKind, -1);
}

void cWorldMapScene::DrawFrame(int info) {
  DDSURFACEDATA* work = &g_SD[kWorkSurface];
  // A lost work surface is rebuilt before it is copied to the back buffer.
  if (work->bLost) ComposeMap();
  DDBlt(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 0);

  // Two walking pictures, 40 frames each.
  if (++s_nWalkCounter > 80) s_nWalkCounter = 1;
  // Facing is set by StateMap: 0 down, 1 up, 2 left, 3 right. Down and up use row 64, left and
  // right row 96; down and right start at column 0, up and left at column 64.
  const int sy = (m_nFacing == 0 || m_nFacing == 1) ? 64 : 96;
  const int sx = ((m_nFacing == 0 || m_nFacing == 3) ? 0 : 64) + (s_nWalkCounter > 40 ? kCell : 0);
  DDBlt(&BackBuffer, kHeroX, kHeroY, kCell, kCell, &g_SD[kAccessorySheet], sx, sy, 1);

  cFont& font = g_TextRenderer[1];
  if (g_SystemData.m_bMapShowLives) {
    const int lives = g_Progress.m_nLives;
    char text[16];
    // Unlimited lives count as one character. For example, 12 lives give 2 digits, x = 573 and a
    // 48-pixel window.
    const int digits = lives == kUnlimitedLives ? 1 : std::snprintf(text, sizeof text, "%d", lives);
    const int x = 605 - digits * 16;
    font.DrawWindow(&BackBuffer, x, 17, (digits + 1) * 16, 20);
    DDBlt(&BackBuffer, x, 19, 16, 16, &g_SD[kAccessorySheet], 0, 48, 1);
    if (lives == kUnlimitedLives)
      font.DrawText(&BackBuffer, x + 16, 19, "∞");
    else
      font.DrawText(&BackBuffer, x + 16, 19, text);
  }

  // Stage info appears only on a playable stage, and not at all when FadeIn passes 0.
  if (info && IsPlayable()) {
    if (RankingOn(kGameModeStory) && g_Progress.m_bShowRanking)
      if (DDSURFACEDATA* ranking = SceneSurface())
        DDBlt(&BackBuffer, kRankingX, kRankingY, kRankingW, kRankingH, ranking, 0, 0, 1);
    const bool best = g_SystemData.m_bMapShowScore && m_nBestScore > 0;
    // With a best score, the title sits at 184 and the score line at 204; otherwise the title
    // alone sits at 204.
    const int y = best ? 184 : 204;
    if (!m_pStage->m_strTitle.empty()) DrawCentredWindowText(font, &BackBuffer, kInfoCentreX, y, m_pStage->m_strTitle);
    if (best)
      DrawCentredWindowText(font, &BackBuffer, kInfoCentreX, y + 20,
                            Format("%s%d", g_SystemData.m_vecText.At(kBestScoreText).c_str(), m_nBestScore));
  }
  CycleColors();
}

void cWorldMapScene::HandleRankingKeys(uint16_t buttons) {
  // The toggle works only when story ranking is on; otherwise the switch is forced off. Either way
  // the ranking surface is redrawn.
  if (buttons & kButtonRanking) {
    if (RankingOn(kGameModeStory)) {
      PlaySE(kSoundRankingKind);
      g_Progress.m_bShowRanking = g_Progress.m_bShowRanking ? 0 : 1;
    } else {
      g_Progress.m_bShowRanking = 0;
    }
    RedrawRanking();
  }
  if (buttons & kButtonRankingKind) {
    // Stepping the kind needs at least two set flags for story mode, since with one there is
    // nothing to step to.
    if (g_SystemData.CountSetFlags(kGameModeStory) >= 2) {
      PlaySE(kSoundRankingKind);
      g_Progress.StepRankingKind(kGameModeStory, 1);
    }
    RedrawRanking();
  }
}

// ---- states ---------------------------------------------------------------------

void cWorldMapScene::FadeIn() {
  // An 8-bit picture's colours follow the palette the fade changes.
  if (!g_bD3D && g_nBpp == 8) RedrawRanking();
  // Stage info is hidden while fading in after a return through the pause or retry menu.
  DrawFrame(g_Progress.m_bBackToMap ? 0 : 1);
  // The rest runs once, on the frame the fade finishes.
  if (!StepSceneFadeIn()) return;
  m_nState = 1;
  if (!IsPlayable()) return;
  MENUCURSOR& c = *g_Cursor.m_lpCur;
  // Returning through pause or retry from an uncleared stage puts the hero back on the stored
  // previous cell, clamped to the map, then recomposes and looks up again.
  if (g_Progress.m_bBackToMap) {
    // Left through the pause or retry menu: off a stage still to be won.
    g_Progress.m_bBackToMap = 0;
    if (!IsCleared()) {
      c.nCol = std::clamp(g_Progress.m_nPrevMapX, 0, std::max(0, g_WorldMap.m_nWidth - 1));
      c.nRow = std::clamp(g_Progress.m_nPrevMapY, 0, std::max(0, g_WorldMap.m_nHeight - 1));
      m_nOriginX = c.nCol - kHeroCol;
      m_nOriginY = c.nRow - kHeroRow;
      ComposeMap();
      LookUpStage();
    }
  } else if (g_SceneManager.m_nPrevScene != SCENE_WORLDMENU && !IsOpen()) {
    // Standing on a stage that must be played: it starts at once.
    const std::string& file = m_pStage->m_strStageFile;
    // On success the current cell is stored as the previous position, and the scene fades out to
    // the game.
    if (LoadPlayStage(file, 1, &g_StageStart)) {
      StartMapStage();
      g_Progress.m_nPrevMapX = c.nCol;
      g_Progress.m_nPrevMapY = c.nRow;
      g_SceneManager.m_nNextScene = SCENE_GAME;
      m_nState = 3;
    } else {
      // A stage file that cannot load shows an error box and closes the main window.
      ErrorBoxf("ステージファイル %s が読み込めません！", file.c_str());
      PostCloseToMainWindow();
    }
  }
}

void cWorldMapScene::StateMap() {
  // Each frame first applies one move, then the stage checks, then the buttons.
  const uint16_t dir = MenuDir();
  const uint16_t buttons = MenuButtons();
  MENUCURSOR& c = *g_Cursor.m_lpCur;

  if (dir & 15) {
    // The cell before the move is stored, both for the pause/retry return and as m_SavedCursor.
    g_Progress.m_nPrevMapX = c.nCol;
    g_Progress.m_nPrevMapY = c.nRow;
    m_SavedCursor = c;
    if (dir & kDirLeft) {
      --c.nCol;
      m_nFacing = 2;
    } else if (dir & kDirRight) {
      ++c.nCol;
      m_nFacing = 3;
    } else if (dir & kDirUp) {
      --c.nRow;
      m_nFacing = 1;
    } else if (dir & kDirDown) {
      ++c.nRow;
      m_nFacing = 0;
    }
    // The clamp keeps the cursor on the map. For example, on a map 30 wide, column -1 becomes 0.
    c.nCol = std::clamp(c.nCol, 0, std::max(0, g_WorldMap.m_nWidth - 1));
    c.nRow = std::clamp(c.nRow, 0, std::max(0, g_WorldMap.m_nHeight - 1));
    LookUpStage();
    // A wall, or blocked ground without a stage to stand on: the hero only
    // turns.
    const bool refused = m_pStage ? m_pStage->m_nKind == kWorldWall : ChipAt(c.nCol, c.nRow).m_bImpassable != 0;
    // Facing changes even when the move is refused, but g_Progress keeps the facing only for
    // accepted moves.
    if (refused) {
      c = m_SavedCursor;
    } else {
      FollowCursor();
      g_Progress.m_nMapDir = m_nFacing;
    }
  }
  c.nX = kHeroX;
  c.nY = kHeroY;
  PlayCursorSE(&dir, 3, kSoundCursor);
  // Looks up again, because a refused move has restored the previous cell.
  LookUpStage();

  if (IsPlayable()) {
    if (c.nCol != m_InfoCursor.nCol || c.nRow != m_InfoCursor.nRow) {
      LoadStageInfo();
      m_InfoCursor = c;
    }
    const bool replayBarred = IsCleared() && !m_pStage->m_bReplayable;
    // The question opens at once on an unopened stage. On an open one it needs a confirm press,
    // and that press is ignored on a cleared stage that cannot be replayed.
    if (!IsOpen() || ((buttons & kButtonConfirm) && !replayBarred)) {
      g_Progress.m_nMapX = c.nCol;
      g_Progress.m_nMapY = c.nRow;
      // Pushes a fresh cursor for the question, and StateConfirm pops it on closing.
      g_Cursor.Push(0);
      m_nSubState = 0;
      m_nState = 2;
      DrawFrame(1);
      return;
    }
  }
  HandleRankingKeys(buttons);
  // Cancel stores the cell and fades out to the world menu.
  if (buttons & kButtonCancel) {
    PlaySE(kSoundOpenMenu);
    g_Progress.m_nMapX = c.nCol;
    g_Progress.m_nMapY = c.nRow;
    g_SceneManager.m_nNextScene = SCENE_WORLDMENU;
    m_nState = 3;
  }
  DrawFrame(1);
}

void cWorldMapScene::StateConfirm() {
  const uint16_t dir = MenuDir();
  const uint16_t buttons = MenuButtons();
  // On the question's first frame the stage file is loaded, and the cursor starts on the second
  // answer.
  if (m_nSubState == 0) {
    PlaySE(kSoundConfirm);
    m_bStageLoaded = m_pStage && LoadPlayStage(m_pStage->m_strStageFile, 1, &g_StageStart) ? 1 : 0;
    if (!m_bStageLoaded)
      ErrorBoxf("ステージファイル %s が読み込めません！", m_pStage ? m_pStage->m_strStageFile.c_str() : "");
    g_Cursor.m_lpCur->nRow = 1;
    m_nSubState = 1;
  }
  const int x = g_SystemData.GetSystemMenuLeft(kQuestionCentreX, kQuestionText, 2, 1);
  g_Cursor.Move(dir, x, kQuestionY, 0, 16, 1, 2);
  PlayCursorSE(&dir, 2, kSoundCursor);

  bool close = false;
  if (buttons & kButtonConfirm) {
    PlaySE(kSoundConfirm);
    // Yes leads to the game only when the stage loaded; otherwise it closes like no.
    if (g_Cursor.m_lpCur->nRow == 0 && m_bStageLoaded) {
      g_Progress.m_nMapDir = m_nFacing;
      StartMapStage();
      m_nSubState = 0;
      m_nState = 3;
      g_SceneManager.m_nNextScene = SCENE_GAME;
      DrawFrame(1);
      return;
    }
    close = true;
  } else if (buttons & kButtonCancel) {
    PlaySE(kSoundCancel);
    close = true;
  }
  if (close) {
    // Openness is read before the pop. Declining an unopened stage restores the cell from before
    // the step, recomposes and looks the stage up again.
    const bool open = IsOpen();
    g_Cursor.Pop(1);
    if (!open) {
      // The hero steps back off the stage it would not play.
      *g_Cursor.m_lpCur = m_SavedCursor;
      FollowCursor();
      LookUpStage();
    }
    m_nSubState = 0;
    m_nState = 1;
    DrawFrame(1);
    return;
  }
  // Ranking keys still work while the question is shown.
  HandleRankingKeys(buttons);
  DrawFrame(1);
  DrawSystemMenu(g_SystemData, g_TextRenderer[1], &BackBuffer, x, kQuestionY, kQuestionText, 2, 1);
  DrawListCursor(g_Cursor.m_lpCur->nX, g_Cursor.m_lpCur->nY);
}

void cWorldMapScene::FadeOut() {
  DrawFrame(1);
  // The map keeps drawing during the fade, and the scene finishes once the fade is complete.
  if (!StepSceneFadeOut()) return;
  FinishSceneFadeOut(SCENE_WORLDMAP, true);
}
