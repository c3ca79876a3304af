// The physics of charas and the hero between the stage's world rules and
// the flow commands: unit conversions, jumps, landing and ceilings, life and
// SP with their gauge animations, knockback and the wave helpers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "objects/chara_base.h"
#include "objects/shot.h"
#include "platform/maths.h"
#include "platform/numeric.h"
#include "records/kinds.h"
#include "stage/block_cell.h"
#include "stage/game_scene.h"

using plat::TruncToInt;

namespace {

// Gauge bars are 50 pixels at full life; the products are taken in 64 bits
// so that large lives cannot overflow, and kept within the bar.
int GaugeWidth(int value, int max) {
  // A maximum of zero or below gives an empty bar instead of dividing by zero.
  if (max <= 0) return 0;
  // The width is value × 50 / max, truncated: a life of 30 out of 120 gives 1500 / 120 = 12
  // pixels.
  const long long w = static_cast<long long>(value) * 50 / max;
  return static_cast<int>(std::clamp<long long>(w, 0, 50));
}

// Arms a 120-frame gauge animation. nWidth is the bar width after the change, dChange is the
// change itself in pixels, and dStep is one sixtieth of that change. A zero delta returns at once
// and leaves any running animation as it was.
void StartGaugeAnim(GAUGEANIM& g, int delta, int value, int max) {
  if (delta == 0) return;
  g.nFrames = 120;
  g.nWidth = GaugeWidth(value, max);
  // A delta of -30 on a maximum of 120 gives -1500 / 120 = -12.5 pixels, which is within the ±50
  // clamp.
  const double change = max > 0 ? static_cast<double>(delta) * 50 / max : 0.0;
  g.dChange = std::clamp(change, -50.0, 50.0);
  g.dStep = g.dChange * (1.0 / 60);
}

// value + delta (a positive delta cut to what is left to the maximum),
// within 0..max, computed without overflow.
int AddWithin(int value, int delta, int max) {
  // Only gains are cut to the room left: AddWithin(90, 30, 100) adds 10 and gives 100. Losses pass
  // through uncut and the clamp stops them at 0, so AddWithin(5, -20, 100) gives 0. A negative
  // maximum clamps to 0.
  long long d = delta;
  if (d > 0) d = std::min<long long>(d, static_cast<long long>(max) - value);
  const long long r = static_cast<long long>(value) + d;
  return static_cast<int>(std::clamp<long long>(r, 0, std::max(max, 0)));
}



// Moves v one 1/N step towards zero, where N is StageSubSteps(), and lands on exactly zero instead
// of crossing it. With N = 4, 0.3 becomes 0.05 and then 0.
void DecayTowardZero(double& v) {
  const double step = 1.0 / StageSubSteps();
  if (v > 0) v = v - step < 0 ? 0.0 : v - step;
  else if (v < 0) v = v + step > 0 ? 0.0 : v + step;
}

// A size of zero or below counts as scale 1.
int ScaleFactorOf(const cCharaData& data) { return data.m_cSize > 0 ? data.m_cSize : 1; }

}  // namespace

// Gives halfBlocks × 16 pixels: 3 gives 96 / 2 = 48.
int BlockToHalfBlock(int8_t halfBlocks) { return (halfBlocks * 32) / 2; }

// Divides by the square of the sub-step count: 50 percent with N = 2 gives 0.5 / 4 = 0.125.
double PercentToFrameStep(int16_t percent) {
  const double n = StageSubSteps();
  return percent * 0.01 / (n * n);
}

// Per-second value / N / 60: 120 with N = 2 gives 1.
double PerSecondToPerFrame(double v) { return v / StageSubSteps() * (1.0 / 60); }

// Returns the negative root of v² + g·v = 2·g·h, an upward start speed for a height of h dots. For
// g = 1 and h = 12, disc = 97 and v ≈ (-1 - 9.85) / 2 ≈ -5.42. Team 0 then scales it by 0.99 -
// 0.025 × StageGravitySetting(); a setting of 2 gives a factor of 0.94.
double cCharaBase::JumpSpeedForDots(double height) const {
  const double g = StageStepGravity();
  // Without gravity, or for no height at all, there is no jump to compute.
  if (!(g > 0) || height < 0) return 0.0;
  const double disc = g * (g + 8 * height);
  // A negative or NaN discriminant also gives no jump.
  if (!(disc >= 0)) return 0.0;
  double v = (-g - std::sqrt(disc)) / 2;
  if (m_nTeam == 0) v *= 0.99 - 0.025 * StageGravitySetting();
  return v;
}

// Takes 16 dots per unit of halfBlocks, so 4 gives 64 dots.
double cCharaBase::JumpSpeedForHeight(int8_t halfBlocks) const { return JumpSpeedForDots(halfBlocks * 16.0); }

// The jump speed is negative, so this is N plus the sub-steps gravity needs to cancel it. With N =
// 4, g = 0.5 and speed -6, that is 4 + 12 = 16. With no gravity it is N alone.
int cCharaBase::JumpTime(double speed) const {
  const int n = StageSubSteps();
  const double g = StageStepGravity();
  if (!(g > 0)) return n;
  return TruncToInt(n - speed / g);
}

// Sub-steps → frames → sixths, each step an integer division, plus one. A jump time of 16 with N =
// 4 gives 16 / 4 = 4, 4 / 6 = 0, and 0 + 1 = 1.
int cCharaBase::JumpHeightToFrames(int8_t halfBlocks) const {
  const int n = StageSubSteps();
  return JumpTime(JumpSpeedForHeight(halfBlocks)) / n / 6 + 1;
}

void cCharaBase::PlaceAtCell(int x, int y) {
  PlaceAtCellX(x);
  PlaceAtCellY(y);
}

// Cells are offset by 10, so cell x = 2 starts at pixel 12 × 32 = 384, before the image offset and
// the half pixel are added. The scale shift and OnMovedX run after m_dX is set so that they see
// the new value.
void cCharaBase::PlaceAtCellX(int x) {
  m_dX = (x + 10) * 32.0 + m_nBaseImgOffX + 0.5;
  ShiftXToCentre(ScaleFactorOf(m_Data), 1);
  OnMovedX();
}

void cCharaBase::PlaceAtCellY(int y) {
  m_dY = (y + 10) * 32.0 + m_nBaseImgOffY;
  AdjustYForScale(ScaleFactorOf(m_Data), 1);
  OnMovedY();
}

void cCharaBase::ClearMoveRequests() { LRUD = LRUDFLAGS{}; }

// Gravity is skipped when it is off, when the chara stands on a chara, while gravity is held, and
// while a forced upward (negative) vertical speed is active.
void cCharaBase::ApplyGravityIfFree() {
  if (m_bNoGravity || m_bOnChara || m_bGravityHold || m_dForcedVY < 0) return;
  m_dVY += StageStepGravity();
}

// The chara is on the ground when its foot block reports a nonzero hit kind for m_nBlockSide, or
// when it stands on a chara.
int cCharaBase::IsOnGround() const {
  if (m_pFootBlock && m_pFootBlock->GetHitKind(m_nBlockSide) != 0) return 1;
  return m_bOnChara ? 1 : 0;
}

// Clears all vertical motion and the air flags, then snaps upward by (bottom mod 32) + 1 pixels. A
// bottom of 100.7 moves m_dY up by 4 + 1 = 5. The block triggers run after the snap, in the order
// general, vertical, below.
void cCharaBase::OnLand() {
  m_dVY = 0;
  m_dAY = 0;
  LRUD.d = 1;
  m_bAirState2 = 0;
  m_bFalling = 0;
  m_bJumping = 0;
  m_bRising = 0;
  m_bKnockedBack = 0;
  if (m_nTeam != 0) m_bJumpBlocked = 0;
  m_dY -= (TruncToInt(m_dBottom) & 31) + 1;
  OnMovedY();
  RunFlowsByTrigger(kTriggerBlock);
  RunFlowsByTrigger(kTriggerBlockVertical);
  RunFlowsByTrigger(kTriggerBlockBelow);
}

// Marks the chara as rising and blocked, then pushes m_dY down to the next 32-pixel boundary. For
// example, 70.3 gains 32 - 6 = 26 and becomes 96.3, while a Y already on a boundary (64) gains a
// full 32.
void cCharaBase::OnHitCeiling() {
  m_bRising = 1;
  m_bJumping = 1;
  LRUD.u = 1;
  m_bJumpBlocked = 1;
  m_dVY = 0;
  m_dAY = 0;
  m_dY += 32 - (TruncToInt(m_dY) & 31);
  OnMovedY();
  RunFlowsByTrigger(kTriggerBlock);
  RunFlowsByTrigger(kTriggerBlockVertical);
  RunFlowsByTrigger(kTriggerBlockAbove);
}

// A vertical speed that is being forced is kept, so that a knockback survives the stop.
void cCharaBase::OnHitStop(int setHit) {
  m_bOnChara = 0;
  if (m_dForcedVY == 0) m_dVY = 0;
  if (setHit) m_bStopHit = 1;
}

// m_rcPrev holds X, Y, Right and Bottom in this order, which is the order RestorePrevRect reads
// back.
void cCharaBase::SavePrevPosition() {
  m_rcPrev[0] = m_dX;
  m_rcPrev[1] = m_dY;
  m_rcPrev[2] = m_dRight;
  m_rcPrev[3] = m_dBottom;
}

void cCharaBase::RestorePrevRect() {
  m_dX = m_rcPrev[0];
  m_dY = m_rcPrev[1];
  m_dRight = m_rcPrev[2];
  m_dBottom = m_rcPrev[3];
}

// Returns 1 when life reaches zero, and in that case no gauge animation starts. Otherwise it
// returns 0, including when invincibility refuses a non-forced loss. A gain is cut to the room
// left before the gauge animation sees it: at 80 of 100, a delta of 50 animates as 20.
int cCharaBase::ChangeLife(int delta, int force, int showGauge) {
  if (!force && delta <= 0 && m_Data.m_byInvincible != 0) return 0;
  const int max = m_Data.m_nMaxHp;
  if (delta > 0) delta = static_cast<int>(std::min<long long>(delta, static_cast<long long>(max) - m_nLife));
  m_nLife = AddWithin(m_nLife, delta, max);
  if (m_nLife <= 0) {
    m_nLife = 0;
    return 1;
  }
  if (showGauge) StartLifeGaugeAnim(delta);
  return 0;
}

void cCharaBase::StartLifeGaugeAnim(int delta) { StartGaugeAnim(m_LifeGauge, delta, m_nLife, m_Data.m_nMaxHp); }

// Returns 1 when the SP maximum is zero or below, with SP then clamped to 0. Unlike life, SP has
// no invincibility check.
int cCharaBase::ChangeGauge2(int delta, int showGauge) {
  const int max = m_Data.m_nMaxSp;
  if (delta > 0) delta = static_cast<int>(std::min<long long>(delta, static_cast<long long>(max) - m_nSP));
  m_nSP = AddWithin(m_nSP, delta, max);
  if (max <= 0) return 1;
  if (showGauge) StartGauge2Anim(delta);
  return 0;
}

void cCharaBase::StartGauge2Anim(int delta) { StartGaugeAnim(m_SPGauge, delta, m_nSP, m_Data.m_nMaxSp); }

// Splits strength t across the axes by |dx| + |dy|. With t = 10, dx = 3 and dy = -1, the split is
// 7.5 and -2.5 half blocks; with N = 1 these become speeds of (31 - 1) / 2 = 15 and about -8.46. A
// zero t leaves vx and vy untouched, while a zero direction zeroes both.
void cGameObject::KnockbackVelocity(double& vx, double& vy, int8_t t, double dx, double dy) const {
  if (t == 0) return;
  const double f = std::fabs(dx) + std::fabs(dy);
  if (f == 0) {
    vx = 0;
    vy = 0;
    return;
  }
  const double n = StageSubSteps();
  // The starting speed that, decaying by 1/N a sub-step, carries the object
  // |c| half blocks.
  auto speed = [n](double c) {
    if (c > 0) return (std::sqrt(1 + 128 * n * c) - 1) / (2 * n);
    if (c < 0) return -(std::sqrt(1 - 128 * n * c) - 1) / (2 * n);
    return 0.0;
  };
  vx = speed(t * dx / f);
  vy = speed(t * dy / f);
}

void cCharaBase::ApplyKnockback(int8_t strength, double dx, double dy) {
  if (strength == 0) return;
  const int r = m_Data.m_cImpactResist;
  // Resistance pulls the strength towards zero within ±20: a strength of 8 against a resistance of
  // 3 becomes 5.
  const int t = strength < 0 ? std::clamp(strength + r, -20, 0) : std::clamp(strength - r, 0, 20);
  KnockbackVelocity(m_dForcedVX, m_dForcedVY, static_cast<int8_t>(t), dx, dy);
  const double e = 1e-8;
  // Two values count as against each other only when they have opposite signs, each beyond 1e-8.
  // Acceleration and vertical speed that oppose the push are cancelled, so they cannot eat into
  // it.
  auto against = [e](double a, double b) { return (a > e && b < -e) || (a < -e && b > e); };
  if (m_dAX != 0 && against(m_dAX, m_dForcedVX)) m_dAX = 0;
  if (m_dAY != 0 && against(m_dAY, m_dForcedVY)) m_dAY = 0;
  if (against(m_dVY, m_dForcedVY)) m_dVY = 0;
  m_bKnockedBack = 1;
}

void cCharaBase::KnockbackFromChara(const cCharaBase& a) {
  double dy = a.m_dVY;
  // A non-flying attacker pushes vertically only with a downward speed of at least 8 sub-steps of
  // gravity: with N = 4 and g = 0.5, that is 16.
  if (a.m_Data.m_byFlight == 0 && a.m_dVY < 8 * StageSubSteps() * StageStepGravity()) dy = 0;
  ApplyKnockback(static_cast<int8_t>(a.m_Data.m_byBodyImpact), a.m_dVX, dy);
}

void cCharaBase::KnockbackFromShot(const cShot& s) {
  // A sword pushes along its owner's facing; a shot along its flight.
  const int8_t strength = static_cast<int8_t>(s.m_Settings.m_byImpact);
  // A sword passes its owner's direction sign as dx and has no vertical part.
  if (s.m_bFree) ApplyKnockback(strength, s.m_dVX, s.m_dVY);
  else ApplyKnockback(strength, s.GetDirSign(), 0);
}

// Without gravity, the forced speed is added on every call. A downward forced speed ends once the
// chara is on the ground. Otherwise the vertical speed becomes the forced speed plus whatever it
// gained since the last call: with a previous forced speed of -3, a current speed of -2.5 and a
// new forced speed of -2.8, the result is -2.3.
void cCharaBase::ApplyForcedVelocity() {
  if (m_dForcedVY != 0) {
    if (m_bNoGravity) {
      m_dVY += m_dForcedVY;
    } else if (m_dForcedVY > 0 && IsOnGround()) {
      m_dForcedVY = 0;
    } else {
      m_dVY = m_dForcedVY + (m_dVY - m_dPrevForcedVY);
    }
  }
  // The forced speed is stored on every call so that the next call can subtract it out again.
  m_dPrevForcedVY = m_dForcedVY;
}

void cCharaBase::DecayForcedVX() { DecayTowardZero(m_dForcedVX); }
void cCharaBase::DecayForcedVY() { DecayTowardZero(m_dForcedVY); }

// Returns the derivative with respect to the angle of amplitude × sin(h × (angle / N + phase)),
// then advances the angle. The angle is counted in sub-step units and wraps once past 360 × N.
double WaveStep(int amplitude, int frequency, double& angle, double step, double phase) {
  const double n = StageSubSteps();
  const double h = frequency * 0.017453292519943295;
  const double v = h * plat::Cos(h * (angle / n + phase)) * amplitude / n;
  angle += step;
  if (angle >= 360 * n) angle -= 360 * n;
  return v;
}

// Returns the second derivative of the same wave, so WaveStep and WaveStep2 pair as speed and
// acceleration at one angle.
double WaveStep2(int amplitude, int frequency, double& angle, double step, double phase) {
  const double n = StageSubSteps();
  const double h = frequency * 0.017453292519943295;
  const double a = -(h * plat::Sin(h * (angle / n + phase)) * (h / n) * amplitude) / n;
  angle += step;
  if (angle >= 360 * n) angle -= 360 * n;
  return a;
}
