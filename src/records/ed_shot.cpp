/*
 * Fire-pattern settings serialize through a version-tagged field table, get their non-zero
 * defaults in the constructor, and are upgraded and then validated on load. They are validated
 * again before save. Validate checks the hit effect against the current size of g_Database's
 * Effect list, so its outcome depends on what that list holds when it runs. Offsets per clone are
 * computed with optional mirroring. Two tables give the labels, ranges and defaults of each
 * formation's and trajectory's three own parameters.
 */
#include "records/ed_shot.h"

#include <utility>

#include "records/database.h"

namespace {
// The ride-scroll field is tagged at 211 but recomputed below 212, so a version 211 file reads a
// stored value that Upgrade then replaces.
constexpr uint32_t kMirrorAngleVersion = 158;
constexpr uint32_t kSummonFlagBVersion = 197;
constexpr uint32_t kRideScrollVersion = 211;
constexpr uint32_t kRideScrollKeptVersion = 212;
constexpr uint32_t kAccelVersion = 213;
constexpr uint32_t kPierce2Version = 636;
constexpr uint32_t kCentreVersion = 671;
constexpr uint32_t kCreditVersion = 762;
constexpr uint32_t kSlotsVersion = 767;

constinit const RecordField kEdShotFields[] = {
    T4_FIELD(cEdShot, m_byShots),
    T4_FIELD(cEdShot, m_byFormation),
    T4_FIELD(cEdShot, m_anFormation),
    T4_FIELD(cEdShot, m_byCentre).From(kCentreVersion),
    T4_FIELD(cEdShot, m_byDirection),
    T4_FIELD(cEdShot, m_bAim),
    T4_FIELD(cEdShot, m_byAimSlot).From(kSlotsVersion),
    T4_FIELD(cEdShot, m_nAngle),
    T4_FIELD(cEdShot, m_nAnglePerClone),
    T4_FIELD(cEdShot, m_bMirrorAngle).From(kMirrorAngleVersion),
    T4_FIELD(cEdShot, m_nSpread),
    T4_FIELD(cEdShot, m_bTurnLine),
    T4_FIELD(cEdShot, m_byClones),
    T4_FIELD(cEdShot, m_nOffsetX),
    T4_FIELD(cEdShot, m_nOffsetXPerClone),
    T4_FIELD(cEdShot, m_nOffsetY),
    T4_FIELD(cEdShot, m_nOffsetYPerClone),
    T4_FIELD(cEdShot, m_bMirrorX),
    T4_FIELD(cEdShot, m_bMirrorY),
    T4_FIELD(cEdShot, m_nGraphic),
    T4_FIELD(cEdShot, m_byLayer),
    T4_FIELD(cEdShot, m_bInvisible),
    T4_FIELD(cEdShot, m_bFactionOfUser),
    T4_FIELD(cEdShot, m_byFaction),
    T4_FIELD(cEdShot, m_byExtra2),
    T4_FIELD(cEdShot, m_byScale),
    T4_FIELD(cEdShot, m_byExtra3),
    T4_FIELD(cEdShot, m_byTrajectory),
    T4_FIELD(cEdShot, m_anTrajectory),
    T4_FIELD(cEdShot, m_byTargetSlot).From(kSlotsVersion),
    T4_FIELD(cEdShot, m_bRideScroll).From(kRideScrollVersion),
    T4_FIELD(cEdShot, m_nSpeed),
    T4_FIELD(cEdShot, m_nSpeedPerClone),
    T4_FIELD(cEdShot, m_bAccel).From(kAccelVersion),
    T4_FIELD(cEdShot, m_nAccel).From(kAccelVersion),
    T4_FIELD(cEdShot, m_nAccelPerClone).From(kAccelVersion),
    T4_FIELD(cEdShot, m_nRange),
    T4_FIELD(cEdShot, m_bRange),
    T4_FIELD(cEdShot, m_nRangePerClone),
    T4_FIELD(cEdShot, m_bStopAtRange),
    T4_FIELD(cEdShot, m_bExistTime),
    T4_FIELD(cEdShot, m_nExistTime),
    T4_FIELD(cEdShot, m_nExistTimePerClone),
    T4_FIELD(cEdShot, m_byBlockPass),
    T4_FIELD(cEdShot, m_bPierce),
    T4_FIELD(cEdShot, m_bPierce2).From(kPierce2Version),
    T4_FIELD(cEdShot, m_bCancelShots),
    T4_FIELD(cEdShot, m_byCancelPower),
    T4_FIELD(cEdShot, m_nAttack),
    T4_FIELD(cEdShot, m_nExtra4),
    T4_FIELD(cEdShot, m_byImpact),
    T4_FIELD(cEdShot, m_nHitEffect),
    T4_FIELD(cEdShot, m_byHitItemSource),
    T4_FIELD(cEdShot, m_nHitItem),
    T4_FIELD(cEdShot, m_byBlockSummonMode),
    T4_FIELD(cEdShot, m_bySummonFlagA),
    T4_FIELD(cEdShot, m_bySummonFlagB).From(kSummonFlagBVersion),
    T4_FIELD(cEdShot, m_byPalette),
    T4_FIELD(cEdShot, m_nTemplate),
    T4_FIELD(cEdShot, m_byFactionSource),
    T4_FIELD(cEdShot, m_bNoScore),
    T4_FIELD(cEdShot, m_bFaceOpposite),
    T4_FIELD(cEdShot, m_bCreditShooter).From(kCreditVersion),
    T4_FIELD(cEdShot, m_byCreditValue).From(kCreditVersion),
};

// Trajectories 4..7 are exactly the rows of g_TrajectorySchema that start with the homing start
// and end parameters.
bool IsHomingTrajectory(int t) { return t >= 4 && t <= 7; }
}  // namespace

// After Clear, mirror angle, mirror x and the user's faction are on, and the scale is 1.
cEdShot::cEdShot() {
  Clear();
  m_bMirrorAngle = 1;
  m_bMirrorX = 1;
  m_bFactionOfUser = 1;
  m_byScale = 1;
}

RecordFieldTable cEdShot::FieldTable() const { return kEdShotFields; }

// Validate comes after Upgrade so values carried over from older layouts are also brought into
// range; its returned value is not used here.
bool cEdShot::Load(cRecordReader& in) {
  if (!cRecord::Load(in)) return false;
  Upgrade(in.Version());
  Validate();
  return true;
}

// Validating first means the written record has a scale of at least 1 and a hit effect within the
// Effect list as it is at save time.
void cEdShot::Save(cRecordWriter& out) {
  Validate();
  cRecord::Save(out);
}

// Older files get their new switches from the closest old behaviour: the second summon flag copies
// the first, and the second pierce copies the first.
void cEdShot::Upgrade(uint32_t v) {
  if (v >= kRecordDataVersion) return;
  if (v < kMirrorAngleVersion) m_bMirrorAngle = 0;
  if (v < kSummonFlagBVersion) m_bySummonFlagB = m_bySummonFlagA;
  // Until 212 the homing shots always rode the scroll and no other shot did.
  if (v < kRideScrollKeptVersion) m_bRideScroll = IsHomingTrajectory(m_byTrajectory) ? 1 : 0;
  if (v < kAccelVersion) {
    m_bAccel = 0;
    m_nAccel = 0;
    m_nAccelPerClone = 0;
  }
  if (v < kPierce2Version) m_bPierce2 = m_bPierce;
  if (v < kCentreVersion) m_byCentre = 0;
}

int cEdShot::Validate() {
  const int oldEffect = m_nHitEffect;
  // The scale is read as a signed byte, so 200 (-56) and 0 become 1 while 127 stays.
  if (static_cast<int8_t>(m_byScale) <= 0) m_byScale = 1;
  // With 12 Effect entries, 12 or -1 becomes 0; 11 is kept.
  if (m_nHitEffect < 0 || m_nHitEffect >= g_Database.m_vecEffect.Size()) m_nHitEffect = 0;
  // The value before correction is returned, so a caller can tell what was replaced.
  return oldEffect;
}

// Clone 2, 8 per clone and base 4 give 20; facing right with m_bMirrorX set gives -20.
int cEdShot::GetOffsetX(int cloneValue, bool facingRight) const {
  int x = cloneValue * m_nOffsetXPerClone + m_nOffsetX;
  return (facingRight && m_bMirrorX) ? -x : x;
}

// The same rule for y, but m_bMirrorY defaults to off, so y is mirrored only when that switch is
// set.
int cEdShot::GetOffsetY(int cloneValue, bool facingRight) const {
  int y = cloneValue * m_nOffsetYPerClone + m_nOffsetY;
  return (facingRight && m_bMirrorY) ? -y : y;
}

int CreateEdShot(cPartHolder<cEdShot>& holder) {
  holder.reset(std::make_unique<cEdShot>());
  return 1;
}

namespace {
// kNone has an empty label and range 0..0 and marks an unused slot. The shared entries reuse one
// definition across rows; kHomingEnd alone defaults to the top of its range, 999.
constexpr PARAMDEF kNone = {"", 0, 0, 0};
constexpr PARAMDEF kGap = {"間隔(hbl)", 0, 40, 0};
constexpr PARAMDEF kCourse = {"軌道変更(hbl)", 0, 40, 0};
constexpr PARAMDEF kHomingStart = {"誘導開始(hbl)", 0, 40, 0};
constexpr PARAMDEF kHomingEnd = {"誘導終了(hbl)", 0, 999, 999};
constexpr PARAMDEF kTargetFaction = {"対象勢力", 0, 7, 0};
}  // namespace

// Rows follow formation numbers 0..5: row 4 has no own parameters, and row 3 uses all three.
const PARAMDEF g_FormationSchema[kFormationCount][3] = {
    {kGap, kNone, kNone},
    {kGap, kNone, kNone},
    {{"角度", 0, 180, 30}, kNone, kNone},
    {kGap, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}},
    {kNone, kNone, kNone},
    {{"距離(hbl)", 0, 40, 6}, kNone, kNone},
};

// Rows follow trajectory numbers 0..9: rows 4..7 share homing start and end, rows 5 and 7 add the
// target faction, and row 8 has three own parameters.
const PARAMDEF g_TrajectorySchema[kTrajectoryCount][3] = {
    {kNone, kNone, kNone},
    {kCourse, kNone, kNone},
    {kCourse, kTargetFaction, kNone},
    {kCourse, kNone, kNone},
    {kHomingStart, kHomingEnd, kNone},
    {kHomingStart, kHomingEnd, kTargetFaction},
    {kHomingStart, kHomingEnd, kNone},
    {kHomingStart, kHomingEnd, kTargetFaction},
    {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}},
    {kCourse, kNone, kNone},
};
