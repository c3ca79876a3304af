// The moving commands of charas: straight, walking and turning back at
// walls and ledges, circling, charging and homing on a linked chara, keeping
// inside the view, stopping, turning and jumping. They run once per physics
// sub-step and never move the chara themselves: they leave a displacement
// for this sub-step (the chara's m_dVX / m_dVY, which its update clears
// before the flows run and its move applies after them) or, under inertia,
// change the velocity the chara keeps between sub-steps (m_dAX / m_dAY).
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "flow/cmd_executors.h"
#include "records/ed_move.h"
#include "records/flow_records.h"
#include "flow/flow_state.h"
#include "objects/chara.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/move_toward.h"
#include "platform/maths.h"
#include "platform/numeric.h"
#include "records/system_data.h"
#include "services/input.h"
#include "stage/block_cell.h"
#include "stage/game_scene.h"

using plat::TruncToInt;

namespace {

// These convert between degrees and the radians that plat::Cos, Sin and Atan2 take and return
// here. Angles in the move settings are whole degrees.
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308239;
// When TargetToVelocity picks a facing, a horizontal velocity within this distance of zero
// requests no turn, so rounding noise cannot flip the chara.
constexpr double kTiny = 1e-8;

// Facing requests of the run state.
enum : int { kFaceNone = 0, kFaceLeft = 1, kFaceRight = 2 };

// Senses of the circle move's direction setting.
enum : int { kCircleClockwise = 0, kCircleCounter = 1, kCircleClockwiseWhenLeft = 2, kCircleCounterWhenLeft = 3 };

// Coordinate bases of a target point.
enum : int { kBaseHome = 0, kBaseRelative = 1, kBaseStage = 2, kBaseScreen = 3 };

// The result is null when the state has no command or the command has no move settings. The
// straight, circle, charge and homing executors return early on null.
const cEdMove* MoveOf(const cCmdState& state) { return state.m_pCmd ? state.m_pCmd->m_pEdMove.get() : nullptr; }

// For a chara with this flag clear, the moves below drop the vertical part of the velocity.
bool IsFlying(const cCharaBase& c) { return c.m_bNoGravity != 0; }

// The linked chara of a target slot 0..3; any other slot is empty.
cCharaBase* LinkedTarget(const cCharaBase& c, int slot) {
  // The slot must be 0..3 and within m_vecLink. The stored pointer itself may also be null, so
  // callers test the result.
  if (slot < 0 || slot >= 4 || static_cast<size_t>(slot) >= c.m_vecLink.size()) return nullptr;
  return c.m_vecLink[static_cast<size_t>(slot)];
}

// Only directions with a horizontal part set a facing. Up, down and unknown codes ask for none.
int FacingRequestOfDir(int dir) {
  switch (dir) {
    case kMoveDirLeft:
    case kMoveDirUpLeft:
    case kMoveDirDownLeft: return kFaceLeft;
    case kMoveDirRight:
    case kMoveDirUpRight:
    case kMoveDirDownRight: return kFaceRight;
    default: return kFaceNone;
  }
}

// The hero's present input direction (0 none, 1..8 as the press states).
int LiveInputDir() {
  // Reads the first player's input; with no player the result is 0.
  return Player.empty() ? 0 : GetFirstPressedKey(Player[0].Input());
}

// The sub-steps' travel time to a point, kept within an int.
int TravelFrames(double distance, double speed) {
  // Example: distance 100 at speed 3 gives 33.3, truncated to 33 sub-steps. A zero speed gives
  // infinity, or NaN for 0/0. Either fails the q < INT_MAX test and returns INT_MAX.
  const double q = std::fabs(distance) / std::fabs(speed);
  if (!(q < static_cast<double>(INT_MAX))) return INT_MAX;
  return TruncToInt(q);
}

// Whether the block map holds a block the chara stands on at (column, row);
// cells outside the map hold none.
bool SolidAt(const cCharaBase& c, int column, int row) {
  if (row < 0 || column < 0) return false;
  // Cells are addressed row by row with a power-of-two row width: index = column + (row <<
  // m_nRowShift). Example: shift 8, row 3, column 5 gives 773. The long long keeps the shift from
  // overflowing. Negative coordinates are rejected first because they would alias cells of another
  // row.
  const long long index = column + (static_cast<long long>(row) << GameScene().m_ScrollX.m_nRowShift);
  return BlockHitKindAt(index, c.m_nBlockSide, OffMap::Free) != kBlockHitNone;
}

// The block chara of the running stage with this id, when there is one.
const cCharaBase* FindBlockChara(int id) {
  // Scans g_lstChara in order and returns the first match. Dead block charas are skipped, so a
  // carrier id that has died finds nothing.
  for (const cChara& c : g_lstChara)
    if (c.m_nId == id && c.m_Data.m_bBlockChara && !c.m_bDead) return &c;
  return nullptr;
}

// The edges AvoidOffscreenStep watches for a direction.
struct WATCHEDGES {
  bool left = false, right = false, top = false, bottom = false;
};

// Each heading guards the screen edge behind it. A chara heading left is kept off the right edge,
// and one heading down is kept off the top edge. Diagonals guard two edges, and other codes guard
// none, which gives zero velocity.
WATCHEDGES EdgesOfDir(int dir) {
  WATCHEDGES e;
  switch (dir) {
    case kMoveDirLeft: e.right = true; break;
    case kMoveDirRight: e.left = true; break;
    case kMoveDirUp: e.bottom = true; break;
    case kMoveDirDown: e.top = true; break;
    case kMoveDirUpLeft: e.right = e.bottom = true; break;
    case kMoveDirDownLeft: e.right = e.top = true; break;
    case kMoveDirUpRight: e.left = e.bottom = true; break;
    case kMoveDirDownRight: e.left = e.top = true; break;
    default: break;
  }
  return e;
}

// One axis of the view-keeping rule: the velocity that brings an object
// whose near edge is at `lead` (watching the far side) or whose far edge is
// at `trail` (watching the near side) back inside, `view` being 640 or 480.
double KeepInside(const cScrollAxis& axis, int view, bool watchFar, bool watchNear, int lead, int trail, double s) {
  // With a still view (no auto step, or the axis at its limit), the object is pushed by s once its
  // near edge passes view - 32 or its far edge is above 32. Example: view 640 with the left edge
  // at 620, which is over 608, gives -s. While the view scrolls by v per step, the push is added
  // to v so the object keeps pace. Each scrolling branch applies only while the scroll position
  // stays within 0..limit.
  const double v = axis.m_dAutoStep;
  const double pos = axis.m_dPos;
  const int limit = axis.m_nOuter - view;
  const int farLine = view - 32;
  if (v == 0 || axis.m_bAtLimit) {
    if (watchFar && lead > farLine) return -s;
    if (watchNear && trail < 32) return s;
    return 0.0;
  }
  // The trigger band widens with the scroll speed. Example: v = 2 gives a slack of 3, so the far
  // test becomes lead > 605.
  const double slack = std::fabs(v + 1);
  if (watchFar && lead > farLine - slack && pos > 0 && pos + v <= limit) return v - s;
  if (watchNear && trail < 32 + slack && pos + v > 0 && pos < limit) return v + s;
  return 0.0;
}

}  // namespace

void cCharaBase::ComputeMoveAngle(cCmdState& state) const {
  const cEdMove* mv = MoveOf(state);
  if (!mv) return;
  // Example: base 30, 10 per clone and clone value 2 give 50; facing code 1 mirrors it to 310.
  int angle = mv->m_sAnglePerClone * m_nCloneValue + mv->m_sAngle;
  if (mv->m_bMirrorAngle && m_Data.m_byFacing == 1) angle = 360 - angle;
  // Only values of 360 and above are wrapped: 370 becomes 10, and -30 stays -30.
  if (angle >= 360) angle %= 360;
  state.m_nAngle = angle;
}

void cCharaBase::ComputeMoveTargetOffset(cCmdState& state) const {
  const cEdMove* mv = MoveOf(state);
  if (!mv) return;
  // Blocks are 32 dots wide, so 2 blocks and 5 dots give 69. Both axes are negated only under
  // facing code 1 and only where their flip flag is set.
  int x = mv->m_sTargetXBlocks * 32 + mv->m_sTargetXDots;
  int y = mv->m_sTargetYBlocks * 32 + mv->m_sTargetYDots;
  if (m_Data.m_byFacing == 1) {
    if (mv->m_bFlipX) x = -x;
    if (mv->m_bFlipY) y = -y;
  }
  state.m_nTargetX = x;
  state.m_nTargetY = y;
}

// Front and back codes become left/right, and their Y variants up/down, according to m_bRight. The
// input code takes either the live key or the direction stored on the current flow. Any other code
// is returned unchanged.
int cCharaBase::ResolveMoveDir(int dir, int useLiveInput, int flying) const {
  const bool right = m_bRight != 0;
  switch (dir) {
    case kMoveDirFront: return right ? kMoveDirRight : kMoveDirLeft;
    case kMoveDirBack: return right ? kMoveDirLeft : kMoveDirRight;
    case kMoveDirFrontY: return right ? kMoveDirDown : kMoveDirUp;
    case kMoveDirBackY: return right ? kMoveDirUp : kMoveDirDown;
    case kMoveDirInput: {
      // With no current flow and no live input requested, the input stays 0.
      int input = 0;
      if (useLiveInput) input = LiveInputDir();
      else if (const cFlowState* flow = GameScene().m_pCurFlow) input = flow->m_nInputDir;
      int d = InputDirToMoveDir(input, right);
      // On the ground a slanted key walks straight.
      if (!flying) {
        if (d == kMoveDirUpLeft || d == kMoveDirDownLeft) d = kMoveDirLeft;
        else if (d == kMoveDirUpRight || d == kMoveDirDownRight) d = kMoveDirRight;
      }
      return d;
    }
    default: return dir;
  }
}

void cCharaBase::DirToVelocity(cCmdState& state, int dir) const {
  const double s = state.m_dSpeed;
  // Diagonal directions scale both components by g_dHalfSqrt2, while straight directions use s on
  // one axis only.
  const double k = g_dHalfSqrt2;
  const bool flying = IsFlying(*this);
  double vx = 0, vy = 0;
  switch (dir) {
    case kMoveDirLeft: vx = -s; break;
    case kMoveDirRight: vx = s; break;
    case kMoveDirUp: vy = -s; break;
    case kMoveDirDown: vy = s; break;
    case kMoveDirUpLeft: vx = -s * k, vy = -s * k; break;
    case kMoveDirDownLeft: vx = -s * k, vy = s * k; break;
    case kMoveDirUpRight: vx = s * k, vy = -s * k; break;
    case kMoveDirDownRight: vx = s * k, vy = s * k; break;
    default: break;
  }
  state.m_dVX = vx;
  // A chara with gravity keeps only the horizontal part, so a pure up or down code leaves it
  // still.
  state.m_dVY = flying ? vy : 0.0;
  // A fixed-direction chara gets no new request; its previous m_nFacingReq stays.
  if (!m_Data.m_bFixedDirection) state.m_nFacingReq = FacingRequestOfDir(dir);
}

void cCharaBase::DirAngleToVelocity(cCmdState& state, int dir) const {
  int base;
  switch (dir) {
    // base is the direction's angle counted so that base 0 gives vx = -s (left). Example: right is
    // 180 with angle 0, so vx = -cos(180°)·s = s. With angle 30 the angle is 210°, giving vx ≈
    // 0.87s and vy = 0.5s for a flying chara.
    case kMoveDirLeft: base = 0; break;
    case kMoveDirRight: base = 180; break;
    case kMoveDirUp: base = 90; break;
    case kMoveDirDown: base = 270; break;
    case kMoveDirUpLeft: base = 45; break;
    case kMoveDirDownLeft: base = 315; break;
    case kMoveDirUpRight: base = 135; break;
    case kMoveDirDownRight: base = 225; break;
    default:
      // No course for a code that names no direction.
      state.m_dVX = state.m_dVY = 0.0;
      return;
  }
  const double s = state.m_dSpeed;
  const double a = (state.m_nAngle + base) * kDegToRad;
  state.m_dVX = -plat::Cos(a) * s;
  state.m_dVY = IsFlying(*this) ? -plat::Sin(a) * s : 0.0;
  if (!m_Data.m_bFixedDirection) state.m_nFacingReq = FacingRequestOfDir(dir);
}

void cCharaBase::TargetToVelocity(cCmdState& state) const {
  const cEdMove* mv = MoveOf(state);
  if (!mv) return;
  const cScrollAxis& ax = GameScene().m_ScrollX;
  const cScrollAxis& ay = GameScene().m_ScrollY;
  // The chara's centre in stage coordinates is its screen rectangle's corner plus half its image
  // size plus the scroll position.
  const double cx = m_rcScreen.left + m_nImgW / 2 + ax.m_dPos;
  const double cy = m_rcScreen.top + m_nImgH / 2 + ay.m_dPos;
  // The home base adds the home point. The stage base counts from m_nMargin cells of 32 and aims
  // at a cell's middle (+16), and the screen base adds the scroll position. Example: stage base,
  // margin 2, target 64 and centre 100 give 64 + 64 + 16 - 100 = 44. Unknown bases give 0.
  auto offsetOnAxis = [&](const cScrollAxis& axis, int target, double home, double centre) {
    switch (mv->m_byCoordBase) {
      case kBaseHome: return target + home - centre;
      case kBaseRelative: return static_cast<double>(target);
      case kBaseStage: return axis.m_nMargin * 32 + target + 16 - centre;
      case kBaseScreen: return target + axis.m_dPos + 16 - centre;
      default: return 0.0;
    }
  };
  const double dx = mv->m_bUseX ? offsetOnAxis(ax, state.m_nTargetX, m_dHomeX, cx) : 0.0;
  const double dy = mv->m_bUseY ? offsetOnAxis(ay, state.m_nTargetY, m_dHomeY, cy) : 0.0;
  const double s = state.m_dSpeed;
  // Dividing by the distance gives speed s along the line to the target. Locked axes are zeroed
  // afterwards, so the remaining component can be smaller than s.
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0) {
    state.m_dVX = state.m_dVY = 0.0;
  } else {
    state.m_dVX = mv->m_bLockX ? 0.0 : dx / d * s;
    state.m_dVY = mv->m_bLockY ? 0.0 : dy / d * s;
  }
  if (!m_Data.m_bFixedDirection)
    state.m_nFacingReq = state.m_dVX < -kTiny ? kFaceLeft : (state.m_dVX > kTiny ? kFaceRight : kFaceNone);
  // The count of frames left is replaced by the travel time to the target, which overrides the
  // duration. When that time is 0, the halt option zeros the moving axes and clears the facing
  // request.
  if (mv->m_bStopAtTarget && s != 0) {
    state.m_nFramesLeft = TravelFrames(d, s);
    if (mv->m_bHaltWhenArrived && state.m_nFramesLeft <= 0) {
      if (mv->m_bUseX && !mv->m_bLockX) state.m_dVX = 0.0;
      if (mv->m_bUseY && !mv->m_bLockY) state.m_dVY = 0.0;
      state.m_nFacingReq = kFaceNone;
    }
  }
}

// Without inertia, vx and vy are added to this sub-step's displacement. With inertia, they are
// treated as per-second rates, converted per frame and accumulated into m_dAX and m_dAY, clamped
// to ±m_dSpeed2. force lets a fixed-direction chara turn anyway, which the ground turn move uses.
void cCharaBase::ApplyMoveVelocity(const cCmdState& state, double vx, double vy, int facingReq, int force) {
  const cEdMove* mv = MoveOf(state);
  const bool keepFacing = mv && mv->m_bKeepFacing;
  if (!keepFacing && (!m_Data.m_bFixedDirection || force)) {
    if (facingReq == kFaceLeft) m_bRight = 0;
    else if (facingReq == kFaceRight) m_bRight = 1;
  }
  if (mv && mv->m_bInertia) {
    const double max = state.m_dSpeed2;
    auto accelerate = [&](double& kept, int& braking, double wanted) {
      double gain = PerSecondToPerFrame(wanted);
      // A gain against the kept velocity is scaled by m_dTurnBackFactor and leaves the braking
      // flag as it is; any other gain, including zero, clears the flag.
      if ((kept > 0 && wanted < 0) || (kept < 0 && wanted > 0)) gain *= mv->m_dTurnBackFactor;
      else braking = 0;
      kept += gain;
      if (kept > max) kept = max;
      if (kept < -max) kept = -max;
    };
    accelerate(m_dAX, m_bDecelX, vx);
    accelerate(m_dAY, m_bDecelY, vy);
  } else {
    m_dVX += vx;
    m_dVY += vy;
  }
  // Unless the settings keep the animation, the chara is marked as moved and switches to pattern 3
  // when gravity is off, 1 otherwise.
  if (!(mv && mv->m_bKeepAnime)) {
    m_bMoved = 1;
    m_Anime.ChangePattern(IsFlying(*this) ? 3 : 1, 0);
  }
}

// The course follows GetDirSign with no vertical part. Only a wall hit reverses this sub-step's
// velocity; a ledge only requests a facing, which ApplyMoveVelocity then sets.
void cCharaBase::GroundTurnStep(cCmdState& state) {
  const double s = state.m_dSpeed;
  state.m_dVY = 0.0;
  state.m_nFacingReq = kFaceNone;
  state.m_dVX = GetDirSign() * s;
  // A wall side of 0 or more means a wall was met. Resetting it to -1 below makes the reversal
  // happen once per hit.
  if (m_nWallSide >= 0) {
    state.m_nFacingReq = m_bRight ? kFaceLeft : kFaceRight;
    state.m_dVX = -state.m_dVX;
    if (m_bOnChara) {
      if (const cCharaBase* carrier = FindBlockChara(m_nCarrierId)) {
        // Example: with m_bRight set and d = -1.5, the drag counts as against, so -3 is added to
        // vx.
        const double d = carrier->m_dX - m_rcCarrier[0];
        // A platform running against the new course drags twice as hard.
        const bool against = (m_bRight && d < 0) || (!m_bRight && d > 0);
        state.m_dVX += against ? 2 * d : d;
      }
    }
    m_nWallSide = -1;
    return;
  }
  // This is the row just below the feet in 32-dot cells. Example: bottom 95 gives 96.1, which is
  // row 3. It is clamped to the last row so a chara at the map's foot still reads the bottom row.
  int row = TruncToInt(m_dBottom + 1.1) / 32;
  const int lastRow = GameScene().m_ScrollY.m_nCells - 1;
  if (row > lastRow) row = lastRow;
  const bool underLeft = SolidAt(*this, m_nCellL, row);
  const bool underRight = SolidAt(*this, m_nCellR, row);
  // Ground under only one edge column turns the chara toward that side. Ground under both columns,
  // or under neither, requests nothing.
  if (underLeft && !underRight) state.m_nFacingReq = kFaceLeft;
  else if (!underLeft && underRight) state.m_nFacingReq = kFaceRight;
}

void cCharaBase::AvoidOffscreenStep(cCmdState& state) const {
  state.m_dVX = state.m_dVY = 0.0;
  const cGameScene& scene = GameScene();
  // Front and back codes are resolved against the present facing; explicit directions are used as
  // they are.
  int dir = state.m_byDir;
  if (dir == kMoveDirFront || dir == kMoveDirBack || dir == kMoveDirFrontY || dir == kMoveDirBackY)
    dir = ResolveMoveDir(dir, 0, IsFlying(*this));
  const WATCHEDGES e = EdgesOfDir(dir);
  const double s = state.m_dSpeed;
  // The horizontal axis is always kept inside the view; the vertical axis only when gravity is
  // off.
  state.m_dVX = KeepInside(scene.m_ScrollX, 640, e.right, e.left, m_rcScreen.left, m_rcScreen.right, s);
  if (IsFlying(*this))
    state.m_dVY = KeepInside(scene.m_ScrollY, 480, e.bottom, e.top, m_rcScreen.top, m_rcScreen.bottom, s);
}

// A held X axis leaves only Y to steer toward, and the reverse. The result is that of the
// MoveToward call used, or 0 when both axes are held.
int cCharaBase::MoveTowardByLocks(cCmdState& state, double x, double y) {
  const cEdMove* mv = MoveOf(state);
  const bool lockX = mv && mv->m_bLockX;
  const bool lockY = mv && mv->m_bLockY;
  // Both axes held: nowhere to go.
  if (lockX && lockY) {
    state.m_dVX = state.m_dVY = 0.0;
    return 0;
  }
  if (lockX) return MoveTowardY(state, this, y, 0, 0);
  if (lockY) return MoveTowardX(state, this, x, 0, 0);
  return MoveToward(state, this, x, y, 0, 0);
}

// The course is set once, on the first sub-step. Later sub-steps reuse m_dVX and m_dVY, reversing
// them only when a fixed-direction chara with reverse-with-facing has changed facing since the
// last sub-step.
int ExecStraightMove(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state) return 0;
  const cEdMove* mv = MoveOf(*state);
  if (!mv) return 0;
  const bool flying = IsFlying(*chara);
  if (!state->m_bFirst) {
    state->m_bFirst = 1;
    chara->ComputeMoveAngle(*state);
    // Mode 1 aims at a target point. Other modes use the direction code, taking the angle variant
    // only when the angle is not 0.
    if (mv->m_byMode == 1) {
      chara->ComputeMoveTargetOffset(*state);
      chara->TargetToVelocity(*state);
    } else {
      const int dir = chara->ResolveMoveDir(state->m_byDir, 0, flying);
      if (state->m_nAngle != 0) chara->DirAngleToVelocity(*state, dir);
      else chara->DirToVelocity(*state, dir);
    }
    if (!flying) state->m_dVY = 0.0;
  } else if (mv->m_bReverseWithFacing && chara->m_Data.m_bFixedDirection &&
             (chara->m_bRight != 0) != (state->m_nLastFacing != 0)) {
    state->m_dVX = -state->m_dVX;
    state->m_dVY = -state->m_dVY;
  }
  // Unless m_bCompat773 is set, locked axes are zeroed on every sub-step, not only on the first.
  if (!g_SystemData.m_bCompat773) {
    if (mv->m_bLockX) state->m_dVX = 0.0;
    if (mv->m_bLockY) state->m_dVY = 0.0;
  }
  chara->ApplyMoveVelocity(*state, state->m_dVX, state->m_dVY, state->m_nFacingReq, 0);
  // Stored so the next sub-step can tell whether the facing changed.
  state->m_nLastFacing = chara->m_bRight;
  return 0;
}

// This move applies only to charas with gravity. While a forced velocity acts, the chara keeps
// going along its facing and does not turn. Otherwise GroundTurnStep may reverse at walls or turn
// at ledges. force = 1 lets even a fixed-direction chara turn.
int ExecGroundTurnMove(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state || IsFlying(*chara)) return 0;
  chara->ClearMoveRequests();
  if (chara->m_dForcedVX != 0 || chara->m_dForcedVY != 0) {
    state->m_dVX = chara->GetDirSign() * state->m_dSpeed;
    state->m_dVY = 0.0;
    state->m_nFacingReq = kFaceNone;
  } else {
    chara->GroundTurnStep(*state);
  }
  chara->ApplyMoveVelocity(*state, state->m_dVX, state->m_dVY, state->m_nFacingReq, 1);
  return 0;
}

// A zero radius does nothing. m_dAccX and m_dAccY hold each axis's phase: they are seeded with the
// start angle on the first sub-step and passed to WaveStep on each one.
int ExecCircleMove(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state || state->m_nRadius == 0) return 0;
  const cEdMove* mv = MoveOf(*state);
  if (!mv) return 0;
  if (!state->m_bFirst) {
    state->m_bFirst = 1;
    state->m_dAccX = state->m_nStartAngle;
    state->m_dAccY = state->m_nStartAngle;
  }
  bool clockwise;
  // Senses 2 and 3 depend on facing: 2 is clockwise while facing left, and 3 is clockwise while
  // facing right. Unknown codes fall back to clockwise.
  switch (state->m_byDir) {
    case kCircleClockwise: clockwise = true; break;
    case kCircleCounter: clockwise = false; break;
    case kCircleClockwiseWhenLeft: clockwise = !chara->m_bRight; break;
    case kCircleCounterWhenLeft: clockwise = chara->m_bRight != 0; break;
    default: clockwise = true; break;
  }
  const double s = state->m_dSpeed;
  // The Y wave gets 270 added for clockwise or 90 otherwise, and it is used only when gravity is
  // off.
  const double d = StageSubSteps() * s;
  state->m_dVX = 0.0;
  state->m_dVY = 0.0;
  if (!mv->m_bLockX) state->m_dVX -= WaveStep(state->m_nRadius, 1, state->m_dAccX, d, 0) * s;
  if (!mv->m_bLockY && IsFlying(*chara))
    state->m_dVY -= WaveStep(state->m_nRadius, 1, state->m_dAccY, d, clockwise ? 270 : 90) * s;
  chara->ApplyMoveVelocity(*state, state->m_dVX, state->m_dVY, kFaceNone, 0);
  return 0;
}

// The aim is taken once, on the first sub-step. With no live linked target the velocity stays zero
// for the rest of the command. Flying charas aim at the point GetTargetPoint gives; others aim
// only along X, at the target's aim point plus the target offset.
int ExecChargeMove(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state) return 0;
  const cEdMove* mv = MoveOf(*state);
  if (!mv) return 0;
  const bool flying = IsFlying(*chara);
  if (!state->m_bFirst) {
    state->m_bFirst = 1;
    chara->ComputeMoveAngle(*state);
    chara->ComputeMoveTargetOffset(*state);
    state->m_dVX = state->m_dVY = 0.0;
    state->m_nFacingReq = kFaceNone;
    cCharaBase* target = LinkedTarget(*chara, mv->m_byTargetSlot);
    if (target && !target->m_bDead) {
      if (flying) {
        double x = AimX(*chara), y = AimY(*chara);
        target->GetTargetPoint(x, y, *state);
        chara->MoveTowardByLocks(*state, x, y);
      } else {
        chara->MoveTowardX(*state, chara, AimX(*target) + state->m_nTargetX, 0, 0);
      }
      if (state->m_nAngle != 0) {
        const double s = state->m_dSpeed;
        int a;
        // The heading of (vx, vy) plus 180 is truncated and narrowed to int16, the angle is added,
        // and the result becomes a velocity of speed s. Example: heading right gives 180, and
        // angle 30 makes 210, so vx ≈ 0.87s and vy = 0.5s.
        if (!g_SystemData.m_bCompat728) {
          a = static_cast<int16_t>(TruncToInt(plat::Atan2(state->m_dVY, state->m_dVX) * kRadToDeg + 180)) +
              state->m_nAngle;
          state->m_dVX = -plat::Cos(a * kDegToRad) * s;
          if (flying) state->m_dVY = -plat::Sin(a * kDegToRad) * s;
        } else {
          // Under m_bCompat728, atan2 gets its arguments swapped, the offset is 90, and cos is not
          // negated.
          a = TruncToInt(plat::Atan2(state->m_dVX, state->m_dVY) * kRadToDeg + 90) + state->m_nAngle;
          state->m_dVX = plat::Cos(a * kDegToRad) * s;
          if (flying) state->m_dVY = -plat::Sin(a * kDegToRad) * s;
        }
      }
    }
  }
  if (!flying) state->m_dVY = 0.0;
  chara->ApplyMoveVelocity(*state, state->m_dVX, state->m_dVY, state->m_nFacingReq, 0);
  return 0;
}

// Returning early for a missing or dead target also leaves m_nSubStep unchanged, so the sampling
// count pauses.
int ExecHomingMove(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state) return 0;
  const cEdMove* mv = MoveOf(*state);
  if (!mv) return 0;
  cCharaBase* target = LinkedTarget(*chara, mv->m_byTargetSlot);
  if (!target || target->m_bDead) return 0;
  const bool first = !state->m_bFirst;
  if (first) {
    state->m_bFirst = 1;
    chara->ComputeMoveTargetOffset(*state);
  }
  chara->ClearMoveRequests();
  const bool flying = IsFlying(*chara);
  // A chara with gravity and X held cannot move at all, so nothing is applied and the sub-step is
  // not counted.
  if (!flying && mv->m_bLockX) return 0;

  // The point aimed at now, and the sampling that steers toward where the
  // target was one sampling earlier.
  auto present = [&]() -> std::pair<int, int> {
    if (!flying) return {TruncToInt(AimX(*target) + state->m_nTargetX), 0};
    double x = AimX(*chara), y = AimY(*chara);
    target->GetTargetPoint(x, y, *state);
    return {TruncToInt(x), TruncToInt(y)};
  };
  auto aim = [&](std::pair<int, int> p) {
    if (flying) chara->MoveTowardByLocks(*state, p.first, p.second);
    else chara->MoveTowardX(*state, chara, p.first, 0, 0);
  };
  // n (m_nRadius) is the sampling interval. With n <= 0 the chara steers at the present point
  // every sub-step. Otherwise each sampling steers at the point queued at the previous one and
  // keeps only the newest, so the chara trails by one sampling. Example: n = 3 samples at
  // sub-steps 3, 6 and so on, and at 6 it steers to where the target was at 3. Between samplings
  // the velocity stays as set.
  const int n = state->m_nRadius;
  std::vector<std::pair<int, int>>& queue = state->m_vecHomingPoint;
  if (n <= 0) {
    aim(present());
  } else if (first) {
    queue.clear();
    const std::pair<int, int> p = present();
    aim(p);
    queue.push_back(p);
  } else if (state->m_nSubStep % n == 0) {
    const std::pair<int, int> p = present();
    aim(queue.empty() ? p : queue.front());
    queue.push_back(p);
    if (queue.size() > 1) queue.erase(queue.begin());
  }
  if (!flying) state->m_dVY = 0.0;
  chara->ApplyMoveVelocity(*state, state->m_dVX, state->m_dVY, state->m_nFacingReq, 0);
  ++state->m_nSubStep;
  return 0;
}

// The velocity is recomputed from the screen edges on each sub-step, and the facing is left
// untouched.
int ExecAvoidOffscreenMove(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state) return 0;
  chara->AvoidOffscreenStep(*state);
  chara->ApplyMoveVelocity(*state, state->m_dVX, state->m_dVY, kFaceNone, 0);
  ++state->m_nSubStep;
  return 0;
}

// Clears both this sub-step's displacement and the kept inertia velocities, along with the braking
// flags.
int ExecDisableMove(cCharaBase* chara, cCmdState* state) {
  if (!chara) return 0;
  chara->m_dVX = chara->m_dVY = 0.0;
  chara->m_dAX = chara->m_dAY = 0.0;
  chara->m_bDecelX = chara->m_bDecelY = 0;
  chara->ClearMoveRequests();
  // Gravity too is held while the command lasts; the update releases it
  // every sub-step.
  chara->m_bGravityHold = 1;
  return 0;
}

// This command applies only to fixed-direction charas. Choice 0 faces left and 1 faces right.
// Choices 2..9 pick link slot (choice - 2) / 2: an even offset faces toward the target and an odd
// one away. Example: 5 picks slot 1 and faces away. Choice 10 faces the wall side and 11 away from
// it; with no wall side of 0 or 1, the facing is kept.
int ExecChangeDirection(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state || !state->m_pCmd || !chara->m_Data.m_bFixedDirection) return 0;
  // Once a frame, in its first sub-step.
  if (GameScene().m_nSubStepIndex != 1) return 0;
  const cFlowCmd& cmd = *state->m_pCmd;
  PlayCmdSound(*chara, cmd);
  // A command with no parameters counts as choice 0.
  const int choice = cmd.m_vecParam.empty() ? 0 : cmd.m_vecParam[0];
  switch (choice) {
    case 0: chara->m_bRight = 0; break;
    case 1: chara->m_bRight = 1; break;
    // Wall side 1 is the right side. Example: choice 10 with a wall on the right gives m_bRight =
    // 1.
    case 10:
    case 11:
      if (chara->m_nWallSide == 0 || chara->m_nWallSide == 1) {
        const bool wallRight = chara->m_nWallSide == 1;
        chara->m_bRight = (choice == 10) == wallRight ? 1 : 0;
      }
      break;
    default:
      if (choice >= 2 && choice <= 9) {
        const cCharaBase* target = LinkedTarget(*chara, (choice - 2) / 2);
        if (!target) break;
        const bool targetRight = AimX(*target) > AimX(*chara);
        const bool toward = (choice - 2) % 2 == 0;
        chara->m_bRight = targetRight == toward ? 1 : 0;
      }
      break;
  }
  return 0;
}

// Move requests are cleared before Jump runs. m_nSubStep starts at 0 after Reset, so Jump sees 0
// on the command's first sub-step.
int ExecJump(cCharaBase* chara, cCmdState* state) {
  if (!chara || !state) return 0;
  chara->ClearMoveRequests();
  chara->Jump(state);
  ++state->m_nSubStep;
  return 0;
}
