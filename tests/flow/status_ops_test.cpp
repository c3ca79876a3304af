// Conditions of every kind, the status commands and the run-code command.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "flow/cmd_executors.h"
#include "records/cond_list.h"
#include "records/flow_records.h"
#include "flow/status_ops.h"
#include "flow/status_values.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/stage_fixture.h"
#include "records/progress_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"

namespace {

// Fixture for the condition and status-command tests. Each SetUp saves the progress and system
// data, which TearDown puts back, and leaves one fresh hero on team 0. It also builds chara_ (team
// 1, life 30 of 30) and other_ (team 1, life 100 of 100). StatusOperations calls SetUp and
// TearDown again for each of its cases, so both must be able to run any number of times.
class StatusTest : public ::testing::Test {
 protected:
  // Rebuilds every value the tests read, so any case can start from the same state. Player is
  // resized to one, which gives Hero() something to return.
  void SetUp() override {
    savedProgress_ = g_Progress;
    savedSystem_ = g_SystemData;
    g_Progress.Reset();
    Player.clear();
    Player.resize(1);
    Hero().m_Data = cCharaData();
    Hero().Reset(nullptr, 0, 0, 0, 0);
    Hero().m_nTeam = 0;
    chara_.m_Data = cCharaData();
    chara_.Reset(nullptr, 0, 0, 0, 0);
    chara_.m_nTeam = 1;
    chara_.m_Data.m_nMaxHp = 30;
    chara_.m_nLife = 30;
    other_.m_Data = cCharaData();
    other_.Reset(nullptr, 0, 0, 0, 0);
    other_.m_nTeam = 1;
    other_.m_Data.m_nMaxHp = 100;
    other_.m_nLife = 100;
    // In these tests a condition or command with target 1 reaches other_ through this slot 0 link.
    // Slots 1 and 2 stay empty unless a test fills them, so targets 2 and 3 read as empty slots.
    chara_.SetTargetLink(0, &other_);
  }
  void TearDown() override {
    // Links go before Player.clear destroys the hero, which some tests put into chara_'s slot 2.
    chara_.ClearLinks();
    Player.clear();
    g_SystemData = savedSystem_;
    g_Progress = savedProgress_;
  }
  // Valid only after SetUp has resized Player to one.
  cHero& Hero() { return Player[0]; }
  // A status-operation command; params [0]..[17], the rest 0.
  static cFlowCmd Op(std::initializer_list<std::pair<int, int>> params) {
    cFlowCmd cmd;
    // Indices past 17 would lie outside the 18 zeroed parameters. Example: Op({{4, kStatusLife},
    // {7, 10}}) sets params[4] and params[7] and leaves the other sixteen 0.
    cmd.m_vecParam.assign(18, 0);
    for (auto [i, v] : params) cmd.m_vecParam[static_cast<size_t>(i)] = v;
    return cmd;
  }

  t4test::StageFixture stage_;
  cCharaBase chara_;
  cCharaBase other_;
  cProgressData savedProgress_;
  cSystemData savedSystem_;
};

// Kind 4 compares a status field of the target with the constant. A percent flag of 1 makes the
// constant a percentage; in the first case it is 50 % of a max life of 30, which is 15.
cCond StatusCond(int target, int status, int relation, int constant, int percent = 0) {
  cCond c;
  c.m_byKind = 4;
  c.m_byTarget = static_cast<BYTE>(target);
  c.m_byStatus = static_cast<BYTE>(status);
  c.m_byRelation = static_cast<BYTE>(relation);
  c.m_nConst = constant;
  c.m_bPercent = static_cast<BYTE>(percent);
  return c;
}

// The cases show these relations: 0 equal, 2 at least, 3 at most, 5 less than, 6 a multiple of, 7
// not a multiple of. A zero divisor counts as a multiple.
TEST_F(StatusTest, StatusConditions) {
  chara_.m_Data.m_byCharaId = 44;
  chara_.m_nLife = 15;
  g_Progress.m_vecVar[5] = 9;
  struct Case {
    const char* what;
    cCond cond;
    bool holds;
  };
  // Left source 1 swaps the status field for common variable m_sVarIndex, here 5, which holds 9.
  cCond var = StatusCond(0, 0, 0, 9);
  var.m_byLeftSource = 1;
  var.m_sVarIndex = 5;
  // Setting the random range to 15..15 makes the random right operand always 15, which equals
  // chara_'s life.
  cCond randomOperand = StatusCond(0, kStatusLife, 0, 0);
  randomOperand.m_byRightSource = 1;
  randomOperand.m_nRandMin = 15;
  randomOperand.m_nRandMax = 15;
  // Right source 2 reads the life of right target 1, other_ with 100, so a life of 15 < 100 holds.
  cCond linkOperand = StatusCond(0, kStatusLife, 5, 0);  // life < the link's life
  linkOperand.m_byRightSource = 2;
  linkOperand.m_byRightTarget = 1;
  linkOperand.m_byRightStatus = kStatusLife;
  // Right target 3 is the empty slot 2, and an operand with no chara makes the condition fail.
  cCond emptyOperand = linkOperand;
  emptyOperand.m_byRightTarget = 3;
  const Case cases[] = {
      {"life <= 50 % of max life 30 (15)", StatusCond(0, kStatusLife, 3, 50, 1), true},
      {"life < 50 % of max life 30", StatusCond(0, kStatusLife, 5, 50, 1), false},
      {"an ID of 44 is not 300", StatusCond(0, kStatusCharaId, 0, 300), false},
      {"an ID of 44 is 44", StatusCond(0, kStatusCharaId, 0, 44), true},
      {"a multiple of 0", StatusCond(0, kStatusLife, 6, 0), true},
      {"not a multiple of 0", StatusCond(0, kStatusLife, 7, 0), false},
      {"a link's life", StatusCond(1, kStatusLife, 0, 100), true},
      {"an empty slot", StatusCond(2, kStatusLife, 1, 100), false},
      {"sight of a chara", StatusCond(0, kStatusSight, 2, 0), false},
      {"an unknown field", StatusCond(0, 40, 0, 1), true},
      {"common variable 5 is 9", var, true},
      {"a random operand from 15 to 15", randomOperand, true},
      {"an operand from the link", linkOperand, true},
      {"an operand from an empty slot", emptyOperand, false},
      {"lives are 0 or more", StatusCond(5, kSystemLives, 2, 0), true},
  };
  // Each condition is checked with chara_ as its subject.
  for (const Case& c : cases) EXPECT_EQ(stage_.Scene().CheckCond(c.cond, &chara_), c.holds) << c.what;
  // The sight belongs to the hero.
  Hero().m_Data.m_bySightRange = 6;
  // The same sight test that fails on chara_ holds on the hero: a range of 6 compared equal to 6.
  EXPECT_TRUE(stage_.Scene().CheckCond(StatusCond(0, kStatusSight, 0, 6), &Hero()));
  // Unlimited lives fail every comparison.
  g_Progress.m_nLives = kUnlimitedLives;
  // With kUnlimitedLives even "lives >= 0" fails.
  EXPECT_FALSE(stage_.Scene().CheckCond(StatusCond(5, kSystemLives, 2, 0), &chara_));
}

// Kinds 1, 2 and 3 read common, stage and chara variables, and an unknown kind 9 fails. Worked:
// chara variable 2 is 12, a multiple of 4 but not of 5.
TEST_F(StatusTest, VariableChecksAndTheConditionLists) {
  g_Progress.m_vecVar[3] = 7;
  stage_.Scene().m_vecStageVar[4] = -2;
  chara_.m_vecVar[2] = 12;
  cGameScene& s = stage_.Scene();
  auto Var = [](int kind, int index, int relation, int constant) {
    cCond c;
    c.m_byKind = static_cast<BYTE>(kind);
    c.m_sVarIndex = static_cast<int16_t>(index);
    c.m_byRelation = static_cast<BYTE>(relation);
    c.m_nConst = constant;
    return c;
  };
  EXPECT_TRUE(s.CheckCond(Var(1, 3, 0, 7), &chara_));
  EXPECT_TRUE(s.CheckCond(Var(2, 4, 5, 0), &chara_));
  EXPECT_TRUE(s.CheckCond(Var(3, 2, 6, 4), &chara_));
  EXPECT_FALSE(s.CheckCond(Var(3, 2, 6, 5), &chara_));
  EXPECT_FALSE(s.CheckCond(Var(9, 0, 0, 0), &chara_));
  // The second argument of CheckCondList picks the mode. With 0, every condition must hold, and
  // variable 3 cannot be both 7 and 8. With 1, one holding is enough.
  const std::vector<cCond> list = {Var(1, 3, 0, 7), Var(1, 3, 0, 8)};
  EXPECT_FALSE(s.CheckCondList(list, 0, &chara_));
  EXPECT_TRUE(s.CheckCondList(list, 1, &chara_));
  // An empty list holds when every condition must hold and fails when one must.
  EXPECT_TRUE(s.CheckCondList({}, 0, &chara_));
  EXPECT_FALSE(s.CheckCondList({}, 1, &chara_));
}

// Each case runs ExecStatusOp on chara_ and reads back a single value.
TEST_F(StatusTest, StatusOperations) {
  struct Case {
    const char* what;
    std::function<void()> before;
    cFlowCmd cmd;
    std::function<int()> read;
    int want;
  };
  cCharaData& d = chara_.m_Data;
  auto none = [] {};
  // In these cases param 3 is the target (1 the link, 5 system values), 4 the field, 5 the
  // operation (0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder, 6 percent) and 7 the
  // operand. Param 15 makes the operand a percentage of max life, 16 forces past invincibility and
  // 17 spares invincible charas. Worked: 200000 x 10 saturates at 999999, Z 6 + 5 stops at 7, 150
  // % of 7 gives 11, and 3 + 500 lives stops at 99.
  const Case cases[] = {
      {"score x 10 saturates", [&] { d.m_nScore = 200000; }, Op({{4, kStatusScore}, {5, 3}, {7, 10}}),
       [&] { return d.m_nScore; }, 999999},
      {"negative x positive saturates low", [&] { d.m_nScore = -200000; }, Op({{4, kStatusScore}, {5, 3}, {7, 10}}),
       [&] { return d.m_nScore; }, -999999},
      {"Z 6 + 5", [&] { d.m_byZ = 6; }, Op({{4, kStatusZ}, {5, 1}, {7, 5}}), [&] { return int{d.m_byZ}; }, 7},
      {"Z 6 + 250 clamps, not wraps", [&] { d.m_byZ = 6; }, Op({{4, kStatusZ}, {5, 1}, {7, 250}}),
       [&] { return int{d.m_byZ}; }, 7},
      {"150 % of 7", [&] { d.m_nDefence = 7; }, Op({{4, kStatusDefence}, {5, 6}, {7, 150}}),
       [&] { return d.m_nDefence; }, 11},
      {"divide by 0 is skipped", [&] { d.m_nDefence = 7; }, Op({{4, kStatusDefence}, {5, 4}, {7, 0}}),
       [&] { return d.m_nDefence; }, 7},
      {"remainder", [&] { d.m_nDefence = 7; }, Op({{4, kStatusDefence}, {5, 5}, {7, 4}}),
       [&] { return d.m_nDefence; }, 3},
      {"chara variable 3 = common variable 2", [&] { g_Progress.m_vecVar[2] = -40; },
       Op({{2, 3}, {4, kStatusVar}, {6, 3}, {10, 0}, {11, 2}}), [&] { return chara_.m_vecVar[3]; }, -40},
      {"stage variable 8 += 50 % of itself", [&] { stage_.Scene().m_vecStageVar[8] = 10; },
       Op({{0, 1}, {1, 1}, {2, 8}, {5, 1}, {7, 50}, {14, 1}}), [&] { return stage_.Scene().m_vecStageVar[8]; }, 15},
      {"lower the max life below the life", none, Op({{4, kStatusMaxLife}, {7, 20}}), [&] { return chara_.m_nLife; },
       20},
      {"life - 50 % of the max", none, Op({{4, kStatusLife}, {5, 2}, {7, 50}, {15, 1}}),
       [&] { return chara_.m_nLife; }, 15},
      {"a link's life", none, Op({{3, 1}, {4, kStatusLife}, {5, 2}, {7, 30}}), [&] { return other_.m_nLife; }, 70},
      {"an empty slot does nothing", none, Op({{3, 2}, {4, kStatusLife}, {7, 0}}), [&] { return chara_.m_nLife; }, 30},
      {"the sight of a chara does nothing", none, Op({{4, kStatusSight}, {7, 4}}),
       [&] { return int{d.m_bySightRange}; }, 0},
      {"spare invincible charas", [&] { d.m_byInvincible = 1; }, Op({{4, kStatusDefence}, {7, 9}, {17, 1}}),
       [&] { return d.m_nDefence; }, 0},
      {"time keeps its range", [&] { stage_.Scene().m_nTimeLimit = 10; }, Op({{3, 5}, {4, kSystemTime}, {5, 2}, {7, 50}}),
       [&] { return stage_.Scene().m_nTimeLimit; }, 0},
      {"lives while unlimited", [&] { g_Progress.m_nLives = kUnlimitedLives; }, Op({{3, 5}, {4, kSystemLives}, {7, 3}}),
       [&] { return g_Progress.m_nLives; }, kUnlimitedLives},
      {"lives", [&] { g_Progress.m_nLives = 3; }, Op({{3, 5}, {4, kSystemLives}, {5, 1}, {7, 500}}),
       [&] { return g_Progress.m_nLives; }, 99},
  };
  // The explicit SetUp and TearDown reset the state around every case, so no result leaks into the
  // next one.
  for (const Case& c : cases) {
    SetUp();
    c.before();
    cFlowCmd cmd = c.cmd;
    EXPECT_EQ(ExecStatusOp(&chara_, &cmd), 0) << c.what;
    EXPECT_EQ(c.read(), c.want) << c.what;
    TearDown();
  }
}

// Invincibility blocks a plain life subtraction, and param 16 pushes it through, 30 - 10 = 20.
// Setting the link's life to 0 raises m_bHeroDeathCheck.
TEST_F(StatusTest, LifeOperationsRespectInvincibilityAndMarkOtherCharasDeaths) {
  chara_.m_Data.m_byInvincible = 1;
  cFlowCmd hit = Op({{4, kStatusLife}, {5, 2}, {7, 10}});
  ExecStatusOp(&chara_, &hit);
  EXPECT_EQ(chara_.m_nLife, 30);
  cFlowCmd forced = Op({{4, kStatusLife}, {5, 2}, {7, 10}, {16, 1}});
  ExecStatusOp(&chara_, &forced);
  EXPECT_EQ(chara_.m_nLife, 20);

  stage_.Scene().m_bHeroDeathCheck = 0;
  cFlowCmd kill = Op({{3, 1}, {4, kStatusLife}, {7, 0}});
  ExecStatusOp(&chara_, &kill);
  EXPECT_EQ(other_.m_nLife, 0);
  EXPECT_EQ(stage_.Scene().m_bHeroDeathCheck, 1);
}

// ExecStatusOp2 reads param 0 as the target (1 the link, 3 the hero in slot 2, 5 the stage), param
// 1 as which setting and param 2 as its value.
TEST_F(StatusTest, SecondStatusOperation) {
  // Flight (setting 3) on chara_ itself leaves m_byFlight at 0.
  cFlowCmd fly = Op({{1, 3}, {2, 1}});
  ExecStatusOp2(&chara_, &fly);
  EXPECT_EQ(chara_.m_Data.m_byFlight, 0);  // charas keep their move type
  chara_.SetTargetLink(2, &Hero());
  cFlowCmd heroFly = Op({{0, 3}, {1, 3}, {2, 1}});
  ExecStatusOp2(&chara_, &heroFly);
  EXPECT_EQ(Hero().m_Data.m_byFlight, 1);

  cFlowCmd hide = Op({{1, 1}, {2, 1}});
  ExecStatusOp2(&chara_, &hide);
  EXPECT_EQ(chara_.m_Data.m_bTransparent, 1);
  cFlowCmd sync = Op({{1, 6}, {2, 1}});
  ExecStatusOp2(&chara_, &sync);
  EXPECT_EQ(chara_.m_bScrollLock, 1);

  // Size 3 makes a width of 30 from a base width of 10. Size 0 gives back the base width, because
  // no factor goes below 1.
  chara_.m_nBaseW = 10;
  chara_.m_nW = 10;
  cFlowCmd giant = Op({{1, 5}, {2, 3}});
  ExecStatusOp2(&chara_, &giant);
  EXPECT_EQ(chara_.m_Data.m_cSize, 3);
  EXPECT_EQ(chara_.m_nW, 30);
  cFlowCmd none = Op({{1, 5}, {2, 0}});
  ExecStatusOp2(&chara_, &none);
  EXPECT_EQ(chara_.m_nW, 10);  // no factor below 1

  // Setting 0 makes a chara vanish and raises the death check. Aimed at the hero, it drops its
  // life to 0.
  stage_.Scene().m_bHeroDeathCheck = 0;
  cFlowCmd vanishLink = Op({{0, 1}, {1, 0}});
  ExecStatusOp2(&chara_, &vanishLink);
  EXPECT_EQ(other_.m_bVanish, 1);
  EXPECT_EQ(stage_.Scene().m_bHeroDeathCheck, 1);
  cFlowCmd vanishHero = Op({{0, 3}, {1, 0}});
  Hero().m_nLife = 5;
  ExecStatusOp2(&chara_, &vanishHero);
  EXPECT_EQ(Hero().m_nLife, 0);

  // On the stage target, setting 0 with value 1 turns on horizontal auto-scroll. A speed of 20
  // gives a step of 2.0 divided by the stage's sub-steps.
  g_Stage.m_nAutoScrollSpeedX = 20;
  cFlowCmd scroll = Op({{0, 5}, {1, 0}, {2, 1}});
  ExecStatusOp2(&chara_, &scroll);
  EXPECT_EQ(g_Stage.m_nScrollModeX, 1);
  EXPECT_DOUBLE_EQ(stage_.Scene().m_ScrollX.m_dAutoStep, 2.0 / StageSubSteps());

  // The run-code command evaluates the text, stores 3 * 3 = 9 in common variable 7 and returns 1.
  cFlowCmd code;
  code.m_strText = "C7 = 3 * 3";
  EXPECT_EQ(ExecRunCode(&chara_, &code), 1);
  EXPECT_EQ(g_Progress.m_vecVar[7], 9);
}

// The hero is reached as target 3 through chara_'s slot 2.
TEST_F(StatusTest, FlightOnTheHeroRebuildsItsShape) {
  // Walking box 20 x 28 on the cell bottom, flying box 24 x 16 centred; the
  // overlays show the box.
  cStageData& st = g_Stage;
  st.m_nHeroBlockW = 20;
  st.m_nHeroBlockH = 28;
  st.m_bHeroBlockBottom = 1;
  st.m_nHeroBlockFlyW = 24;
  st.m_nHeroBlockFlyH = 16;
  st.m_bHeroBlockFlyBottom = 0;
  cCharaData t;
  t.m_nMaxHp = 10;
  cHero& h = Hero();
  h.InitFromTemplate(1, &t, 0, 0, 0);
  // Starting on foot under gravity makes the first case's switch to flight observable.
  ASSERT_EQ(h.m_bNoGravity, 0);
  chara_.SetTargetLink(2, &h);
  // The first overlay of kind 0 is taken as the hit box, and it must match m_nW and m_nH.
  auto boxOverlay = [&h]() -> const HITOVERLAY* {
    for (const HITOVERLAY& o : h.m_vecOverlay)
      if (o.nKind == 0) return &o;
    return nullptr;
  };
  struct Case {
    const char* what;
    int op, value;
    int noGravity, w, h, offX, offY, lockTimer;
  };
  // The cases run in order and build on each other: size 2 stays after giant. Worked: flying 24 x
  // 16 sits 4 and 8 pixels in, doubled 48 x 32 sits 8 and 16 in, and walking 20 x 28 doubled to 40
  // x 56 on the bottom sits 12 in and 8 down.
  const Case cases[] = {
      {"flight on", 3, 1, 1, 24, 16, 4, 8, 2},
      {"giant at twice the size", 5, 2, 1, 48, 32, 8, 16, 2},
      {"flight off keeps the size", 3, 0, 0, 40, 56, 12, 8, 2},
  };
  // Lock timer and speeds are reset each time, so only a flight change can alter them.
  for (const Case& c : cases) {
    h.m_nFlowLockTimer = 0;
    h.m_dVX = 1.5;
    h.m_dVY = -2.0;
    cFlowCmd cmd = Op({{0, 3}, {1, c.op}, {2, c.value}});
    ExecStatusOp2(&chara_, &cmd);
    EXPECT_EQ(h.m_Data.m_byFlight, c.op == 3 ? c.value : 1) << c.what;
    EXPECT_EQ(h.m_bNoGravity, c.noGravity) << c.what;
    EXPECT_EQ(h.m_nW, c.w) << c.what;
    EXPECT_EQ(h.m_nH, c.h) << c.what;
    EXPECT_EQ(h.m_nImgOffX, c.offX) << c.what;
    EXPECT_EQ(h.m_nImgOffY, c.offY) << c.what;
    const HITOVERLAY* box = boxOverlay();
    ASSERT_NE(box, nullptr) << c.what;
    EXPECT_EQ(box->nW, c.w) << c.what;
    EXPECT_EQ(box->nH, c.h) << c.what;
    if (c.op == 3) {
      // The flows wait two sub-steps; a hero that lands loses its speed.
      EXPECT_EQ(h.m_nFlowLockTimer, c.lockTimer) << c.what;
      EXPECT_DOUBLE_EQ(h.m_dVY, c.noGravity ? -2.0 : 0.0) << c.what;
      EXPECT_DOUBLE_EQ(h.m_dVX, c.noGravity ? 1.5 : 0.0) << c.what;
    }
  }
}

// Kinds 5 (flags) and 6 (states) are checked against chara_ and its link.
TEST_F(StatusTest, FlagAndStateConditions) {
  cGameScene& s = stage_.Scene();
  // A flag condition takes its constant from m_sVarIndex, not m_nConst.
  auto Flag = [](int target, int which, int relation, int constant) {
    cCond c;
    c.m_byKind = 5;
    c.m_byTarget = static_cast<BYTE>(target);
    c.m_byStatus = static_cast<BYTE>(which);
    c.m_byRelation = static_cast<BYTE>(relation);
    c.m_sVarIndex = static_cast<int16_t>(constant);
    return c;
  };
  // A state condition has no constant. Relation 1 negates it.
  auto State = [](int target, int which, int relation) {
    cCond c;
    c.m_byKind = 6;
    c.m_byTarget = static_cast<BYTE>(target);
    c.m_byStatus = static_cast<BYTE>(which);
    c.m_byRelation = static_cast<BYTE>(relation);
    return c;
  };
  chara_.m_Data.m_byInvincible = 2;
  other_.m_Data.m_cSize = 4;
  other_.m_bRight = 1;
  g_Stage.m_nScrollModeY = 1;
  chara_.m_bFalling = 0;  // landed
  struct Case {
    const char* what;
    cCond cond;
    bool holds;
  };
  // Negating "exists" on an empty slot holds. A facing test on an empty slot fails even when
  // negated.
  const Case cases[] = {
      {"invincible is 2", Flag(0, 4, 0, 2), true},
      {"the link's scale >= 4", Flag(1, 5, 2, 4), true},
      {"an empty slot", Flag(2, 5, 1, 0), false},
      {"vertical auto-scroll on", Flag(5, 1, 0, 1), true},
      {"an unknown flag", Flag(0, 9, 1, 5), false},
      {"any value is a multiple of 0", Flag(0, 3, 6, 0), true},
      {"the link faces right", State(1, 1, 0), true},
      {"the link does not face left", State(1, 0, 1), true},
      {"the link exists", State(1, 4, 0), true},
      {"slot 2 holds nobody", State(2, 4, 0), false},
      {"slot 2 holds nobody, negated", State(2, 4, 1), true},
      {"an empty slot's facing", State(2, 0, 1), false},
      {"standing, not jumping", State(0, 2, 0), true},
  };
  for (const Case& c : cases) EXPECT_EQ(s.CheckCond(c.cond, &chara_), c.holds) << c.what;
  // Jumping breaks "standing", and standing on a chara counts again even while jumping. A dead
  // link no longer exists.
  chara_.m_bJumping = 1;
  EXPECT_FALSE(s.CheckCond(State(0, 2, 0), &chara_));
  chara_.m_bOnChara = 1;
  EXPECT_TRUE(s.CheckCond(State(0, 2, 0), &chara_));
  other_.m_bDead = 1;
  EXPECT_FALSE(s.CheckCond(State(1, 4, 0), &chara_));
}

// The expected bounds fit centre = start + size / 2 with integer halving. With whole, the bounds
// are centre - size / 2 - back and centre + size / 2 + front. Without it they are centre - back
// and centre + front. Worked: 100 + 32 / 2 = 116, so back 16 and front 16 give 84..148.
TEST(SenseInterval, AreasAroundAnExtent) {
  struct Case {
    int start, size, back, front, whole, lo, hi;
  };
  // For size 31 the centre is 115, and 115 + 15 = 130.
  const Case cases[] = {
      {100, 32, 0, 0, 1, 100, 132},  // the extent itself
      {100, 31, 0, 0, 1, 100, 130},  // an odd size loses its last pixel
      {100, 32, 16, 16, 1, 84, 148},
      {100, 32, 0, 16, 0, 116, 148},  // front only: from the centre
      {100, 32, 16, 0, 0, 84, 116},   // back only
      {100, 32, 0, 0, 0, 116, 116},
  };
  for (const Case& c : cases) {
    int lo = 0, hi = 0;
    SenseInterval(lo, hi, c.start, c.size, c.back, c.front, c.whole);
    EXPECT_EQ(lo, c.lo) << c.start << " " << c.size << " " << c.back << " " << c.front;
    EXPECT_EQ(hi, c.hi) << c.start << " " << c.size << " " << c.back << " " << c.front;
  }
}

// Kind 7 tests whether the target lies in an area around chara_, given in half blocks of 16
// pixels.
TEST_F(StatusTest, DistanceConditionsLookWhereTheCharaFaces) {
  cGameScene& s = stage_.Scene();
  // Box and image both 32 x 32 with no offset, right and bottom inclusive.
  auto Place = [](cCharaBase& c, double x, double y) {
    c.m_nW = c.m_nH = c.m_nImgW = c.m_nImgH = 32;
    c.m_nBaseW = c.m_nBaseH = c.m_nBaseImgW = c.m_nBaseImgH = 32;
    c.m_nImgOffX = c.m_nImgOffY = 0;
    c.m_dX = x;
    c.m_dY = y;
    c.m_dRight = x + 31;
    c.m_dBottom = y + 31;
    c.UpdateScreenRect();
  };
  auto Area = [](int mode, int halfBlocks, int outside = 0) {
    cCond c;
    c.m_byKind = 7;
    c.m_byTarget = 1;
    c.m_byDistanceMode = static_cast<BYTE>(mode);
    c.m_nConst = halfBlocks;
    c.m_byRelation = static_cast<BYTE>(outside);
    return c;
  };
  // other_ spans 740..771 and chara_ spans 800..831.
  Place(chara_, 800, 600);
  Place(other_, 740, 600);  // 60 pixels to the left
  chara_.m_bRight = 1;
  struct Case {
    const char* what;
    cCond cond;
    bool holds;
  };
  // Behind with 2 half blocks reaches 800 - 32 = 768 and overlaps 771; 1 half block reaches only
  // 784. Centres 60 apart fall inside a 64-pixel circle but not a 48-pixel one. Relation 1 asks
  // for outside the area.
  const Case cases[] = {
      {"in front, 2 half blocks: behind is ignored", Area(1, 2), false},
      {"behind, 2 half blocks", Area(2, 2), true},
      {"behind, 1 half block", Area(2, 1), false},
      {"both sides, 2 half blocks", Area(0, 2), true},
      {"outside both sides, 2", Area(0, 2, 1), false},
      {"a circle of 4 half blocks (64 pixels)", Area(6, 4), true},
      {"a circle of 3 half blocks (48 pixels)", Area(6, 3), false},
      {"above and below", Area(3, 10), true},  // the same height
  };
  for (const Case& c : cases) EXPECT_EQ(s.CheckCond(c.cond, &chara_), c.holds) << c.what;
  chara_.m_bRight = 0;
  EXPECT_TRUE(s.CheckCond(Area(1, 2), &chara_));  // now it is in front
  // The hero is target 0.
  Place(Hero(), 800, 700);
  // Kind 7 with target 0 looks at the hero, placed 100 pixels below. Mode 4 with 5 half blocks
  // reaches 80 pixels, and only holds while chara_ faces right.
  cCond below = Area(4, 5);
  below.m_byTarget = 0;
  chara_.m_bRight = 1;
  EXPECT_TRUE(s.CheckCond(below, &chara_));  // facing right, front Y is below
  chara_.m_bRight = 0;
  EXPECT_FALSE(s.CheckCond(below, &chara_));
}

}  // namespace

namespace {

// A target whose box ends on its image bottom is stretched down to that bottom for the area test.
// m_bCompat733 set turns this off.
TEST(AreaOverlap, ABoxOnItsImageBottomIsTakenDownToThatBottom) {
  cSystemData saved = g_SystemData;
  cGameObject target;
  target.m_nImgH = 60;
  target.m_nImgOffY = 16;
  target.m_nH = 44;  // 44 + 16 + 1 reaches the image height
  cGameObject self;
  // An area reaching 10 pixels above an extent at 100: its top is 90; the
  // target's image ends at 99, its box 16 pixels higher.
  g_SystemData.m_bCompat733 = 0;
  // The last argument 1 tests the y axis. With 0 the same numbers miss.
  EXPECT_EQ(self.TestAreaOverlap(100, 32, 40, 99, 16, 10, 0, 0, 1, target), 1);
  EXPECT_EQ(self.TestAreaOverlap(100, 32, 40, 99, 16, 10, 0, 0, 0, target), 0);  // not on the x axis
  g_SystemData.m_bCompat733 = 1;
  EXPECT_EQ(self.TestAreaOverlap(100, 32, 40, 99, 16, 10, 0, 0, 1, target), 0);
  g_SystemData.m_bCompat733 = 0;
  // Offset 16 + height 40 stops short of the image bottom, so the box keeps its own bottom and
  // misses.
  target.m_nH = 40;  // a box above the image bottom
  EXPECT_EQ(self.TestAreaOverlap(100, 32, 40, 99, 16, 10, 0, 0, 1, target), 0);
  // Puts g_SystemData back, since this test has no fixture to restore it.
  g_SystemData = saved;
}

}  // namespace
