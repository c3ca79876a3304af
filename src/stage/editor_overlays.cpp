/*
 * Draws the overlay marks of the distance conditions of every living, on-screen hero and chara,
 * all in one rectangle batch. It covers each chara's appearance list and the list of each of its
 * flows. A list whose latch already held is skipped. Every mark of a frame shares one colour
 * counter.
 */
#include "records/cond_list.h"
#include "records/flow_records.h"
#include "graphics/batch.h"
#include "graphics/surface.h"
#include "objects/chara.h"
#include "objects/hero.h"
#include "records/kinds.h"
#include "records/system_data.h"
#include "stage/game_scene.h"

namespace {

void DrawDistanceConds(cCharaBase& c, const std::vector<cCond>& conds, DDSURFACEDATA* t, int counter) {
  for (const cCond& cond : conds)
    if (cond.m_byKind == kCondDistance) c.DrawOverlayMark(t, cond, counter);
}

void DrawCharaOverlays(cCharaBase& c, DDSURFACEDATA* t, int counter) {
  if (c.m_bDead || !c.IsOnScreen()) return;
  // Lists whose conditions latched once true no longer decide anything.
  if (!(c.m_Data.m_bCondLatch && c.m_byCondLatch)) DrawDistanceConds(c, c.m_Data.m_vecCond, t, counter);
  for (const cFlowState& s : c.m_vecFlowState) {
    // This skips entries without a flow record, and flows whose latching list has already held.
    if (!s.m_pFlow || (s.m_pFlow->m_bCondLatch && s.m_bCondHeld)) continue;
    DrawDistanceConds(c, s.m_pFlow->m_vecCond, t, counter);
  }
}

}  // namespace

void DrawEditorOnlyOverlays(DDSURFACEDATA* t) {
  cGameScene& scene = GameScene();
  // The counter steps once a frame and wraps at 32 (31 becomes 0). It stands still only on an
  // 8-bit display with palette cycling off.
  if (!(g_nBpp == 8 && !g_SystemData.m_bPaletteCycle)) scene.m_nOverlayCounter = (scene.m_nOverlayCounter + 1) % 32;
  const int counter = scene.m_nOverlayCounter;
  // Both loops must stay between the begin and end calls so their marks share the batch.
  DDBeginRectBatch();
  for (cHero& h : Player) DrawCharaOverlays(h, t, counter);
  for (cChara& c : g_lstChara) DrawCharaOverlays(c, t, counter);
  DDEndRectBatch();
}
