/*
 * Sets up the player's chara from a template, takes its block, chara, shot and item box sizes from
 * the stage settings for walking or flying, and keeps the test-play overlay list matched to those
 * boxes. Each frame Update clears the per-frame jump and world values, sets a base velocity from
 * the scroll carry, runs the hero's flows, then applies the flow changes queued while they ran.
 * MoveX and MoveY add velocity to position, then OnMovedX and OnMovedY centre the view on the hero
 * unless that axis scrolls by itself. The jump command calls Jump each sub-step, and its
 * m_bJumpHandled flag tells Update whether to reset the jump state.
 */
#include "objects/hero.h"

#include <algorithm>
#include <cmath>

#include "flow/cmd_executors.h"
#include "flow/flow_state.h"
#include "graphics/fill.h"
#include "graphics/prim.h"
#include "graphics/surface.h"
#include "platform/numeric.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "services/input.h"
#include "stage/game_scene.h"

namespace {

// A rise started from another chara's head is 2% faster (as a float).
constexpr double kOffCharaJumpFactor = 1.0199999809265137;
// Letting go of the jump key early keeps 30% of the upward speed: -10 becomes -3.
constexpr double kJumpCutFactor = 0.3;

// One hit range's width, height and bottom flag, passed on to SetHitBoxCentred.
struct HITSIZE {
  int w = 32, h = 32, foot = 0;
};

// The view position that centres `pos` (size `size`), kept within the
// scroll bounds.
double FollowView(const cScrollAxis& a, double pos, int size) {
  // With a 640 view, size 32 and pos 1000, v = 1000 - (320 - 16) = 696. The upper bound is applied
  // last, so it wins when max - view is below min.
  double v = pos - (a.m_nView / 2 - size / 2);
  v = std::max(v, static_cast<double>(a.m_nMin));
  v = std::min(v, static_cast<double>(a.m_nMax - a.m_nView));
  return v;
}

}  // namespace

cHero::cHero(const cHero& other) : cCharaBase(other) { CopyHeroFields(other); }

const cInput& cHero::Input() const { return m_pInput ? *m_pInput : PlayerInput(m_nPlayer); }

cHero& cHero::operator=(const cHero& o) {
  // Without this guard, CopyFrom could overwrite the source while still reading from it.
  if (this == &o) return *this;
  CopyFrom(o);
  CopyHeroFields(o);
  return *this;
}

// Copies the pointers in m_pInput and m_lstContact, not the records or charas they point to.
void cHero::CopyHeroFields(const cHero& o) {
  m_pInput = o.m_pInput;
  m_nJumpHold = o.m_nJumpHold;
  m_bJumpReady = o.m_bJumpReady;
  m_bJumpKeyLock = o.m_bJumpKeyLock;
  m_dJumpDecelBase = o.m_dJumpDecelBase;
  m_bJumpHandled = o.m_bJumpHandled;
  m_nWorldH1 = o.m_nWorldH1;
  m_nWorldH2 = o.m_nWorldH2;
  m_nPrevFacing = o.m_nPrevFacing;
  m_lstContact = o.m_lstContact;
  m_nBlockEffect = o.m_nBlockEffect;
  m_dBlockFactor = o.m_dBlockFactor;
  m_nBlockArg = o.m_nBlockArg;
  m_bOnEffectBlock = o.m_bOnEffectBlock;
  m_nBlockWord = o.m_nBlockWord;
  m_nFrameCount = o.m_nFrameCount;
  m_HitItem = o.m_HitItem;
  m_vecOverlay = o.m_vecOverlay;
  m_vecPendingFlowCmd = o.m_vecPendingFlowCmd;
  m_lstArrange = o.m_lstArrange;
}

// SelectHitBoxSize here reads the flight state Reset left behind. ApplyCharaTemplate then sizes
// the boxes again for the template's move type.
void cHero::InitFromTemplate(int id, cCharaData* t, double hx, double hy, int spare) {
  if (t && t->m_cSize == 0) t->m_cSize = 1;
  Reset(t, hx, hy, 0, spare);
  int offX = 0, offY = 0, w = 32, h = 32;
  SelectHitBoxSize(offX, offY, w, h);
  const cCharaData& d = m_Data;
  SetParams(id, d.m_byControl, d.m_byPlayer, d.m_byFaction, d.m_sGraphic, nullptr, 0, offX, offY, w, h, 32, 32, 1,
            kPlaceWalk, 0);
  // From now on Input() returns this record instead of looking up the player number.
  m_pInput = &PlayerInput(d.m_byPlayer);
  ApplyCharaTemplate(d.m_byFlight, 0);
  SetScale(m_Data.m_cSize, 1);
  m_bRight = m_nPrevFacing = m_Data.m_byFacing;
  m_nJumpHold = 0;
  m_bJumpKeyLock = 0;
  m_nWorldH1 = m_nWorldH2 = 0;
  m_nBlockEffect = 0;
  m_dBlockFactor = 0.0;
  m_nBlockArg = 0;
  m_bOnEffectBlock = 0;
  m_nBlockWord = 0;
  m_nFrameCount = 0;
  m_bJumpReady = 1;
  // With 4 sub-steps this is 1.0. MoveX brakes on speed blocks from this value.
  m_dJumpDecelBase = 4.0 / StageSubSteps();
  RebuildOverlayList();
  m_lstContact.clear();
  InsertFlows(m_Data.m_vecFlow, 0, -1);
}

// Centres the box across the 32-pixel cell. Vertically it is centred, or it stands on the bottom
// when the foot flag is set. For w=20, h=24: offX=6, and offY=8 with the foot flag or 4 without
// it.
void cHero::SelectHitBoxSize(int& offX, int& offY, int& w, int& h) const {
  const cStageData& s = g_Stage;
  const bool flying = m_bNoGravity != 0;
  // The stage file's sizes are held within reach, so the offsets and the
  // box's sides made from them stay in range.
  w = plat::PixelOffsetWithinReach(flying ? s.m_nHeroBlockFlyW : s.m_nHeroBlockW);
  h = plat::PixelOffsetWithinReach(flying ? s.m_nHeroBlockFlyH : s.m_nHeroBlockH);
  const int foot = flying ? s.m_bHeroBlockFlyBottom : s.m_bHeroBlockBottom;
  offX = (32 - w) / 2;
  offY = foot ? 32 - h : (32 - h) / 2;
}

void cHero::ApplyCharaTemplate(int moveType, int scaleIt) {
  m_Data.m_byFlight = static_cast<BYTE>(moveType);
  const int wasFlying = m_bNoGravity;
  SetPlacementMode(moveType);
  // Only a real switch between walking and flying sets the lock timer. Landing in walk mode also
  // drops all velocity and acceleration.
  if (m_bNoGravity != wasFlying) {
    m_nFlowLockTimer = 2;
    if (!m_bNoGravity) m_dVX = m_dVY = m_dAX = m_dAY = 0.0;
  }
  int offX = 0, offY = 0, w = 32, h = 32;
  SelectHitBoxSize(offX, offY, w, h);
  m_nBaseImgOffX = m_nImgOffX = offX;
  m_nBaseImgOffY = m_nImgOffY = offY;
  m_nBaseW = m_nW = w;
  m_nBaseH = m_nH = h;
  // The image stays one 32x32 cell whatever the box sizes are.
  m_nBaseImgW = m_nImgW = 32;
  m_nBaseImgH = m_nImgH = 32;

  const cStageData& s = g_Stage;
  const bool flying = m_bNoGravity != 0;
  HITSIZE c;
  switch (m_Data.m_byHitRange) {
    case kHitRangeCharaChara:
      c = flying ? HITSIZE{s.m_nHeroCharaFlyW, s.m_nHeroCharaFlyH, s.m_bHeroCharaFlyBottom}
                 : HITSIZE{s.m_nHeroCharaW, s.m_nHeroCharaH, s.m_bHeroCharaBottom};
      break;
    case kHitRangeCharaShot: c = {s.m_nHeroShotW, s.m_nHeroShotH, 0}; break;
    case kHitRangeShotChara: c = {s.m_nHeroBulletW, s.m_nHeroBulletH, 0}; break;
    // Any hit range without its own stage sizes uses the image size.
    default: c = {m_nImgW, m_nImgH, 0}; break;
  }
  SetHitBoxCentred(c.foot, c.w, c.h);
  // Centres the box on the cell's centre (16), measured from the image offset. A 16-wide shot box
  // with imgOffX 6 starts at 16 - 8 - 6 = 2.
  m_HitShot.Set(16 - s.m_nHeroShotW / 2 - m_nImgOffX, 16 - s.m_nHeroShotH / 2 - m_nImgOffY, s.m_nHeroShotW,
          s.m_nHeroShotH);
  m_HitItem.Set(16 - s.m_nHeroItemW / 2 - m_nImgOffX, 16 - s.m_nHeroItemH / 2 - m_nImgOffY, s.m_nHeroItemW,
          s.m_nHeroItemH);
  // Each scaled size is multiplied from its base value, so calling this again does not compound
  // the scale.
  if (scaleIt) {
    const int k = m_Data.m_cSize;
    m_nW = k * m_nBaseW;
    m_nH = k * m_nBaseH;
    m_nImgOffX = k * m_nBaseImgOffX;
    m_nImgOffY = k * m_nBaseImgOffY;
    m_nImgW = k * m_nBaseImgW;
    m_nImgH = k * m_nBaseImgH;
    OnScaleChanged(k);
  }
  RebuildOverlayList();
}

void cHero::RebuildOverlayList() {
  const cStageData& s = g_Stage;
  // Spaces palette indices 4 apart (208..236), leaving room for the 0..3 that DrawOverlays adds as
  // the colour cycles.
  auto colour = [](int c) { return 208 + 4 * std::clamp(c, 0, 7); };
  m_vecOverlay.clear();
  m_vecOverlay.push_back({0, s.m_nHeroBlockShow, colour(s.m_nHeroBlockColor), 0, 0, m_nW, m_nH, 0});
  m_vecOverlay.push_back({2, s.m_nHeroItemShow, colour(s.m_nHeroItemColor), 0, 0, m_HitItem.nW, m_HitItem.nH, 0});
  m_vecOverlay.push_back({1, s.m_nHeroCharaShow, colour(s.m_nHeroCharaColor), 0, 0, m_HitChara.nW, m_HitChara.nH, 0});
  m_vecOverlay.push_back({3, s.m_nHeroShotShow, colour(s.m_nHeroShotColor), 0, 0, m_HitShot.nW, m_HitShot.nH, 0});
  // Smaller boxes are drawn over larger ones; equal areas keep their order.
  std::stable_sort(m_vecOverlay.begin(), m_vecOverlay.end(), [](const HITOVERLAY& a, const HITOVERLAY& b) {
    // Areas are multiplied in 64 bits so large stage sizes cannot overflow.
    return static_cast<long long>(a.nW) * a.nH > static_cast<long long>(b.nW) * b.nH;
  });
}

int cHero::OnMovedX() {
  cScrollAxis& a = GameScene().m_ScrollX;
  // The view is moved before ClampX, which receives 1 when walking and 0 when flying.
  if (!a.ScrollsAutomatically()) a.m_dPos = FollowView(a, m_dX, m_nW);
  return ClampX(m_bNoGravity ? 0 : 1);
}

int cHero::OnMovedY() {
  cScrollAxis& a = GameScene().m_ScrollY;
  if (!a.ScrollsAutomatically()) a.m_dPos = FollowView(a, m_dY, m_nH);
  return ClampY(m_bNoGravity ? 0 : 1);
}

void cHero::UpdateScreenRect() {
  const cGameScene& scene = GameScene();
  const cScrollAxis& ax = scene.m_ScrollX;
  const cScrollAxis& ay = scene.m_ScrollY;
  // While the axis scrolls, the position and the scroll are each truncated before subtracting. For
  // m_dX 10.2 and scroll 5.7 that gives 10 - 5 = 5, while the other path gives trunc(4.5) = 4.
  const int left = ax.ScrollsAutomatically() ? plat::TruncToInt(m_dX) - plat::TruncToInt(ax.m_dPos) - m_nImgOffX
                                       : plat::TruncToInt(m_dX - ax.m_dPos - m_nImgOffX);
  const int top = ay.ScrollsAutomatically() ? plat::TruncToInt(m_dY) - plat::TruncToInt(ay.m_dPos) - m_nImgOffY
                                      : plat::TruncToInt(m_dY - ay.m_dPos - m_nImgOffY);
  m_rcScreen.left = left;
  m_rcScreen.top = top;
  // Right and bottom are inclusive, hence the -1.
  m_rcScreen.right = left + m_nImgW - 1;
  m_rcScreen.bottom = top + m_nImgH - 1;
}

void cHero::OnScaleChanged(int factor) {
  m_HitChara.Scale(factor);
  m_HitShot.Scale(factor);
  m_HitItem.Scale(factor);
}

void cHero::UpdateHitRectX() {
  m_HitChara.PlaceX(m_dX);
  m_HitShot.PlaceX(m_dX);
  m_HitItem.PlaceX(m_dX);
}

void cHero::UpdateHitRectY() {
  m_HitChara.PlaceY(m_dY);
  m_HitShot.PlaceY(m_dY);
  m_HitItem.PlaceY(m_dY);
}

int cHero::IsNotInContactList(const cCharaBase* chara) const {
  // Compares pointers and returns 1 when the chara is absent.
  return std::find(m_lstContact.begin(), m_lstContact.end(), chara) == m_lstContact.end() ? 1 : 0;
}

// std::list::remove drops every entry equal to the pointer. The cast is needed because the list
// holds non-const pointers.
void cHero::RemoveFromContactList(const cCharaBase* chara) { m_lstContact.remove(const_cast<cCharaBase*>(chara)); }

int cHero::MoveX() {
  // A forced speed replaces the velocity outright. With no force and no acceleration, the value
  // Update set is kept.
  if (m_dForcedVX != 0) {
    m_dVX = m_dForcedVX;
  } else if (m_dAX != 0) {
    ApplyDeceleration(m_dAX, m_bDecelX);
    if (m_bOnEffectBlock && m_nBlockEffect == 3) {
      // A speed block brakes a little more, the less speed it allows.
      const double extra = PerSecondToPerFrame(m_dJumpDecelBase) * (1.0 - m_dBlockFactor);
      if (m_dAX > 0) m_dAX = m_dAX - extra < 0 ? 0.0 : m_dAX - extra;
      else if (m_dAX < 0) m_dAX = m_dAX + extra > 0 ? 0.0 : m_dAX + extra;
    }
    m_dVX += m_dAX;
  }
  const double limit = StageStepSpeedLimit();
  // The limit applies in both directions before the move.
  m_dVX = std::clamp(m_dVX, -limit, limit);
  m_dX += m_dVX;
  OnMovedX();
  return 0;
}

int cHero::MoveY() {
  ApplyForcedVelocity();
  // Only a flying hero integrates its own acceleration here. Walking motion is left to
  // MoveYClamped(2).
  if (m_dForcedVY == 0 && m_bNoGravity) {
    ApplyDeceleration(m_dAY, m_bDecelY);
    m_dVY += m_dAY;
  }
  const int code = MoveYClamped(m_bNoGravity ? 0 : 2);
  OnMovedY();
  // When walking, codes 5 and 6 are both reported as 7.
  if (!m_bNoGravity && (code == 5 || code == 6)) return 7;
  return code;
}

int cHero::Update(int dying) {
  const cGameScene& scene = GameScene();
  BeginUpdate();
  m_nWorldH1 = m_nWorldH2 = 0;
  // Cleared so Jump can run once in this frame.
  m_bJumpHandled = 0;

  const bool flying = m_bNoGravity != 0;
  const double autoX = scene.m_ScrollX.CarrySpeed();
  const double autoY = scene.m_ScrollY.CarrySpeed();
  // In compatibility mode a walking hero always starts at horizontal speed 0, even with scroll
  // lock on.
  if (g_SystemData.m_bCompat214) {
    if (flying) {
      m_dVX = autoX;
      m_dVY = autoY;
    } else {
      m_dVX = 0;
    }
  } else if (m_bScrollLock) {
    m_dVX = autoX;
    if (flying) m_dVY = autoY;
  } else {
    m_dVX = 0;
    if (flying) m_dVY = 0;
  }
  PrepareFlowPass();

  // A nonzero StepFlows ends the frame at once, skipping queued changes, the frame count and the
  // jump reset.
  if (StepFlows(dying, 0)) return EndFlowPass(1);
  EndFlowPass(0);
  ApplyFlowEdits();
  // Flow changes asked for while the flows ran apply now that none runs.
  std::vector<cFlowCmd> pending;
  // Taking the queue out first sends changes queued by ExecFlowChange itself to the next frame,
  // instead of growing the vector being looped over.
  pending.swap(m_vecPendingFlowCmd);
  for (cFlowCmd& cmd : pending) ExecFlowChange(this, &cmd, 1);
  ++m_nFrameCount;
  // A frame without a jump command leaves the jump state as if the key had been released.
  if (!m_bJumpHandled) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bJumpBlocked = 0;
  }
  SettleIdlePose();
  return m_nLife <= 0 ? 1 : 0;
}

void cHero::Jump(cCmdState* r) {
  if (!r || m_bNoGravity || m_bJumpHandled) return;
  const cFlowCmd* cmd = r->m_pCmd;
  auto P = [cmd](int i) { return cmd ? cmd->Param(i) : 0; };
  const int mode = P(0);
  const cGameScene& scene = GameScene();
  const cFlowState* flow = scene.m_pCurFlow;
  const bool hasKeys = flow && !flow->m_vecKeyTrigger.empty() && flow->m_vecKeyTrigger.back();
  // Mode 0 always counts as held. Other modes need the current flow's last key trigger, and count
  // as released without one.
  bool held = mode == 0;
  if (mode != 0 && hasKeys) held = TestKeyFlags(Input(), *flow->m_vecKeyTrigger.back()) != 0;

  if (mode == 2) {
    // The run-up decides the height: full at the full-height speed, the
    // lowest at or below the lowest speed, in proportion between.
    const double a = std::fabs(m_dAX);
    // With 1 sub-step, t = 10. If P(1)=50, P(3)=20, P(2)=6, P(4)=2 and |AX|=4, then full=5 and
    // low=2, and height = trunc(4*0.8 + 2) = 5.
    const double t = 10.0 * StageSubSteps();
    const double full = P(1) / t;
    const double low = P(3) / t;
    int height = P(4);
    if (a >= full) height = P(2);
    else if (a > low) height = plat::TruncToInt((P(2) - P(4)) * (a / full) + P(4));
    // Height is counted in 16-dot units.
    r->m_dSpeed = JumpSpeedForDots(height * 16.0);
  }

  const int frames = r->m_nDuration;
  const int n = StageSubSteps();
  if (held && !m_bJumpKeyLock) {
    ++m_nJumpHold;
    const bool rising = !m_bRising || m_bOnChara;
    // After `frames` sub-steps held, the rise is marked as ended and no new jump may start until
    // the key is released.
    if (m_nJumpHold >= frames && rising && m_bJumpReady && !m_bJumpBlocked && (m_dVY < 0 || m_bOnChara)) {
      m_bRising = 1;  // full height: the rise ends
      m_bJumpReady = 0;
    } else if (m_nJumpHold <= n && !m_bFalling && rising && m_bJumpReady && !m_bJumpBlocked && !m_bKnockedBack &&
               !r->m_bFirst) {
      m_bJumping = 1;
      if (!m_bOnChara) {
        m_dVY = r->m_dSpeed;
        r->m_bFirst = 1;
        if (cmd) PlayCmdSound(*this, *cmd);
      } else if (scene.m_nSubStepIndex == n) {
        m_bOnChara = 0;
        m_dVY = r->m_dSpeed * kOffCharaJumpFactor;
        r->m_bFirst = 1;
        if (cmd) PlayCmdSound(*this, *cmd);
      }
    }
  } else {
    // Releasing between the first sub-step and full height cuts the rise short.
    if (m_nJumpHold > 0 && m_nJumpHold < frames && !m_bRising && !m_bJumpBlocked && !m_bJumpKeyLock &&
        !m_bKnockedBack) {
      if (!m_bOnChara && m_dVY < 0) m_dVY *= kJumpCutFactor;
      m_bRising = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bJumpBlocked = 0;
  }

  if (IsOnGround() && m_dVY >= 0) {
    auto resetWords = [this] {
      m_nJumpHold = 0;
      m_bJumpReady = 1;
      m_bJumpBlocked = 0;
      m_bKnockedBack = 0;
    };
    // Returning without setting m_bJumpHandled lets Update reset the jump state as well. Clearing
    // m_bFirst lets the next call start a new jump.
    if (!hasKeys) {
      resetWords();
      r->m_bFirst = 0;
      return;
    }
    if (!held) {
      resetWords();
      r->m_nFramesLeft = 0;
    }
  }
  m_bJumpHandled = 1;
}

void cHero::DrawOverlays(DDSURFACEDATA* t) {
  // Only with 8-bit colour and palette cycling off do the colours stay fixed.
  const bool frozen = g_nBpp == 8 && !g_SystemData.m_bPaletteCycle;
  for (HITOVERLAY& o : m_vecOverlay) {
    if (o.nMode != 1 && o.nMode != 2) continue;
    int x = m_rcScreen.left + m_nImgOffX;
    int y = m_rcScreen.top + m_nImgOffY;
    // Kind 0, the block box, has no offset of its own and sits at the image offset.
    const HITRECT* r = o.nKind == 1 ? &m_HitChara : o.nKind == 2 ? &m_HitItem : o.nKind == 3 ? &m_HitShot : nullptr;
    if (r) {
      x += r->nOffX;
      y += r->nOffY;
    }
    const DWORD colour = o.nColor + (frozen ? 0 : o.nCounter / 8);
    if (o.nMode == 1) DDFrameRect(t, x, y, o.nW, o.nH, 1, colour);
    else DDFillRect(t, x, y, o.nW, o.nH, colour);
    // The counter advances even while the colour is frozen.
    o.nCounter = (o.nCounter + 1) % 32;
  }
}

void cHero::Draw(DDSURFACEDATA* target, int paused) {
  // The overlays are drawn after the sprite so they appear on top of it.
  cCharaBase::Draw(target, paused);
  DrawOverlays(target);
}
