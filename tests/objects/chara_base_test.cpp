// The chara base: the per-spawn reset, links and their clearing, copies
// that never touch others' links, the animation set and the centring.
#include "objects/chara_base.h"

#include <gtest/gtest.h>

#include <iterator>
#include <type_traits>

#include "objects/hero.h"
#include "objects/stage_fixture.h"
#include "records/database.h"
#include "records/system_data.h"
#include "stage/block_cell.h"
#include "writers/stage_writer.h"
#include "support/temp_folder.h"

namespace {

// Each test runs against global tables, so SetUp saves the anime sets, the forward effect table
// and the system data before replacing them, and TearDown puts them back. The player list is
// refilled with one hero because SetParentLink binds Player[0] into link slot 0.
class CharaBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSets_ = g_Database.m_vecAnimeSet;
    savedEffects_ = g_CharaEffectStates.forward;
    savedSystem_ = g_SystemData;
    // Two anime sets: the default one (four one-frame animations) and one
    // of two animations with two and three frames.
    g_Database.m_vecAnimeSet.assign(2, cAnimeSetData());
    // Set 1 holds the only non-default animations: animation 0 has two frames, animation 1 three,
    // and its first frame shows graphic 7 for a time of 2, which the anime-set test steps through.
    cAnimeSetData& set = g_Database.m_vecAnimeSet[1];
    set.m_vecAnime.assign(2, cAnimeData());
    set.m_vecAnime[0].m_vecFrame.assign(2, cAnimeFrameData());
    set.m_vecAnime[1].m_vecFrame.assign(3, cAnimeFrameData());
    set.m_vecAnime[1].m_vecFrame[0].m_nGraphic = 7;
    set.m_vecAnime[1].m_vecFrame[0].m_nTime = 2;
    // Four default effect entries cover the start-effect ids 0 and 2 that the reset test spawns
    // with.
    g_CharaEffectStates.forward.assign(4, cCharaEffectParams());
    Player.clear();
    Player.resize(1);
  }
  void TearDown() override {
    Player.clear();
    g_Database.m_vecAnimeSet = savedSets_;
    g_CharaEffectStates.forward = savedEffects_;
    g_SystemData = savedSystem_;
  }
  // The decel expectation in the reset test assumes the N = 2 sub steps this stage gives, the
  // count the damage tests assert for the same fixture arguments.
  t4test::StageFixture stage_{40, 20, 2, 1.0};
  cCheckedVector<cAnimeSetData> savedSets_;
  cCheckedVector<cCharaEffectParams> savedEffects_;
  cSystemData savedSystem_;
};

// Every value is distinct and non-zero so the reset test can see each one reach its run-time
// field: max HP 30 becomes life, max SP 5 becomes SP, sight range 3 becomes a radius of 48, stop
// ease 50 becomes the decel, and anime set 1 picks the two-animation set.
cCharaData Template(int control) {
  cCharaData t;
  t.m_byControl = static_cast<BYTE>(control);
  t.m_nMaxHp = 30;
  t.m_nMaxSp = 5;
  t.m_bScrollSync = 1;
  t.m_bySightRange = 3;
  t.m_sStopEase = 50;
  t.m_sAnimeSet = 1;
  return t;
}

TEST_F(CharaBaseTest, ResetStartsEveryStateAfreshFromTheTemplate) {
  // The hero and a computer chara of a stage file written and read back.
  t4test::TempFolder dir;
  cStageData written = MakeTestStage();
  PlaceHero(written, 1, 13);
  PlaceChara(written, 5, 13);
  // The stage writer places charas with its own values, so the template's values are copied over
  // before writing; the file round trip then supplies the records Reset reads.
  for (cCharaData& t : written.m_vecChara) {
    const cCharaData look = Template(t.m_byControl);
    t.m_nMaxHp = look.m_nMaxHp;
    t.m_nMaxSp = look.m_nMaxSp;
    t.m_bScrollSync = look.m_bScrollSync;
    t.m_bySightRange = look.m_bySightRange;
    t.m_sStopEase = look.m_sStopEase;
    t.m_sAnimeSet = look.m_sAnimeSet;
  }
  const std::string path = dir / "reset.stg4_001";
  ASSERT_TRUE(WriteStage(path, written));
  cStageData stage;
  ASSERT_TRUE(stage.LoadFromFile(path.c_str()));
  // Only the hero and the one placed chara are expected back from the file.
  ASSERT_EQ(stage.m_vecChara.Size(), 2);
  for (const cCharaData& placed : stage.m_vecChara) {
    const int control = placed.m_byControl;
    for (int effect : {0, 2}) {
      cCharaData t = placed;
      t.m_sStartEffect = static_cast<int16_t>(effect);
      t.m_cStartEffectDir = 0;
      t.m_byStartEffectMode = 1;
      cCharaBase c;
      // Leftovers of an earlier life.
      c.m_dForcedVX = 3;
      c.m_bDead = 1;
      c.m_nInvincible = 9;
      c.LRUD.l = 1;
      c.m_lstAnime.emplace_back();
      c.m_vecVar.assign(3, 5);
      // The arguments are the template, the home position, the clone value and a final 0; the home
      // position and clone value are checked as passed in.
      c.Reset(&t, 100.5, 200.25, -2, 0);
      EXPECT_EQ(c.m_nCloneValue, -2);
      EXPECT_EQ(c.m_vecLink, std::vector<cCharaBase*>(4, nullptr));
      EXPECT_EQ(c.m_vecSwitchLatch.size(), 27u);
      EXPECT_EQ(c.m_vecSwitchSet.size(), 27u);
      EXPECT_EQ(c.m_vecSwitchFrame.size(), 27u);
      EXPECT_EQ(c.m_dHomeX, 100.5);
      EXPECT_EQ(c.m_dHomeY, 200.25);
      EXPECT_EQ(c.m_dForcedVX, 0);
      EXPECT_EQ(c.m_bDead, 0);
      EXPECT_EQ(c.LRUD.l, 0);
      EXPECT_EQ(c.m_nWallSide, -1);
      EXPECT_EQ(c.m_bFalling, 1);
      // Three fives become nine zeros, so Reset resizes the variables rather than keeping the old
      // vector.
      EXPECT_EQ(c.m_vecVar, std::vector<int>(9, 0));
      EXPECT_EQ(c.m_nLife, 30);
      EXPECT_EQ(c.m_nSP, 5);
      EXPECT_EQ(c.m_bScrollLock, 1);
      // The sight range counts 16-pixel cells, so 3 gives 48.
      EXPECT_EQ(c.m_nSightRadius, 3 * 16);
      // Stop ease 50 scaled by 0.01 and divided by 4 gives 0.125.
      EXPECT_DOUBLE_EQ(c.m_dDecel, 50 * 0.01 / 4);  // N = 2
      EXPECT_EQ(c.m_EffectState.m_nId, effect);
      EXPECT_EQ(c.m_nInvincible, 0);
      EXPECT_TRUE(c.m_lstAnime.empty());
      // Two patterns because the template names anime set 1.
      EXPECT_EQ(c.m_Anime.PatternCount(), 2);
      EXPECT_EQ(c.m_Anime.GetValue(), 0);
      EXPECT_EQ(c.m_Data.m_byControl, control);
      EXPECT_TRUE(c.m_vecFlowState.empty());  // the flows come after the reset
    }
  }
}

TEST_F(CharaBaseTest, AnimeSetsKeepOrRebuildAndABadIdFallsBackToTheFirst) {
  cCharaData t = Template(1);
  cCharaBase c;
  c.Reset(&t, 0, 0, 0, 0);
  // Pattern 1 stepped once, so a rebuild would be visible as a changed pattern or step.
  c.m_Anime.SetPattern(1, 1);
  c.m_Anime.Step();
  const int step = c.m_Anime.GetStep();
  c.SetAnimeSet(1, 0);  // same set, not forced: the running animation stays
  EXPECT_EQ(c.m_Anime.GetPattern(), 1);
  EXPECT_EQ(c.m_Anime.GetStep(), step);
  c.SetAnimeSet(1, 1);  // forced: rebuilt from the start
  EXPECT_EQ(c.m_Anime.GetPattern(), 0);
  EXPECT_EQ(c.m_Anime.GetStep(), 0);
  // Frame time 2 tenths lasts 12 frames; then the next frame.
  c.m_Anime.SetPattern(1, 1);
  EXPECT_EQ(c.m_Anime.GetValue(), 7);
  // After twelve steps the three-frame animation has moved to its second frame, step 1.
  for (int i = 0; i < 12; ++i) c.m_Anime.Step();
  EXPECT_EQ(c.m_Anime.GetStep(), 1);
  // Id 5 lies past the two sets and -1 below them; the record keeps the bad id as given while the
  // animation is built from entry 0.
  for (int16_t bad : {int16_t(5), int16_t(-1)}) {
    c.SetAnimeSet(bad, 0);
    EXPECT_EQ(c.m_Data.m_sAnimeSet, bad);
    EXPECT_EQ(c.m_Anime.PatternCount(), 4) << bad;  // entry 0's four animations
  }
}

TEST_F(CharaBaseTest, ParentLinksAreRegisteredOnceAndClearedBothWays) {
  cCharaBase parent, child, target;
  cCharaData t = Template(1);
  for (cCharaBase* c : {&parent, &child, &target}) c->Reset(&t, 0, 0, 0, 0);
  cHero& hero = Player[0];
  child.SetParentLink(&parent);
  // The second call must not add duplicate back references; each list below holds exactly one
  // entry.
  child.SetParentLink(&parent);
  EXPECT_EQ(child.m_vecLink[0], &hero);
  EXPECT_EQ(child.m_pParent, &parent);
  // Slot 4 lies past the four link slots 0 to 3, so this back reference stands for the parent
  // pointer rather than a link slot; the hero's entry names slot 0.
  EXPECT_EQ(parent.m_vecBackRef, (std::vector<LINKPAIR>{{&child, 4}}));
  EXPECT_EQ(hero.m_vecBackRef, (std::vector<LINKPAIR>{{&child, 0}}));
  // A second link to the child from another chara.
  target.m_vecLink[2] = &child;
  child.m_vecBackRef.push_back({&target, 2});

  // ClearLinks works both ways: it nulls the slots of others that point at the child (through its
  // back references) and drops the child's own parent and hero links from their owners' lists.
  child.ClearLinks();
  EXPECT_EQ(target.m_vecLink[2], nullptr);
  EXPECT_TRUE(parent.m_vecBackRef.empty());
  EXPECT_TRUE(hero.m_vecBackRef.empty());
  EXPECT_EQ(child.m_pParent, nullptr);
  EXPECT_EQ(child.m_vecLink[0], nullptr);
}

TEST_F(CharaBaseTest, ACopyLeavesTheOriginalsLinksIntactAndADestroyedCharaLeavesNoneDangling) {
  cCharaData t = Template(1);
  cCharaBase parent;
  parent.Reset(&t, 0, 0, 0, 0);
  {
    cCharaBase child;
    child.Reset(&t, 0, 0, 0, 0);
    child.SetParentLink(&parent);
    {
      // The copy holds the same parent pointer but is marked unlinked, so destroying it must leave
      // the child's registrations with the parent and the hero untouched, as checked once it goes
      // out of scope.
      cCharaBase copy(child);  // a trial copy
      EXPECT_EQ(copy.m_pParent, &parent);
      EXPECT_EQ(copy.m_bUnlinked, 1);
    }
    EXPECT_EQ(child.m_pParent, &parent);
    EXPECT_EQ(parent.m_vecBackRef.size(), 1u);
    EXPECT_EQ(Player[0].m_vecBackRef.size(), 1u);
  }
  // The child went: nobody points at it any more.
  EXPECT_TRUE(parent.m_vecBackRef.empty());
  EXPECT_TRUE(Player[0].m_vecBackRef.empty());
  // And a chara that goes clears the slots that pointed at it.
  cCharaBase watcher;
  watcher.Reset(&t, 0, 0, 0, 0);
  {
    // The prey's destructor follows its back reference to null the watcher's slot 1.
    cCharaBase prey;
    prey.Reset(&t, 0, 0, 0, 0);
    watcher.m_vecLink[1] = &prey;
    prey.m_vecBackRef.push_back({&watcher, 1});
  }
  EXPECT_EQ(watcher.m_vecLink[1], nullptr);
}

TEST_F(CharaBaseTest, CentringMovesTheImageCentreAndStopsTheMove) {
  cCharaBase c;
  c.m_nImgW = 32;
  c.m_nImgH = 48;
  c.m_rcScreen = RECT{100, 50, 131, 97};
  c.m_dX = 500.5;
  c.m_dY = 300.25;
  cCmdState s;
  s.m_dVX = 2;
  s.m_dVY = -1;
  s.m_dSpeed = 3;
  s.m_nFacingReq = 2;
  s.m_nFramesLeft = 9;
  c.SetCenterStopMove(200, 90, &s);
  // The image centre is the screen rectangle's corner plus half the image: 100 + 16 = 116 and 50 +
  // 24 = 74, so the chara moves by 200 - 116 = 84 and 90 - 74 = 16.
  EXPECT_EQ(c.m_dX, 500.5 + (200 - 116));
  EXPECT_EQ(c.m_dY, 300.25 + (90 - 74));
  EXPECT_EQ(s.m_dVX, 0);
  EXPECT_EQ(s.m_dVY, 0);
  EXPECT_EQ(s.m_dSpeed, 0);
  EXPECT_EQ(s.m_nFacingReq, 0);
  EXPECT_EQ(s.m_nFramesLeft, 9);  // the command itself goes on
}

TEST_F(CharaBaseTest, HitBoxesScaleAnchorsAndGraphicOffsets) {
  cCharaBase c;
  c.m_nImgOffX = 4;
  c.m_nImgOffY = 2;
  c.SetHitBoxCentred(1, 20, 24);
  // The expected offsets are half the image width (16) minus the graphic offset 4 minus half the
  // box width 10, giving 2; with anchor 1 the box sits on the bottom, 32 - 2 - 24 = 6.
  EXPECT_EQ(c.m_HitChara.nOffX, 16 - 4 - 10);
  EXPECT_EQ(c.m_HitChara.nOffY, 32 - 2 - 24);
  c.SetHitBoxCentred(0, 20, 24);
  // Anchor 0 centres the box vertically: 16 - 2 - 12 = 2.
  EXPECT_EQ(c.m_HitChara.nOffY, 16 - 2 - 12);
  EXPECT_EQ(c.m_HitChara.nBaseW, 20);

  c.m_nBaseH = 28;
  c.m_nBaseImgH = 32;
  c.m_nBaseImgOffY = 4;
  c.m_dY = 400;
  g_SystemData.m_bCompat261 = 0;
  // Going from scale 1 to 3 moves the chara up by two image heights and down by two image offsets:
  // 400 - 64 + 8 = 344.
  c.AdjustYForScale(3, 1);
  EXPECT_EQ(c.m_dY, 400 - 2 * 32 + 2 * 4);
  g_SystemData.m_bCompat261 = 1;
  c.m_dY = 400;
  // With the compatibility switch on, the base height 28 is used instead: 400 - 2 * 28 = 344.
  c.AdjustYForScale(3, 1);
  EXPECT_EQ(c.m_dY, 400 - 2 * 28);
  // Equal old and new scales move nothing.
  c.AdjustYForScale(2, 2);
  EXPECT_EQ(c.m_dY, 400 - 2 * 28);

  c.m_Data.m_sAnimeSet = 0;
  c.m_Data.m_byFlight = 1;
  c.m_Data.m_bBlockChara = 1;
  // System.dat's switch of the Direct3D highlight leaves the offsets alone.
  for (int highlight : {0, 1}) {
    g_SystemData.m_bGraphicOffset = highlight;
    c.m_Data.m_byInvincible = 1;
    EXPECT_EQ(c.GetGraphicOffset(), 0 + 8 + 4) << highlight;  // flight 0, block chara 8, invincible 4
    c.m_Data.m_byInvincible = 0;
    EXPECT_EQ(c.GetGraphicOffset(), 8) << highlight;
  }
}

// One run-time word of a chara: how to write a value into it and read it
// back, and whether a spawn starts it over.
struct StateWord {
  const char* name;
  // The setter casts the int to the member's own type so one row works for bytes, ints and
  // doubles; the getter widens to double so every row compares against the same int.
  void (*set)(cCharaBase&, int);
  double (*get)(const cCharaBase&);
  bool spawnResets;
};

// The member is stringised for the failure message; remove_reference_t is needed because decltype
// of an expression such as an array element or a nested member is a reference type.
#define T4_WORD(member, resets)                                                   \
  StateWord {                                                                     \
    #member, [](cCharaBase& c, int v) { c.member = static_cast<std::remove_reference_t<decltype(c.member)>>(v); }, \
        [](const cCharaBase& c) { return static_cast<double>(c.member); }, resets \
  }

// Every plain word of the object and the chara, each table row a distinct
// value: a field the copy or the reset forgets shows up by name.
const StateWord kStateWords[] = {
    T4_WORD(m_nGraphic2, false),      T4_WORD(m_nParam1, false),        T4_WORD(m_nReserved1, false),
    T4_WORD(m_nReserved2, false),     T4_WORD(m_bDecelY, false),        T4_WORD(m_byCondLatch, false),
    T4_WORD(m_bOnScreen, false),      T4_WORD(m_nCellB, false),         T4_WORD(m_dAY, false),
    T4_WORD(m_bCreditParent, true),   T4_WORD(m_byCreditValue, true),   T4_WORD(m_nNextFlowId, true),
    T4_WORD(m_bSwitchChanged, true),  T4_WORD(m_bFlowDeleted, true),    T4_WORD(m_dForcedVX, true),
    T4_WORD(m_dForcedVY, true),       T4_WORD(m_bKnockedBack, true),    T4_WORD(m_dPrevForcedVY, true),
    T4_WORD(m_bGravityHold, true),    T4_WORD(m_bRising, true),         T4_WORD(m_bJumping, true),
    T4_WORD(m_bWorld1, true),         T4_WORD(m_bJumpBlocked, true),    T4_WORD(m_bAirState2, true),
    T4_WORD(m_nContact, true),        T4_WORD(m_nPrevContact, true),    T4_WORD(m_nFlowLockTimer, true),
    T4_WORD(m_bFixedScreenX, true),   T4_WORD(m_nFixedScreenX, true),   T4_WORD(m_bFixedScreenY, true),
    T4_WORD(m_nFixedScreenY, true),   T4_WORD(m_bDead, true),           T4_WORD(m_nDeathWait, true),
    T4_WORD(LRUD.l, true),            T4_WORD(LRUD.d, true),            T4_WORD(m_bStopHit, true),
    T4_WORD(m_bOnChara, true),        T4_WORD(m_nWorld2, true),         T4_WORD(m_LifeGauge.nFrames, true),
    T4_WORD(m_LifeGauge.dStep, true), T4_WORD(m_SPGauge.dChange, true), T4_WORD(m_SPGauge.nWidth, true),
    T4_WORD(m_nInvincible, true),     T4_WORD(m_bVanish, true),         T4_WORD(m_bHidden2, true),
    T4_WORD(m_bMoved, false),         T4_WORD(m_aWorld3[7], false),     T4_WORD(m_rcPrev[3], false),
    T4_WORD(m_HitChara.dLeft, false), T4_WORD(m_HitChara.nBaseH, false), T4_WORD(m_HitShot.nOffY, false),
    T4_WORD(m_HitShot.dBottom, false), T4_WORD(m_nCarrierId, false),    T4_WORD(m_rcCarrier[2], false),
};

#undef T4_WORD

// Adding 11 keeps every row distinct and non-zero, so a row that still reads 0 was reset and a row
// that reads its value was kept or copied.
int RowValue(size_t row) { return static_cast<int>(row) + 11; }

// CopyFrom must carry every table word plus the words Reset gives values of its own; m_dHomeY
// still holds the 2.5 Reset gave the source.
TEST_F(CharaBaseTest, ACopyCarriesEveryRunTimeWord) {
  cCharaData t = Template(1);
  cCharaBase source;
  source.Reset(&t, 1.5, 2.5, 0, 0);
  for (size_t i = 0; i < std::size(kStateWords); ++i) kStateWords[i].set(source, RowValue(i));
  source.m_nWallSide = 1;
  source.m_bFalling = 0;
  source.m_dHomeX = 7.25;
  source.m_nLife = 4;
  source.m_nSP = 3;
  source.m_nSightRadius = 9;
  cBlockCell cell;
  source.m_pFootBlock = &cell;

  cCharaBase target;
  target.CopyFrom(source);
  for (size_t i = 0; i < std::size(kStateWords); ++i)
    EXPECT_EQ(kStateWords[i].get(target), RowValue(i)) << kStateWords[i].name;
  EXPECT_EQ(target.m_nWallSide, 1);
  EXPECT_EQ(target.m_bFalling, 0);
  EXPECT_EQ(target.m_dHomeX, 7.25);
  EXPECT_EQ(target.m_dHomeY, 2.5);
  EXPECT_EQ(target.m_nLife, 4);
  EXPECT_EQ(target.m_nSP, 3);
  EXPECT_EQ(target.m_nSightRadius, 9);
  EXPECT_EQ(target.m_pFootBlock, &cell);
  // The copy constructor makes the same copy, marked unlinked.
  cCharaBase trial(source);
  for (size_t i = 0; i < std::size(kStateWords); ++i)
    EXPECT_EQ(kStateWords[i].get(trial), RowValue(i)) << kStateWords[i].name;
  EXPECT_EQ(trial.m_bUnlinked, 1);
  EXPECT_EQ(target.m_bUnlinked, 0);
}

// The words are written before any reset, so after Reset each row marked spawnResets must read 0
// and each other row its own value.
TEST_F(CharaBaseTest, ASpawnStartsItsWordsOverAndLeavesTheOthers) {
  cCharaData t = Template(1);
  cCharaBase c;
  for (size_t i = 0; i < std::size(kStateWords); ++i) kStateWords[i].set(c, RowValue(i));
  cBlockCell cell;
  c.m_pFootBlock = &cell;
  c.m_nWallSide = 2;
  c.Reset(&t, 100.5, 200.25, 0, 0);
  for (size_t i = 0; i < std::size(kStateWords); ++i)
    EXPECT_EQ(kStateWords[i].get(c), kStateWords[i].spawnResets ? 0 : RowValue(i)) << kStateWords[i].name;
  // The words a spawn gives values of their own.
  EXPECT_EQ(c.m_pFootBlock, nullptr);
  EXPECT_EQ(c.m_nWallSide, -1);
  EXPECT_EQ(c.m_bFalling, 1);
  EXPECT_EQ(c.m_dHomeX, 100.5);
  EXPECT_EQ(c.m_dHomeY, 200.25);
  EXPECT_EQ(c.m_nLife, 30);
  EXPECT_EQ(c.m_nSP, 5);
  EXPECT_EQ(c.m_nSightRadius, 3 * 16);
}

}  // namespace
