/*
 * Holds the state every chara shares and the steps that set and copy it. Reset clears the spawn
 * words and rebuilds links, switches, variables, the template copy, effect and anime set; a copy
 * takes its fields through CopyFrom but is marked unlinked, so its destructor leaves links alone.
 * Links run both ways: each link or parent pointer has a back reference in its target, so
 * ClearLinks can null what points at this chara and drop its entries in the charas it points at.
 * Sprite sheet surfaces are chosen by SelectSpriteSurfaces and read through the Selected
 * functions.
 */
#include "objects/chara_base.h"

#include <algorithm>

#include "graphics/builtin_tables.h"
#include "records/flow_records.h"
#include "graphics/display.h"
#include "objects/chara.h"
#include "objects/hero.h"
#include "objects/sprite_source.h"
#include "platform/numeric.h"
#include "records/database.h"
#include "records/system_data.h"
#include "services/sound.h"

namespace {

constexpr int kSwitchCount = 27;
constexpr int kLinkSlots = 4;
// The parent's back-reference slot, one past the link slots 0..3, so ClearLinks can tell the two
// apart.
constexpr int kParentSlot = 4;
constexpr int kVarCount = 9;

// A pair is added only once, so linking again leaves no extra entry.
void AddBackRef(cCharaBase* target, cCharaBase* from, int slot) {
  const LINKPAIR pair{from, slot};
  if (std::find(target->m_vecBackRef.begin(), target->m_vecBackRef.end(), pair) == target->m_vecBackRef.end())
    target->m_vecBackRef.push_back(pair);
}

void RemoveBackRef(cCharaBase* target, cCharaBase* from, int slot) {
  std::erase(target->m_vecBackRef, LINKPAIR{from, slot});
}

// The four words that keep a command moving.
void StopMoveWords(cCmdState* state) {
  if (!state) return;
  state->m_dSpeed = 0.0;
  state->m_dVX = 0.0;
  state->m_dVY = 0.0;
  state->m_nFacingReq = 0;
}

DDSURFACEDATA* g_pMarkSD = nullptr;
DDSURFACEDATA* g_pWork1SD = nullptr;
DDSURFACEDATA* g_pWork2SD = nullptr;

}  // namespace

cCharaBase::cCharaBase() = default;

cCharaBase::cCharaBase(const cCharaBase& other) : cGameObject(other) {
  CopyFrom(other);
  // The copy holds the original's link pointers and back references; without the mark its
  // destructor would null links the original still uses.
  m_bUnlinked = 1;
}

cCharaBase::~cCharaBase() {
  if (!m_bUnlinked) ClearLinks();
}

void cCharaBase::Reset(const cCharaData* templ, double homeX, double homeY, int cloneValue, int spare) {
  // Every word a spawn starts over, zero but the wall side (-1, none).
  static_cast<CHARASPAWNSTATE&>(*this) = {};
  m_pFootBlock = nullptr;
  // 1: links
  m_nCloneValue = static_cast<int16_t>(cloneValue);
  m_vecBackRef.clear();
  m_vecShotLink.clear();
  m_vecLink.assign(kLinkSlots, nullptr);
  m_pParent = nullptr;
  // 2: switches, home
  m_vecSwitchLatch.assign(kSwitchCount, 0);
  m_vecSwitchSet.assign(kSwitchCount, 0);
  m_vecSwitchFrame.assign(kSwitchCount, 0);
  m_dHomeX = homeX;
  m_dHomeY = homeY;
  // 3: airborne until the first landing
  m_bFalling = 1;
  // 4: variables
  m_vecVar.assign(kVarCount, 0);
  // 5: the template copy
  if (templ) {
    m_Data = *templ;
    m_nLife = m_Data.m_nMaxHp;
    m_nSP = m_Data.m_nMaxSp;
  }
  // 6
  m_bScrollLock = m_Data.m_bScrollSync;
  // The range is read as a signed byte, so 255 becomes -1 before BlockToHalfBlock.
  m_nSightRadius = BlockToHalfBlock(static_cast<int8_t>(m_Data.m_bySightRange));
  m_dDecel = PercentToFrameStep(m_Data.m_sStopEase);
  // 7: the default chara effect
  m_EffectState = cCharaEffectState{};
  if (m_Data.m_sStartEffect != 0)
    m_EffectState.Start(m_Data.m_sStartEffect, m_Data.m_cStartEffectDir, m_Data.m_byStartEffectMode);
  // 8
  m_lstCooldown.clear();
  m_lstAnime.clear();
  SetAnimeSet(m_Data.m_sAnimeSet, 1);
}

void cCharaBase::CopyFrom(const cCharaBase& s) {
  if (&s == this) return;
  CopyFields(s);
  static_cast<CHARASPAWNSTATE&>(*this) = s;
  static_cast<CHARAKEPTSTATE&>(*this) = s;
  m_vecLink = s.m_vecLink;
  m_pParent = s.m_pParent;
  m_vecBackRef = s.m_vecBackRef;
  m_vecShotLink = s.m_vecShotLink;
  m_Data = s.m_Data;
  AssignFlowStates(s.m_vecFlowState);
  m_vecSwitchLatch = s.m_vecSwitchLatch;
  m_vecSwitchSet = s.m_vecSwitchSet;
  m_vecSwitchFrame = s.m_vecSwitchFrame;
  m_pFootBlock = s.m_pFootBlock;
  m_vecVar = s.m_vecVar;
  m_lstCooldown = s.m_lstCooldown;
  m_lstAnime = s.m_lstAnime;
  m_EffectState = s.m_EffectState;
}

void cCharaBase::SetParentLink(cCharaBase* parent) {
  // Fewer than four slots are padded first. Slot 0 always links the first hero, if there is one.
  if (m_vecLink.size() < kLinkSlots) m_vecLink.resize(kLinkSlots, nullptr);
  cCharaBase* hero = Player.empty() ? nullptr : &Player[0];
  m_vecLink[0] = hero;
  if (hero) AddBackRef(hero, this, 0);
  m_pParent = parent;
  if (parent) AddBackRef(parent, this, kParentSlot);
}

void cCharaBase::ClearLinks() {
  // Each back reference names a chara that points here: its slot 0..3 in that chara's links, or
  // its parent, is nulled.
  for (const LINKPAIR& ref : m_vecBackRef) {
    cCharaBase* other = ref.pChara;
    if (!other) continue;
    if (ref.nSlot >= 0 && ref.nSlot < kLinkSlots && static_cast<size_t>(ref.nSlot) < other->m_vecLink.size())
      other->m_vecLink[static_cast<size_t>(ref.nSlot)] = nullptr;
    else if (ref.nSlot == kParentSlot)
      other->m_pParent = nullptr;
  }
  m_vecBackRef.clear();
  // Then each outgoing link and the parent drop this chara's back reference from their targets, so
  // neither side keeps a pointer to the other.
  for (size_t i = 0; i < m_vecLink.size() && i < kLinkSlots; ++i) {
    if (!m_vecLink[i]) continue;
    RemoveBackRef(m_vecLink[i], this, static_cast<int>(i));
    m_vecLink[i] = nullptr;
  }
  if (m_pParent) {
    RemoveBackRef(m_pParent, this, kParentSlot);
    m_pParent = nullptr;
  }
  // The shots that aim at or were fired by this chara forget it.
  ClearShotLinks();
}

void cCharaBase::SetAnimeSet(int16_t id, int force) {
  if (!force && id == m_Data.m_sAnimeSet) return;
  m_Data.m_sAnimeSet = id;
  m_Anime.Clear();
  const cCheckedVector<cAnimeSetData>& sets = g_Database.m_vecAnimeSet;
  // Negative ids read as 0x8000 and up: -1 becomes 65535 and, like an index past the end, is
  // reported and replaced by 0.
  int index = static_cast<uint16_t>(id);
  if ((index & 0x8000) || index >= sets.Size()) {
    ReportBadVectorIndex(id, sets.Size(), static_cast<int>(sizeof(cAnimeSetData)));
    index = 0;
  }
  if (sets.empty()) return;
  const cAnimeSetData& set = sets[static_cast<size_t>(index)];
  std::vector<std::vector<int>> steps;
  steps.reserve(set.m_vecAnime.size());
  for (const cAnimeData& anime : set.m_vecAnime) {
    std::vector<int> s;
    s.reserve(anime.m_vecFrame.size() * 3 + 3);
    // Each frame becomes the triple graphic, time steps, 1, and each list ends with -2, 0, 1;
    // Create gets a null-ended array of pointers into `steps`, which lives only until this method
    // returns.
    for (const cAnimeFrameData& f : anime.m_vecFrame) {
      s.push_back(f.m_nGraphic);
      s.push_back(FrameTimeSteps(f.m_nTime));
      s.push_back(1);
    }
    s.insert(s.end(), {-2, 0, 1});
    steps.push_back(std::move(s));
  }
  std::vector<const int*> lists;
  for (const std::vector<int>& s : steps) lists.push_back(s.data());
  lists.push_back(nullptr);
  m_Anime.Create(lists.data());
}

int cCharaBase::GetGraphicOffset() const {
  const cCheckedVector<cAnimeSetData>& sets = g_Database.m_vecAnimeSet;
  if (sets.empty()) return 0;
  const cAnimeSetData& set = sets.At(m_Data.m_sAnimeSet);
  // The offsets are the file's words: their sum is counted wide.
  long long offset = 0;
  if (m_Data.m_byFlight != 0) offset += set.m_nFlightOffset;
  if (m_Data.m_bBlockChara) offset += set.m_nBlockCharaOffset;
  if (m_Data.m_byInvincible != 0) offset += set.m_nInvincibleOffset;
  return plat::ClampToInt(offset);
}

void cCharaBase::SetHitBoxCentred(int footAligned, int width, int height) {
  HITRECT& r = m_HitChara;
  // Image offsets and hit sizes are the stage file's words: counted wide.
  r.nBaseOffX = r.nOffX = plat::PixelOffsetWithinReach(16LL - m_nImgOffX - width / 2);
  // Centred: imgOffX = 0, width 20 gives 16 - 0 - 10 = 6; on the foot, height 20 and offset 0 give
  // 32 - 0 - 20 = 12.
  r.nBaseOffY = r.nOffY = plat::PixelOffsetWithinReach(footAligned ? 32LL - m_nImgOffY - height
                                                                   : 16LL - m_nImgOffY - height / 2);
  r.nBaseW = r.nW = width;
  r.nBaseH = r.nH = height;
}

void cCharaBase::AdjustYForScale(int newFactor, int oldFactor) {
  if (newFactor == oldFactor) return;
  const int d = newFactor - oldFactor;
  // The chara rises by the change of factor times the base height, or under the newer rule times
  // the base image height less its offset: d = 1, height 32, offset 4 moves it up 28.
  if (g_SystemData.m_bCompat261)
    m_dY -= static_cast<double>(d) * m_nBaseH;
  else
    m_dY = m_dY - static_cast<double>(d) * m_nBaseImgH + static_cast<double>(d) * m_nBaseImgOffY;
  OnMovedY();
}

void cCharaBase::SetCenterX(int x) {
  // The centre comes from the screen rectangle: left 100, width 32 gives 116, so x = 120 moves the
  // chara 4 right.
  const int c = m_rcScreen.left + m_nImgW / 2;
  m_dX += x - c;
  OnMovedX();
}

void cCharaBase::SetCenterY(int y) {
  const int c = m_rcScreen.top + m_nImgH / 2;
  m_dY += y - c;
  OnMovedY();
}

void cCharaBase::SetCenter(int x, int y) {
  SetCenterX(x);
  SetCenterY(y);
}

void cCharaBase::SetCenterStopMove(int x, int y, cCmdState* state) {
  SetCenter(x, y);
  // The command's speed, velocity and facing request are zeroed too; a null state is allowed.
  StopMoveWords(state);
}

void cCharaBase::SetCenterXStopMove(int x, cCmdState* state) {
  SetCenterX(x);
  StopMoveWords(state);
}

void cCharaBase::SetCenterYStopMove(int y, cCmdState* state) {
  SetCenterY(y);
  StopMoveWords(state);
}

void SelectSpriteSurfaces() {
  const bool first = UseFirstSheetSet();
  g_pMarkSD = MarkSheetSurface();
  g_pWork1SD = &g_SD[first ? 67 : 68];
  g_pWork2SD = &g_SD[g_bD3D ? 70 : 68];
}

DDSURFACEDATA* SelectedMarkSurface() { return g_pMarkSD; }
DDSURFACEDATA* SelectedWorkSurface1() { return g_pWork1SD; }
DDSURFACEDATA* SelectedWorkSurface2() { return g_pWork2SD; }

int PickSheetSurface(int entry, int second) {
  // With Direct3D, a negative entry or one whose second copy would pass the built-in count, the
  // entry stays. Otherwise second = 0 takes the second copy only when the entry has no surface,
  // and second = 1 only when the copy has one.
  if (g_bD3D || entry < 0 || entry + kSheetCharaSecond >= kBuiltInSurfaceCount) return entry;
  auto has = [](int e) { return g_SD[e].lpDD != nullptr || g_SD[e].lpDT != nullptr; };
  if (second == 0 && !has(entry)) return entry + kSheetCharaSecond;
  if (second == 1 && has(entry + kSheetCharaSecond)) return entry + kSheetCharaSecond;
  return entry;
}

void PlayCmdSound(const cCharaBase& chara, const cFlowCmd& cmd) {
  if (cmd.m_sSound == 0) return;
  // Sounds marked on-screen play only while the chara is on screen; sound 0 plays nothing.
  if (cmd.m_bSoundOnScreen && !chara.m_bOnScreen) return;
  PlayDbSE(cmd.m_sSound);
}

void HITRECT::PlaceX(double x) {
  // Position truncated, plus the offset; the right edge is inclusive: x = 10.7, offset 6, width 20
  // gives 16..35.
  dLeft = static_cast<double>(plat::TruncToInt(x)) + nOffX;
  dRight = dLeft + nW - 1;
}

void HITRECT::PlaceY(double y) {
  dTop = static_cast<double>(plat::TruncToInt(y)) + nOffY;
  dBottom = dTop + nH - 1;
}
