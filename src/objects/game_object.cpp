/*
 * Gives every game object its set-up, scaling, movement and edge clamping against the current
 * scene's scroll axes, as well as its screen, range, block and area tests. All positions are
 * checked against the two axes returned by AxisX and AxisY. ClampX and ClampY refresh m_dRight,
 * m_dBottom, the hit rectangle and the edge cells. IsOnScreenAxes, IsInsideBounds, OverlapsRect,
 * HitsBlockAtCorners and IsInActiveRange read those fields, so each move should end in a clamp
 * before any of these tests run.
 */
#include "objects/game_object.h"

#include <climits>

#include "platform/numeric.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "stage/block_cell.h"
#include "stage/game_scene.h"

using plat::TruncToInt;

namespace {

// Each call fetches the axes from GameScene again, so every test uses the scene current at that
// moment.
const cScrollAxis& AxisX() { return GameScene().m_ScrollX; }
const cScrollAxis& AxisY() { return GameScene().m_ScrollY; }

}  // namespace

cGameObject::~cGameObject() = default;

void cGameObject::Copy(const cGameObject& source) { CopyFields(source); }

void cGameObject::SetParams(int id, int team, int player, int blockSide, int graphic, const int* const* patterns,
                            int startPattern, int imgOffX, int imgOffY, int w, int h, int imgW, int imgH, int facing,
                            int placementMode, int cloneValue) {
  m_nId = id;
  m_nTeam = team;
  m_nPlayer = player;
  m_nBlockSide = blockSide;
  m_nGraphic = graphic;
  // INT_MAX marks an unlimited lifetime.
  m_nLifeTime = INT_MAX;
  // A null pattern table leaves m_Anime as it was.
  if (patterns) {
    m_Anime.Create(patterns);
    m_Anime.SetPattern(startPattern, 1);
  }
  // The scale-1 values are kept so that SetScale multiplies from them; repeated rescaling
  // therefore never compounds.
  m_nBaseImgOffX = m_nImgOffX = imgOffX;
  m_nBaseImgOffY = m_nImgOffY = imgOffY;
  m_nBaseW = m_nW = w;
  m_nBaseH = m_nH = h;
  m_nBaseImgW = m_nImgW = imgW;
  m_nBaseImgH = m_nImgH = imgH;
  m_dVX = m_dVY = m_dAX = m_dAY = 0.0;
  m_bAppeared = 0;
  m_bActive = 0;
  m_bOnScreen = 0;
  m_byCondLatch = 0;
  m_bRight = facing;
  // Only the low 16 bits of cloneValue are stored.
  m_nCloneValue = static_cast<int16_t>(cloneValue);
  // An unknown mode leaves m_bNoGravity and m_byBlockMode as they were before.
  SetPlacementMode(placementMode);
}

void cGameObject::SetPlacementMode(int mode) {
  switch (mode) {
    case kPlaceWalk: m_bNoGravity = 0; m_byBlockMode = 1; break;
    case kPlaceFree: m_bNoGravity = 1; m_byBlockMode = 0; break;
    case kPlaceFly: m_bNoGravity = 1; m_byBlockMode = 1; break;
    case kPlaceFlyThrough: m_bNoGravity = 1; m_byBlockMode = 2; break;
    default: break;
  }
}

// Each size comes from base times newFactor; for example, base width 16 at factor 3 gives 48.
// oldFactor is used only to shift the position.
void cGameObject::SetScale(int newFactor, int oldFactor) {
  if (newFactor == oldFactor) return;
  m_nW = newFactor * m_nBaseW;
  m_nH = newFactor * m_nBaseH;
  m_nImgOffX = newFactor * m_nBaseImgOffX;
  m_nImgOffY = newFactor * m_nBaseImgOffY;
  m_nImgW = newFactor * m_nBaseImgW;
  m_nImgH = newFactor * m_nBaseImgH;
  ShiftXForScale(newFactor, oldFactor);
  OnScaleChanged(newFactor);
}

void cGameObject::ShiftXForScale(int newFactor, int oldFactor) {
  if (newFactor == oldFactor) return;
  ShiftXToCentre(newFactor, oldFactor);
  AdjustYForScale(newFactor, oldFactor);
}

void cGameObject::ShiftXToCentre(int newFactor, int oldFactor) {
  if (newFactor == oldFactor) return;
  // Moves left by half the base width per factor step, so the box centre stays put. For example,
  // with base width 32 going from factor 1 to 2, x drops by 16 and the width grows from 32 to 64,
  // which leaves the centre at old x+16.
  m_dX -= static_cast<double>((newFactor - oldFactor) * (m_nBaseW >> 1));
  ClampX(2);
}

// Mode 0 clamps to [m_nMin, m_nMax) and mode 1 clamps to the stage. Mode 2 clamps only at the
// world edges (0 and m_nOuter). Only one edge is checked per call, the left first. For example,
// with width 32, m_nOuter 1000 and x 980, the far edge 1011 is past the limit, so mode 2 sets x to
// 968 and returns 3.
int cGameObject::ClampX(int mode) {
  const cScrollAxis& a = AxisX();
  const double e = m_dX + (m_nW - 1);
  const int stageLeft = a.StageStart(), stageRight = a.StageEnd();
  int code = 0;
  switch (mode) {
    case 0:
      if (a.m_nMin > m_dX) m_dX = a.m_nMin;
      else if (e >= a.m_nMax) m_dX = a.m_nMax - m_nW;
      break;
    case 1:
      if (stageLeft > m_dX) m_dX = stageLeft;
      else if (e >= stageRight) m_dX = stageRight - m_nW;
      else if (a.m_nMin > m_dX || e >= a.m_nMax) code = 1;
      break;
    case 2:
      if (m_dX < 0) {
        m_dX = 0;
        code = 3;
      } else if (e >= a.m_nOuter) {
        m_dX = a.m_nOuter - m_nW;
        code = 3;
      } else if (m_dX < stageLeft || e >= stageRight) {
        code = 2;
      } else if (m_dX < a.m_nMin || e >= a.m_nMax) {
        code = 1;
      }
      break;
    default:
      break;
  }
  // Runs for every mode, including unknown ones, so the derived edge and cells always match m_dX.
  // With >> 5, x 70.5 falls in cell 2.
  m_dRight = m_dX + m_nW - 1;
  UpdateHitRectX();
  m_nCellL = TruncToInt(m_dX) >> 5;
  m_nCellR = TruncToInt(m_dRight) >> 5;
  return code;
}

// This mirrors ClampX, but the codes tell the two sides apart: 1/2/3 for passing the top edges and
// 4/5/6 for the bottom. The one exception is mode 2 at the world top, which returns 3.
int cGameObject::ClampY(int mode) {
  const cScrollAxis& a = AxisY();
  const double e = m_dY + (m_nH - 1);
  const int stageTop = a.StageStart(), stageBottom = a.StageEnd();
  int code = 0;
  switch (mode) {
    case 0:
      if (a.m_nMin > m_dY) m_dY = a.m_nMin;
      else if (e >= a.m_nMax) m_dY = a.m_nMax - m_nH;
      break;
    case 1:
      if (stageTop > m_dY) m_dY = stageTop;
      else if (e >= stageBottom) m_dY = stageBottom - m_nH;
      else if (m_dY < a.m_nMin) code = 1;
      else if (e >= a.m_nMax) code = 4;
      break;
    case 2:
      if (m_dY < 0) {
        m_dY = 0;
        code = 3;
      } else if (e >= a.m_nOuter) {
        m_dY = a.m_nOuter - m_nH;
        code = 6;
      } else if (m_dY < stageTop) {
        code = 2;
      } else if (e >= stageBottom) {
        code = 5;
      } else if (m_dY < a.m_nMin) {
        code = 1;
      } else if (e >= a.m_nMax) {
        code = 4;
      }
      break;
    default:
      break;
  }
  m_dBottom = m_dY + m_nH - 1;
  UpdateHitRectY();
  m_nCellT = TruncToInt(m_dY) >> 5;
  m_nCellB = TruncToInt(m_dBottom) >> 5;
  return code;
}

namespace {
// The velocity itself is written back clamped, so the limit also holds on later steps.
void ClampSpeed(double& v) {
  const double max = StageStepSpeedLimit();
  if (v > max) v = max;
  else if (v < -max) v = -max;
}
}  // namespace

int cGameObject::MoveXClamped(int mode) {
  ClampSpeed(m_dVX);
  m_dX += m_dVX;
  return ClampX(mode);
}

int cGameObject::MoveYClamped(int mode) {
  ClampSpeed(m_dVY);
  m_dY += m_dVY;
  return ClampY(mode);
}

// Gravity objects, and flying objects on an axis that does not scroll by itself, draw at the box
// position minus the image offset minus the truncated scroll. A scroll-locked flier on an
// automatic axis subtracts the exact scroll before truncating. On an automatic y axis, fliers get
// one extra pixel downward.
void cGameObject::UpdateScreenRect() {
  const cScrollAxis& ax = AxisX();
  const cScrollAxis& ay = AxisY();
  const double sx = ax.m_dPos, sy = ay.m_dPos;
  int left, top;
  if (!m_bNoGravity) {
    left = TruncToInt((m_dX - m_nImgOffX) - TruncToInt(sx));
    top = TruncToInt((m_dY - m_nImgOffY) - TruncToInt(sy));
  } else {
    if (ax.ScrollsByItself())
      left = m_bScrollLock ? TruncToInt(m_dX - sx) - m_nImgOffX : TruncToInt((m_dX - m_nImgOffX) - TruncToInt(sx));
    else
      left = TruncToInt(m_dX) - TruncToInt(sx) - m_nImgOffX;
    if (ay.ScrollsByItself())
      top = TruncToInt(m_dY - sy) - m_nImgOffY + 1;
    else
      top = TruncToInt(m_dY) - TruncToInt(sy) - m_nImgOffY;
  }
  m_rcScreen.left = left;
  m_rcScreen.top = top;
  // The rectangle is inclusive: a 32-pixel image from left 10 ends at 41.
  m_rcScreen.right = left + m_nImgW - 1;
  m_rcScreen.bottom = top + m_nImgH - 1;
}

int cGameObject::IsOnScreenAxes(int ignoreX, int ignoreY) const {
  const double sx = AxisX().m_dPos, sy = AxisY().m_dPos;
  // The view is a window 640 pixels wide and 480 tall starting at the scroll position. With sx
  // 100, a box spanning x 730 to 761 still counts as visible, since 740 > 730.
  if (!ignoreX && !(m_dRight >= sx && sx + 640 > m_dX)) return 0;
  if (!ignoreY && !(m_dBottom >= sy && sy + 480 > m_dY)) return 0;
  return 1;
}

int cGameObject::IsOnScreen() const { return IsOnScreenAxes(0, 0); }

int cGameObject::IsInsideBounds(int world) const {
  const cScrollAxis& ax = AxisX();
  const cScrollAxis& ay = AxisY();
  // world 1 tests the whole map; any other value tests the stage.
  if (world == 1)
    return m_dX >= 0 && m_dRight < ax.m_nOuter && m_dY >= 0 && m_dBottom < ay.m_nOuter;
  return m_dX >= ax.StageStart() && m_dRight < ax.StageEnd() && m_dY >= ay.StageStart() && m_dBottom < ay.StageEnd();
}

int cGameObject::OverlapsRect(double left, double top, double right, double bottom) const {
  // Edges are inclusive, so boxes that merely touch count as overlapping.
  return m_dX <= right && m_dRight >= left && m_dY <= bottom && m_dBottom >= top;
}

void cGameObject::ApplyGravity() {
  if (!m_bNoGravity) m_dVY += StageStepGravity();
}

// Deceleration moves the value toward zero without crossing it: 0.3 with m_dDecel 0.5 becomes 0.
void cGameObject::ApplyDeceleration(double& component, int enable) const {
  if (!enable || component == 0.0) return;
  if (component > 0.0) {
    component -= m_dDecel;
    if (component < 0.0) component = 0.0;
  } else {
    component += m_dDecel;
    if (component > 0.0) component = 0.0;
  }
}

int cGameObject::HitsBlockAtCorners() const {
  const int shift = AxisX().m_nRowShift;
  // Only the four corner cells are probed. A cell's index is its column plus its row shifted by
  // m_nRowShift, and the method returns 1 at the first corner whose kind is not none.
  const int cells[4][2] = {{m_nCellL, m_nCellT}, {m_nCellL, m_nCellB}, {m_nCellR, m_nCellT}, {m_nCellR, m_nCellB}};
  for (const auto& c : cells) {
    const int index = c[0] + (c[1] << shift);
    if (BlockHitKindAt(index, m_nBlockSide, OffMap::Reported) != kBlockHitNone) return 1;
  }
  return 0;
}

int cGameObject::IsInActiveRange(const cStageQuad& r) const {
  // An object flagged on screen is never reported for removal.
  if (m_bOnScreen) return 0;
  const double sx = AxisX().m_dPos, sy = AxisY().m_dPos;
  // Margins are in 32-pixel cells: with left margin 2 and sx 400, a right edge at 336 or less
  // returns 1.
  if (r.m_bLeft && TruncToInt(sx - r.m_nLeftMargin * 32.0) >= m_dRight) return 1;
  if (r.m_bRight && TruncToInt(sx + r.m_nRightMargin * 32.0 + 640) <= m_dX) return 1;
  if (r.m_bBottom && TruncToInt(r.m_nBottomMargin * 32.0 + sy + 480) <= m_dY) return 1;
  if (r.m_bTop && TruncToInt(sy - r.m_nTopMargin * 32.0) >= m_dBottom) return 1;
  // Touching any world edge returns 1, whatever the quad's side flags are.
  if (m_dX <= 0) return 1;
  if (m_dRight >= AxisX().m_nOuter - 1) return 1;
  if (m_dY <= 0) return 1;
  if (m_dBottom >= AxisY().m_nOuter - 1) return 1;
  return 0;
}

void SenseInterval(int& lo, int& hi, int start, int size, int back, int front, int whole) {
  const int half = size / 2;
  const int centre = start + half;
  // With start 100 and size 32, the centre is 116. With whole set and no reach the result is [100,
  // 132]. With back 10 and front 0 it is [90, 116].
  if (whole && back == 0 && front == 0) {
    lo = start;
    hi = start + 2 * half;
    return;
  }
  lo = (back != 0 ? start : centre) - back;
  hi = (front != 0 ? centre + half : centre) + front;
}

int cGameObject::TestAreaOverlap(int start, int size, int targetStart, int targetEnd, int targetOffset, int back,
                                 int front, int whole, int vertical, const cGameObject& target) const {
  int lo = 0, hi = 0;
  SenseInterval(lo, hi, start, size, back, front, whole);
  int lowEnd = targetEnd - targetOffset;
  // The older rule (kept by a project switch) tests the box on both axes.
  if (vertical && !g_SystemData.m_bCompat733 && target.m_nH + target.m_nImgOffY + 1 >= target.m_nImgH)
    lowEnd = targetEnd;
  return lo <= lowEnd && targetStart + targetOffset <= hi;
}
