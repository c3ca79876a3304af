/*
 * Holds the global play-scene pointer and its checked accessor, the scene's setup and teardown,
 * and the stage-physics getters. It also has the team-list lookup, shot removal and the
 * blocked-cell test. RemoveShot only marks a shot while m_ShotWalk shows a walk running.
 * SweepRemovedShots later takes the marked ones out once no walk runs.
 */
#include "stage/game_scene.h"

#include <cstdio>
#include <cstdlib>

#include "objects/chara.h"
#include "objects/chara_base.h"
#include "objects/effect.h"
#include "objects/message.h"
#include "objects/shot.h"
#include "records/block_data.h"
#include "records/stage_data.h"
#include "stage/block_cell.h"

cGameScene* g_pGameScene = nullptr;

cGameScene& GameScene() {
  if (!g_pGameScene) {
    std::fputs("internal error: the play scene was used while no stage is played\n", stderr);
    std::abort();
  }
  return *g_pGameScene;
}

// Axis 0 is horizontal with a 640-pixel view, axis 1 vertical with 480. The stage variables start
// at zero.
cGameScene::cGameScene() {
  m_ScrollX.m_nAxis = 0;
  m_ScrollX.m_nView = 640;
  m_ScrollY.m_nAxis = 1;
  m_ScrollY.m_nView = 480;
  m_vecStageVar.assign(kStageVariableCount, 0);
}

// The global pointer and block appearance test are cleared only when this scene is the one
// registered.
cGameScene::~cGameScene() {
  if (m_bSurfacesLoaded) ReleaseEnteredSurfaces();
  if (g_pGameScene == this) {
    g_pGameScene = nullptr;
    SetBlockAppearanceTest(nullptr);
  }
}

// A sub-step count of 0 or less gives 1.
int StageSubSteps() { return g_Stage.m_nSubSteps > 0 ? g_Stage.m_nSubSteps : 1; }
double StageStepGravity() { return g_Stage.m_dStepGravity; }
double StageStepSpeedLimit() { return g_Stage.m_dStepSpeedLimit; }
double StageGravitySetting() { return g_Stage.m_dGravity; }

// Object lists by team

std::list<cCharaBase*>* cGameScene::TeamCharas(int team) {
  // A team outside the vector's range gives null rather than an out-of-range access.
  if (team < 0 || static_cast<size_t>(team) >= m_vecTeamChara.size()) return nullptr;
  return &m_vecTeamChara[static_cast<size_t>(team)];
}

std::list<cShot*>* cGameScene::TeamShots(int team) {
  if (team < 0 || static_cast<size_t>(team) >= m_vecTeamShot.size()) return nullptr;
  return &m_vecTeamShot[static_cast<size_t>(team)];
}

void cGameScene::RemoveShot(cShot* shot) {
  if (!shot) return;
  // Erasing a node of std::list under a running walk would leave that walk at a freed element.
  if (m_ShotWalk.nDepth > 0) {
    shot->m_bRemoved = 1;
    return;
  }
  // Every team list, not only the shot's own: its team may have changed
  // since it joined.
  for (std::list<cShot*>& team : m_vecTeamShot) team.remove(shot);
  m_lstShot.remove_if([shot](const cShot& s) { return &s == shot; });
}

void cGameScene::SweepRemovedShots() {
  if (m_ShotWalk.nDepth > 0) return;
  // The team lists drop their pointers before the shot list deletes the shots they point to.
  for (std::list<cShot*>& team : m_vecTeamShot) team.remove_if([](const cShot* s) { return s->m_bRemoved != 0; });
  SweepRemoved(m_lstShot, m_ShotWalk, [](const cShot& s) { return s.m_bRemoved != 0; });
}

int cGameScene::IsBlockedAt(const cCharaBase* chara) {
  if (!chara) return 0;
  // An object that flies through blocks is never in the way of one.
  if (chara->IsSyncedToScroll() && chara->m_byBlockMode == 0) return 0;
  const int shift = m_ScrollX.m_nRowShift;
  const long long rowWidth = 1LL << shift;
  const int corners[4][2] = {{chara->m_nCellL, chara->m_nCellT},
                             {chara->m_nCellR, chara->m_nCellT},
                             {chara->m_nCellL, chara->m_nCellB},
                             {chara->m_nCellR, chara->m_nCellB}};
  for (const auto& c : corners) {
    // The map index is the column plus the row shifted by the row width's power of two: shift 8
    // puts cell (3, 2) at 515.
    const long long index = c[0] + (static_cast<long long>(c[1]) << shift);
    // A negative or too-wide column, or a negative row, counts as blocked. Rows below the map go
    // to BlockHitKindAt, which treats off-map as blocked.
    if (c[0] < 0 || c[0] >= rowWidth || c[1] < 0) return 1;
    if (BlockHitKindAt(index, chara->m_nBlockSide, OffMap::Blocked) != kBlockHitNone) return 1;
  }
  return HitsBlockChara(chara, g_lstChara);
}

