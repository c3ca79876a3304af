/*
 * Creates and draws the stage's animated effects and the pictures placed by flows, and walks the
 * scene's two draw lists. An effect takes its cell size and frames from its Effect.dat entry and
 * builds its animation from g_EffectPatternTable with a closing -4 code. It steps once per drawn
 * frame until that code comes back, and then DrawEffects erases it. A picture either keeps the
 * screen position taken at Init or follows the scroll; in display mode 2 it counts frames down
 * until it is removed. DrawPictures walks three lists side by side, so a removed picture's surface
 * and definition go with it.
 */
#include "objects/effect.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/surface.h"
#include "objects/chara_base.h"
#include "platform/numeric.h"
#include "records/database.h"
#include "records/effect_data.h"
#include "records/start_option.h"
#include "services/strings.h"
#include "stage/game_scene.h"
#include "stage/stage_surfaces.h"

namespace {

// Effect.dat entry numbers are 16-bit: a negative one or one past the list
// is a bad index, and entry 0 plays in its place.
int16_t CheckedEffectId(int id) {
  // Ids wrap to 16 bits before the range check, so 65537 is taken as entry 1.
  const int16_t sid = static_cast<int16_t>(id);
  const int size = g_Database.m_vecEffect.Size();
  if (sid < 0 || sid >= size) {
    ReportBadVectorIndex(sid, size, static_cast<int>(sizeof(cEffectData)));
    return 0;
  }
  return sid;
}

// Source offsets come from data: a huge cell number must not overflow.
int CellOffset(int cell, int width) {
  // For example, cell 100000 at a width of 32000 would be 3.2e9, and is held at INT_MAX.
  const long long v = static_cast<long long>(cell) * width;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double ScrollX() { return GameScene().m_ScrollX.m_dPos; }
double ScrollY() { return GameScene().m_ScrollY.m_dPos; }

// A picture's place on the screen; a far place from a flow's numbers is
// counted wide and held within reach instead of overflowing.
int ScreenOffset(double stagePos, double scroll) {
  return plat::PixelOffsetWithinReach(static_cast<long long>(plat::TruncToInt(stagePos)) - plat::TruncToInt(scroll));
}

// Entry i's two images sit at 2i - 2 and 2i - 1; stretching reads the second
// unless DirectDraw stretches the first in video memory. Null (nothing
// drawn) for an entry the stage has no images for.
DDSURFACEDATA* EffectImage(int id, int second) {
  // For example, id 3 uses image 4 or 5, while id 0 falls below the list and draws nothing.
  const int i = 2 * id - (second ? 1 : 2);
  if (i < 0 || i >= g_vecEffectSD.Size()) return nullptr;
  return &g_vecEffectSD[static_cast<size_t>(i)];
}

}  // namespace

// --- effects ------------------------------------------------------------------

void cEffect::Create(int id, double x, double y, int width, int height, int runWhilePaused) {
  m_sId = CheckedEffectId(id);
  m_dX = x;
  m_dY = y;
  m_nWidth = width;
  m_nHeight = height;
  // Only the width is compared against the cell width.
  m_bStretched = width != g_Database.m_vecEffect.At(m_sId).m_nCellWidth ? 1 : 0;
  SetupFrames(m_sId);
  m_bRunWhilePaused = runWhilePaused;
}

// Centres the effect on the overlap of the two rectangles, then jitters it by up to 4 × scale
// pixels. A victim of (0, 0, 31, 31) and an attacker of (20, 10, 50, 40) overlap in (20, 10, 31,
// 31). For a 32-wide effect, x = 20 + 12 / 2 - 16 = 10.
void cEffect::CreateAtChara(int id, const double victim[4], const double attacker[4], int scale) {
  m_sId = CheckedEffectId(id);
  const cEffectData& entry = g_Database.m_vecEffect.At(m_sId);
  const int k = entry.m_bScaleWithSize ? scale : 1;
  if (entry.m_bScaleWithSize && k > 1) {
    m_bStretched = 1;
    m_nWidth = k * entry.m_nCellWidth;
    m_nHeight = k * entry.m_nCellHeight;
  } else {
    m_bStretched = 0;
    m_nWidth = entry.m_nCellWidth;
    m_nHeight = entry.m_nCellHeight;
  }
  double left = std::max(victim[0], attacker[0]);
  double top = std::max(victim[1], attacker[1]);
  double right = std::min(victim[2], attacker[2]);
  double bottom = std::min(victim[3], attacker[3]);
  // With no overlap (or a NaN edge), the effect centres on the stage origin.
  if (!(left <= right && top <= bottom)) left = top = right = bottom = 0.0;
  m_dX = left + plat::TruncToInt(right - left + 1) / 2 - m_nWidth / 2;
  m_dY = top + plat::TruncToInt(bottom - top + 1) / 2 - m_nHeight / 2;
  m_dX += GetRandom(-4 * k, 4 * k);
  m_dY += GetRandom(-4 * k, 4 * k);
  SetupFrames(m_sId);
  m_bRunWhilePaused = 0;
}

void cEffect::CreateAtChara(int id, const HITRECT& victim, const HITRECT& attacker, int scale) {
  const double v[4] = {victim.dLeft, victim.dTop, victim.dRight, victim.dBottom};
  const double a[4] = {attacker.dLeft, attacker.dTop, attacker.dRight, attacker.dBottom};
  CreateAtChara(id, v, a, scale);
}

// Flattens each step into a (value, time, lock) triple for a single list. The list is ended by the
// null entry, and pattern 0 is selected. A last step with a negative value counts as an end code
// already present.
void cEffect::SetupFrames(int id) {
  std::vector<int> triples;
  for (const ANIMEPATTERNSTEP& step : g_EffectPatternTable.At(id))
    triples.insert(triples.end(), {step.nValue, step.nTime, step.nLock});
  // A pattern the table lacks still needs its end code.
  if (triples.empty() || triples[triples.size() - 3] >= 0) triples.insert(triples.end(), {-4, 0, 0});
  const int* lists[] = {triples.data(), nullptr};
  m_Pattern.Create(lists);
  m_Pattern.SetPattern(0, 1);
}

// Returns 1 to have the effect removed, either when its entry has no frames or when the pattern
// reaches -4. An effect that does not run while paused redraws its current cell without stepping.
// A missing image keeps the effect alive but draws nothing.
int cEffect::Draw(DDSURFACEDATA* target, int paused) {
  const cEffectData& entry = g_Database.m_vecEffect.At(m_sId);
  if (entry.m_vecFrame.empty()) return 1;
  int cell;
  if (m_bRunWhilePaused || !paused) {
    cell = m_Pattern.Step();
    if (cell == -4) return 1;
  } else {
    cell = m_Pattern.GetValue();
  }
  const int x = plat::TruncToInt(m_dX - ScrollX());
  const int y = plat::TruncToInt(m_dY - ScrollY());
  // Only the DirectDraw path stretches the first image in video memory.
  const int videoStretch = !g_bD3D && g_StartOption.DD_VideoStretch;
  DDSURFACEDATA* image = EffectImage(m_sId, m_bStretched && !videoStretch);
  if (!image) return 0;
  // Stretched effects take the source cell from the entry's width; unstretched ones take it from
  // m_nWidth.
  if (m_bStretched)
    DDStretchBlt(target, x, y, m_nWidth, m_nHeight, image, CellOffset(cell, entry.m_nCellWidth), 0,
                 entry.m_nCellWidth, entry.m_nCellHeight, 1);
  else
    DDBlt(target, x, y, m_nWidth, m_nHeight, image, CellOffset(cell, m_nWidth), 0, 1);
  return 0;
}

// --- pictures -----------------------------------------------------------------

void cPicture::Init(int id, double x, double y, int width, int height, int screenFixed, int layer,
                    int scalePercent, int dispMode, int frames, int countWhilePaused, int hasId, int pictureId) {
  m_nId = id;
  m_dX = x;
  m_dY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bScreenFixed = screenFixed;
  m_nLayer = layer;
  m_bStretched = scalePercent != 100 ? 1 : 0;
  m_nDispMode = dispMode;
  m_nFramesLeft = frames;
  m_bCountWhilePaused = countWhilePaused;
  m_bHasId = hasId;
  m_nPictureId = pictureId;
  // The screen position of a fixed picture comes from the scroll at this moment and does not
  // change afterwards.
  if (m_bScreenFixed) {
    m_nScreenX = ScreenOffset(x, ScrollX());
    m_nScreenY = ScreenOffset(y, ScrollY());
  }
}

// In mode 2, a picture given 2 frames is drawn on two calls, counting down to 1 and then 0, and is
// removed on the third when the count reaches -1.
int cPicture::Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int paused) {
  if (m_nDispMode == 2) {
    // A time of INT_MIN (a flow's number) has run out already and stays so.
    if ((m_bCountWhilePaused || !paused) && m_nFramesLeft > INT_MIN) --m_nFramesLeft;
    if (m_nFramesLeft < 0) return 1;
  }
  int x = m_nScreenX, y = m_nScreenY;
  if (!m_bScreenFixed) {
    x = ScreenOffset(m_dX, ScrollX());
    y = ScreenOffset(m_dY, ScrollY());
  }
  // A picture without a surface stays in the list but draws nothing.
  if (!surface) return 0;
  if (m_bStretched)
    DDStretchBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, surface->nWidth, surface->nHeight, 1);
  else
    DDBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, 1);
  return 0;
}

// --- the scene's lists ------------------------------------------------------------

void cGameScene::DrawEffects(DDSURFACEDATA* target, int paused) {
  // All effect blits fall within one sprite batch.
  DDBeginSpriteBatch(0);
  for (auto it = m_lstEffect.begin(); it != m_lstEffect.end();) {
    if (it->Draw(target, paused))
      it = m_lstEffect.erase(it);
    else
      ++it;
  }
  DDEndSpriteBatch();
}

// Only pictures on `layer` are drawn or removed. The surface and definition iterators still
// advance past pictures on other layers, which keeps the three lists paired by position.
void cGameScene::DrawPictures(DDSURFACEDATA* target, int layer, int paused) {
  // The surfaces and their definitions stand at the pictures' positions.
  auto sit = g_lstPictureSD.begin();
  auto dit = g_lstPictureSDDef.begin();
  for (auto it = m_lstPicture.begin(); it != m_lstPicture.end();) {
    const bool hasSurface = sit != g_lstPictureSD.end();
    const bool hasDef = dit != g_lstPictureSDDef.end();
    if (it->m_nLayer == layer && it->Draw(target, hasSurface ? &*sit : nullptr, paused)) {
      it = m_lstPicture.erase(it);
      if (hasSurface) {
        DDReleaseSurface(&*sit);
        sit = g_lstPictureSD.erase(sit);
      }
      if (hasDef) dit = g_lstPictureSDDef.erase(dit);
      continue;
    }
    ++it;
    if (hasSurface) ++sit;
    if (hasDef) ++dit;
  }
}
