/*
 * Starts a single stage file outside any series. It resets the progress, loads the stage, makes it
 * stage 1 of 1, sets the lives and stores the path relative. The result is 1, or 0 when the path
 * is too long or the load fails.
 */
#include "stage/free_stage.h"

#include <string>

#include "records/kinds.h"
#include "services/game_threads.h"
#include "records/progress_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "services/log.h"
#include "services/strings.h"
#include "stage/stage_load.h"

int StartFreeStage(const char* path, int numbered) {
  std::string stage = path ? path : "";
  // The path has a 260-character buffer of its own: a longer one is refused
  // instead of being cut.
  if (stage.size() >= kMaxPath) {
    ReportError("「%s」の読み込みに失敗しました！", stage.c_str());
    return 0;
  }
  g_Progress.Reset();
  if (!LoadPlayStage(stage, numbered, &g_StageStart)) return 0;
  g_Progress.m_nStageNo = 1;
  g_Progress.m_nStageCount = 1;
  // Otherwise the lives left are the start lives minus one: 3 start lives leave 2.
  if (g_bCmdLineStage || g_SystemData.m_vecInfiniteLives.At(kGameModeFreeStage)) {
    g_Progress.m_nStartLives = g_Progress.m_nLives = kUnlimitedLives;
  } else {
    g_Progress.m_nStartLives = g_SystemData.m_vecStartLives.At(kGameModeFreeStage);
    g_Progress.m_nLives = g_Progress.m_nStartLives - 1;
  }
  // The path is made relative in place before it is stored.
  AbsToRelPath(stage);
  g_Progress.SetStageFile(stage, 0, 0, 0);
  return 1;
}
