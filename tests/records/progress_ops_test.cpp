// What stage play does to the progress record between stages: best scores,
// the stage-start snapshot, the carried hero state, the next world and the
// ranking kind shown; and the record's file with its upgrades.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "records/progress_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "records/worldmap_data.h"
#include "services/game_threads.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

class ProgressOps : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSystem_ = g_SystemData;
    savedMap_ = g_WorldMap;
    savedCmdLine_ = g_bCmdLineStage;
    g_dwDataVersion = kRecordDataVersion;
    g_SystemData = cSystemData();
    g_WorldMap = cWorldMapData();
    g_bCmdLineStage = 0;
  }
  void TearDown() override {
    g_SystemData = savedSystem_;
    g_WorldMap = savedMap_;
    g_bCmdLineStage = savedCmdLine_;
    g_dwDataVersion = kRecordDataVersion;
  }

 private:
  cSystemData savedSystem_;
  cWorldMapData savedMap_;
  int savedCmdLine_ = 0;
};

TEST_F(ProgressOps, BestScoresRiseOnlyAndKeepTheTotal) {
  cProgressData p;
  p.UpdateBestScore("a.", "a.", 0, 0, 0, 300);
  p.UpdateBestScore("b.", "b_c001_2.", 1, 1, 2, 500);
  ASSERT_EQ(p.m_vecBestScore.Size(), 2);
  EXPECT_EQ(p.m_nTotalScore, 800);
  EXPECT_EQ(p.m_vecBestScore[1].m_strStageFile, "b.");
  EXPECT_EQ(p.m_vecBestScore[1].m_bMapFlag, 1);
  EXPECT_EQ(p.m_vecBestScore[1].m_nMapY, 2);

  struct Case {
    const char* key;
    int score;
    int best, total;  // of "a." afterwards, and the total
  } cases[] = {
      {"a.", 200, 300, 800},   // lower: nothing
      {"a.", 300, 300, 800},   // equal: nothing
      {"a.", 450, 450, 950},   // higher: the difference
      {"A.", 999, 450, 1949},  // keys compare exactly: a new entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    p.UpdateBestScore("x", c.key, 0, 0, 0, c.score);
    EXPECT_EQ(p.GetBestScore("a."), c.best);
    EXPECT_EQ(p.m_nTotalScore, c.total);
  }
  EXPECT_EQ(p.m_vecBestScore.Size(), 3);
  EXPECT_EQ(p.GetBestScore("none"), 0);
}

TEST_F(ProgressOps, RestoreStageStartByModeAndSwitch) {
  g_SystemData.m_bRestoreStory = 1;
  g_SystemData.m_bRestoreChallenge = 0;
  g_SystemData.m_bRestoreFree = 0;
  g_SystemData.m_bRestoreTest = 1;
  struct Case {
    const char* what;
    int all, mode, cmdLine;
    bool vars, lives;
  } cases[] = {
      {"all", 1, 1, 0, true, true},
      {"story restores", 0, 0, 0, true, false},
      {"challenge does not", 0, 1, 0, false, false},
      {"free does not", 0, 2, 0, false, false},
      {"replay always", 0, 3, 0, true, false},
      {"command line by its own switch", 0, 2, 1, true, false},
      {"unknown mode", 0, 7, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bCmdLineStage = c.cmdLine;
    cProgressData p;
    p.m_vecVar.At(5) = 11;
    p.m_nLives = 3;
    p.m_nScore = 100;
    p.SaveStageStart();
    p.m_vecVar.At(5) = 99;
    p.m_nLives = 1;
    p.m_nScore = 700;
    p.RestoreStageStart(c.all, c.mode);
    EXPECT_EQ(p.m_vecVar.At(5), c.vars ? 11 : 99);
    EXPECT_EQ(p.m_nLives, c.lives ? 3 : 1);
    EXPECT_EQ(p.m_nScore, 100);  // in every case
  }

  // A restart without all: the command-line stage's switch when the stage
  // came from the command line (in every mode, the replay's too), else the
  // mode's switch, and a replay always. The switches not consulted are set
  // the other way, so reading the wrong one shows.
  for (int cmdLine = 0; cmdLine <= 1; ++cmdLine)
    for (int mode = 0; mode <= 3; ++mode)
      for (int flag = 0; flag <= 1; ++flag) {
        SCOPED_TRACE("command line " + std::to_string(cmdLine) + ", mode " + std::to_string(mode) + ", switch " +
                     std::to_string(flag));
        g_bCmdLineStage = cmdLine;
        const int other = flag ? 0 : 1;
        g_SystemData.m_bRestoreTest = cmdLine ? flag : other;
        g_SystemData.m_bRestoreStory = !cmdLine && mode == 0 ? flag : other;
        g_SystemData.m_bRestoreChallenge = !cmdLine && mode == 1 ? flag : other;
        g_SystemData.m_bRestoreFree = !cmdLine && mode == 2 ? flag : other;
        const bool restored = cmdLine ? flag != 0 : (mode == 3 || flag != 0);
        cProgressData p;
        p.m_vecVar.At(5) = 11;
        p.m_nScore = 100;
        p.SaveStageStart();
        p.m_vecVar.At(5) = 99;
        p.m_nScore = 700;
        p.RestoreStageStart(0, mode);
        EXPECT_EQ(p.m_vecVar.At(5), restored ? 11 : 99);
        EXPECT_EQ(p.m_nScore, 100);
      }
  g_bCmdLineStage = 0;

  // A restart of a new run before any snapshot keeps every variable.
  cProgressData fresh;
  fresh.m_vecVar.At(1000) = 4;
  fresh.Reset();
  fresh.RestoreStageStart(1, 0);
  EXPECT_EQ(fresh.m_vecVar.Size(), 1001);
}

TEST_F(ProgressOps, ClearScoreTotalsClearsTheFiveTotalsOnly) {
  cProgressData p;
  p.m_nScore = p.m_nTimeLeft = p.m_nClearTime = p.m_nResultLife = p.m_nResultSp = 5;
  p.m_nScoreGained = p.m_nTotalScore = p.m_nLives = 7;
  p.ClearScoreTotals();
  EXPECT_EQ(p.m_nScore + p.m_nTimeLeft + p.m_nClearTime + p.m_nResultLife + p.m_nResultSp, 0);
  EXPECT_EQ(p.m_nScoreGained, 7);
  EXPECT_EQ(p.m_nTotalScore, 7);
  EXPECT_EQ(p.m_nLives, 7);
}

TEST_F(ProgressOps, CarryStoresOnlySwitchedKindsAndRestoresOnlyMarkedOnes) {
  g_SystemData.m_vecCarryFlag.assign(kCarryKindCount, 0);
  for (int k : {0, 4, 13, 21, 11, 12, 22, 23, 24}) g_SystemData.m_vecCarryFlag.At(k) = 1;
  g_SystemData.m_vecCarryClear.assign(kCarryKindCount, 0);
  g_SystemData.m_vecCarryClear.At(11) = 1;

  cCharaData hero;
  hero.m_sGraphic = 0;  // restored as 1
  hero.m_byGraphicKind = 4;
  hero.m_nMaxHp = 55;
  hero.m_nMaxSp = 66;  // kind 14 is off
  hero.m_vecFlow.resize(2);
  cProgressData p;
  p.StoreCarry(0, hero, 40, 8, 12, 1, 2, 77, 4, 9);
  EXPECT_EQ(p.m_bCarryStored, 1);
  for (int k = 0; k < kCarryKindCount; ++k) EXPECT_EQ(p.m_vecCarryFlag.At(k), g_SystemData.m_vecCarryFlag.At(k)) << k;

  cCharaData next;
  next.m_nMaxSp = 3;
  cStageData stage;
  stage.m_nTimeLimit = 300;
  stage.m_nBgm = 1;
  p.m_nLives = 0;
  p.RestoreCarry(0, next, stage);
  EXPECT_EQ(next.m_sGraphic, 1);
  EXPECT_EQ(next.m_byGraphicKind, 4);
  EXPECT_EQ(next.m_nMaxHp, 55);
  EXPECT_EQ(next.m_nMaxSp, 3);
  EXPECT_EQ(next.m_vecFlow.size(), 2u);
  EXPECT_EQ(next.m_sStartEffect, 12);
  EXPECT_EQ(next.m_cStartEffectDir, 1);
  EXPECT_EQ(next.m_byStartEffectMode, 2);
  EXPECT_EQ(stage.m_nTimeLimit, 77);
  EXPECT_EQ(stage.m_nBgm, 9);
  EXPECT_EQ(p.m_nLives, 4);

  // Life and gauge come back only through RestoreCarryValues, each when
  // switched on and marked; a lost hero drops the marks System.dat names.
  int life = -1, sp = -1;
  p.ClearFlaggedCarry();
  EXPECT_EQ(p.m_vecCarryFlag.At(11), 0);
  EXPECT_EQ(p.m_vecCarryFlag.At(12), 1);
  p.RestoreCarryValues(0, life, sp);
  EXPECT_EQ(life, -1);
  EXPECT_EQ(sp, 8);

  // A kind switched off later is still given back while it is marked.
  g_SystemData.m_vecCarryFlag.At(13) = 0;
  cCharaData again;
  p.RestoreCarry(0, again, stage);
  EXPECT_EQ(again.m_nMaxHp, 55);

  // Nothing comes back before anything was stored.
  cProgressData fresh;
  cCharaData untouched;
  untouched.m_nMaxHp = 10;
  fresh.m_vecCarryFlag.Fill(1);
  fresh.RestoreCarry(0, untouched, stage);
  int l2 = -1, s2 = -1;
  fresh.RestoreCarryValues(0, l2, s2);
  EXPECT_EQ(untouched.m_nMaxHp, 10);
  EXPECT_EQ(l2, -1);
  EXPECT_EQ(s2, -1);
}

TEST_F(ProgressOps, NextWorldClearsItsFlagsAndPutsTheCursorOnTheStart) {
  g_WorldMap.m_nStartX = 4;
  g_WorldMap.m_nStartY = 6;
  cProgressData p;
  p.m_nWorld = 2;
  p.m_vecWorldFlag.Fill(1);
  p.m_nMapX = p.m_nMapY = 1;
  p.OnNextStage();
  EXPECT_EQ(p.m_nWorld, 3);
  EXPECT_EQ(p.m_vecWorldFlag.Size(), 1000);
  for (int f : p.m_vecWorldFlag) ASSERT_EQ(f, 0);
  EXPECT_EQ(p.m_nMapX, 4);
  EXPECT_EQ(p.m_nMapY, 6);
}

TEST_F(ProgressOps, RankingKindStepsOverTheEnabledKinds) {
  struct Case {
    std::vector<BYTE> kinds;
    int from, n, want;
  } cases[] = {
      {{0, 0, 1, 0, 0}, 0, 1, 2},        {{0, 0, 1, 0, 0}, 2, -7, 2},
      {{0, 0, 1, 0, 0}, 4, 0, 2},        {{0, 0, 1, 0, 0}, 2, INT_MAX, 2},
      {{1, 0, 1, 0, 1}, 0, 1, 2},        {{1, 0, 1, 0, 1}, 0, 2, 4},
      {{1, 0, 1, 0, 1}, 0, 3, 0},        {{1, 0, 1, 0, 1}, 0, -1, 4},
      {{1, 0, 1, 0, 1}, 0, -2, 2},       {{1, 0, 1, 0, 1}, 1, 0, 2},
      {{1, 0, 1, 0, 1}, 2, 0, 2},        {{1, 0, 1, 0, 1}, 3, -1, 2},
      {{1, 0, 1, 0, 1}, 1, 4, 2},        {{1, 0, 1, 0, 1}, 0, INT_MIN, 2},  // 2^31 = 2 (mod 3) steps back
      {{1, 0, 1, 0, 1}, 9, 0, 0},        {{0, 0, 0, 0, 0}, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " by " << c.n);
    g_SystemData.m_vecModeRanking.At(1).m_vecKind = c.kinds;
    cProgressData p;
    p.m_nRankingKind = c.from;
    p.StepRankingKind(1, c.n);
    EXPECT_EQ(p.m_nRankingKind, c.want);
  }
}

TEST_F(ProgressOps, SeriesFilesAreMarkedBySetStageFile) {
  struct Case {
    const char* name;
    int series;
  } cases[] = {{"data\\stg4\\c12-1.stg4", 1}, {"abc-10.stg4_001", 1}, {"town.stg4_002", 0}, {"a-2.stg4", 0}};
  for (const Case& c : cases) {
    cProgressData p;
    p.SetStageFile(c.name, 0, 0, 0);
    EXPECT_EQ(p.m_nSeriesNo, c.series) << c.name;
  }
}

// ---- the file ------------------------------------------------------------------

cProgressData SampleProgress() {
  cProgressData p;
  p.SetStageFile("data\\stg4\\c03-1.stg4", 1, 5, 12);
  p.m_nMapX = 3;
  p.m_nMapY = 4;
  p.m_nLives = 7;
  p.m_nScore = 1234;
  p.m_nTotalScore = 5678;
  p.m_nResultLife = 9;
  p.m_bStageBgmLoop = 0;
  p.m_nMapDir = 2;
  p.m_nPrevMapX = 1;
  p.m_nClearValue4 = 3;
  p.m_strRankingName = "xyz";
  p.m_vecCarryFlag.At(3) = 1;
  p.m_vecCharaSave.At(0).m_nCarry23 = 4;
  p.m_vecCharaSave.At(0).m_Chara.m_nMaxHp = 33;
  p.UpdateBestScore("a.", "a.", 0, 0, 0, 10);
  p.m_vecWorldFlag.At(999) = 1;
  p.m_vecVar.At(1000) = -5;
  return p;
}

TEST_F(ProgressOps, FileRoundTripsAndFitsTheChallengeList) {
  g_SystemData.m_nChallengeStages = 3;
  g_WorldMap.SetSize(20, 15);
  t4test::TempFolder dir(true);
  cProgressData p = SampleProgress();
  p.m_nChallengeOpen = 9;
  ASSERT_TRUE(p.SaveToFile("Challenge.dat"));
  EXPECT_EQ(p.m_vecChallenge.Size(), 3);  // fitted before the save
  EXPECT_EQ(p.m_nChallengeOpen, 3);

  cProgressData q;
  ASSERT_TRUE(q.LoadFromFile("Challenge.dat"));
  EXPECT_EQ(q.m_strStageFile, "data\\stg4\\c03.");
  EXPECT_EQ(q.m_strRankingKey, "data\\stg4\\c03_c005_12.");
  EXPECT_EQ(q.m_nSeriesNo, 1);
  EXPECT_EQ(q.m_nMapX, 3);
  EXPECT_EQ(q.m_nLives, 7);
  EXPECT_EQ(q.m_nScore, 1234);
  EXPECT_EQ(q.m_nTotalScore, 5678 + 10);
  EXPECT_EQ(q.m_nResultLife, 9);
  EXPECT_EQ(q.m_bStageBgmLoop, 0);
  EXPECT_EQ(q.m_nMapDir, 2);
  EXPECT_EQ(q.m_nPrevMapX, 1);
  EXPECT_EQ(q.m_nClearValue4, 3);
  EXPECT_EQ(q.m_strRankingName, "xyz");
  EXPECT_EQ(q.m_vecCarryFlag, p.m_vecCarryFlag);
  EXPECT_EQ(q.m_vecCharaSave.At(0).m_nCarry23, 4);
  EXPECT_EQ(q.m_vecCharaSave.At(0).m_Chara.m_nMaxHp, 33);
  EXPECT_EQ(q.GetBestScore("a."), 10);
  EXPECT_EQ(q.m_vecChallenge.Size(), 3);
  EXPECT_EQ(q.m_vecWorldFlag, p.m_vecWorldFlag);
  EXPECT_EQ(q.m_vecVar.Size(), 1001);
  EXPECT_EQ(q.m_vecVar.At(1000), -5);
}

// A progress file of version v, written byte by byte from the record's
// field list: each field only when its version gate lets v hold it, every
// value its own, so a field read from the wrong place or under the wrong
// gate shows.
ByteBuilder OldProgressFile(uint32_t v) {
  std::vector<int32_t> fields = {1, 3, 4, 5, 6};  // carry stored, map x and y, map stage, world
  if (v > 757) fields.insert(fields.end(), {1, 11, 12});  // map stage, its x and y
  fields.insert(fields.end(), {13, 14, 15, 7, 17, 1234, 5678, 18, 19});  // stage no .. clear time
  if (v > 181) fields.insert(fields.end(), {20, 21});  // result life and SP
  fields.insert(fields.end(), {22, 23});                // series no, stage music
  if (v > 165) fields.push_back(0);                     // music loop
  if (v > 193) fields.push_back(2);                     // map facing
  if (v >= 190) fields.push_back(1);                    // back to the map
  if (v > 190) fields.insert(fields.end(), {27, 28});   // previous map x and y
  fields.insert(fields.end(), {2, 30});                 // challenges open, save slot
  if (v > 168) fields.push_back(1);                     // autosave
  fields.insert(fields.end(), {1, 3});                  // show ranking, ranking kind
  if (v >= 678) fields.insert(fields.end(), {35, 36, 37});
  if (v > 678) fields.push_back(38);

  ByteBuilder b;
  b.U32(v).I32(static_cast<int32_t>(fields.size()));
  for (int32_t f : fields) b.I32(f);
  b.I32(v > 723 ? 3 : 2).Str("data\\stg4\\a.");
  if (v > 723) b.Str("data\\stg4\\a_c003_4.");
  b.Str("xyz");
  for (int16_t w : {2003, 4, 2, 5, 6, 7, 8, 9}) b.I16(w);  // the save time
  if (v > 500) {
    b.U32(25);
    for (int k = 0; k < 25; ++k) b.I32(k % 3 == 0 ? 1 : 0);
  }
  b.U32(0);  // no carried hero state
  b.U32(1);  // one best score
  if (v >= 759) b.I32(4).I32(1).I32(3).I32(4).I32(500).I32(2).Str("data\\stg4\\a.").Str("data\\stg4\\a_c003_4.");
  else b.I32(1).I32(500).I32(1).Str("data\\stg4\\a.");
  b.U32(2).I32(2).I32(1).I32(300).I32(0).I32(2).I32(0).I32(0).I32(0);  // two challenge pairs
  b.U32(1000);
  for (int i = 0; i < 1000; ++i) b.I32(i == 0 || i == 999 ? 1 : 0);
  const int variables = v < 754 ? 1000 : 1001;
  b.U32(static_cast<uint32_t>(variables));
  for (int i = 0; i < variables; ++i) b.I32(i == 999 ? 8 : (i == 1000 ? -5 : 0));
  return b;
}

TEST_F(ProgressOps, OlderFilesAreUpgraded) {
  g_WorldMap.SetSize(10, 10);
  g_SystemData.m_nChallengeStages = 3;
  t4test::TempFolder dir(true);
  // The versions on either side of every gate of the field list.
  for (uint32_t v : {160u, 190u, 191u, 500u, 501u, 678u, 723u, 724u, 753u, 757u, 758u, 759u}) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(OldProgressFile(v).WriteTo("old.dat"));
    // Fields a file does not hold and no upgrade sets keep what they were.
    cProgressData q;
    q.m_bMapStage = q.m_nStageX = q.m_nStageY = 42;
    q.m_nClearValue1 = q.m_nClearValue2 = q.m_nClearValue3 = q.m_nClearValue4 = 42;
    q.m_strRankingKey = "kept";
    for (int* f : {&q.m_bStageBgmLoop, &q.m_bAutoSave, &q.m_nResultLife, &q.m_nResultSp, &q.m_bBackToMap,
                   &q.m_nPrevMapX, &q.m_nPrevMapY, &q.m_nMapDir})
      *f = 42;
    ASSERT_TRUE(q.LoadFromFile("old.dat"));

    EXPECT_EQ(q.m_bCarryStored, 1);
    EXPECT_EQ(q.m_nMapX, 3);
    EXPECT_EQ(q.m_nMapY, 4);
    EXPECT_EQ(q.m_nMapStage, 5);
    EXPECT_EQ(q.m_nWorld, 6);
    EXPECT_EQ(q.m_strStageFile, "data\\stg4\\a.");
    EXPECT_EQ(q.m_strRankingKey, v > 723 ? "data\\stg4\\a_c003_4." : "kept");
    EXPECT_EQ(q.m_bMapStage, v > 757 ? 1 : 42);
    EXPECT_EQ(q.m_nStageX, v > 757 ? 11 : 42);
    EXPECT_EQ(q.m_nStageY, v > 757 ? 12 : 42);
    EXPECT_EQ(q.m_nStageNo, 13);
    EXPECT_EQ(q.m_nStageCount, 14);
    EXPECT_EQ(q.m_nStartLives, 15);
    EXPECT_EQ(q.m_nLives, 7);
    EXPECT_EQ(q.m_nScoreGained, 17);
    EXPECT_EQ(q.m_nScore, 1234);
    EXPECT_EQ(q.m_nTotalScore, 5678);
    EXPECT_EQ(q.m_nTimeLeft, 18);
    EXPECT_EQ(q.m_nClearTime, 19);
    // Absent from older files, set by the upgrades.
    EXPECT_EQ(q.m_nResultLife, v > 181 ? 20 : 0);
    EXPECT_EQ(q.m_nResultSp, v > 181 ? 21 : 0);
    EXPECT_EQ(q.m_nSeriesNo, 22);
    EXPECT_EQ(q.m_nStageBgm, 23);
    EXPECT_EQ(q.m_bStageBgmLoop, v > 165 ? 0 : 1);
    EXPECT_EQ(q.m_nMapDir, v > 193 ? 2 : 0);
    EXPECT_EQ(q.m_bBackToMap, v >= 190 ? 1 : 0);
    EXPECT_EQ(q.m_nPrevMapX, v > 190 ? 27 : 0);
    EXPECT_EQ(q.m_nPrevMapY, v > 190 ? 28 : 0);
    EXPECT_EQ(q.m_nChallengeOpen, 2);
    EXPECT_EQ(q.m_nSaveSlot, 30);
    EXPECT_EQ(q.m_bAutoSave, v > 168 ? 1 : 0);
    EXPECT_EQ(q.m_strRankingName, "xyz");
    EXPECT_EQ(q.m_bShowRanking, 1);
    EXPECT_EQ(q.m_nRankingKind, 3);
    EXPECT_EQ(q.m_nClearValue1, v >= 678 ? 35 : 42);
    EXPECT_EQ(q.m_nClearValue2, v >= 678 ? 36 : 42);
    EXPECT_EQ(q.m_nClearValue3, v >= 678 ? 37 : 42);
    EXPECT_EQ(q.m_nClearValue4, v > 678 ? 38 : 42);
    EXPECT_EQ(std::vector<uint16_t>(q.m_stSaveTime, q.m_stSaveTime + 8),
              (std::vector<uint16_t>{2003, 4, 2, 5, 6, 7, 8, 9}));

    // Files up to 500 have no carry marks: every kind counts as stored.
    ASSERT_EQ(q.m_vecCarryFlag.Size(), kCarryKindCount);
    for (int k = 0; k < kCarryKindCount; ++k) EXPECT_EQ(q.m_vecCarryFlag.At(k), v > 500 ? (k % 3 == 0) : 1) << k;
    // Before 759 a best score has no key: its stage file is the key.
    ASSERT_EQ(q.m_vecBestScore.Size(), 1);
    const cStageSave& best = q.m_vecBestScore.At(0);
    EXPECT_EQ(best.m_nBestScore, 500);
    EXPECT_EQ(best.m_strStageFile, "data\\stg4\\a.");
    EXPECT_EQ(best.m_strStageKey, v >= 759 ? "data\\stg4\\a_c003_4." : "data\\stg4\\a.");
    EXPECT_EQ(best.m_bMapFlag, v >= 759 ? 1 : 0);
    // Fitted to the project's three challenge stages.
    ASSERT_EQ(q.m_vecChallenge.Size(), 3);
    EXPECT_EQ(q.m_vecChallenge.At(0).m_nFirst, 1);
    EXPECT_EQ(q.m_vecChallenge.At(0).m_nSecond, 300);
    EXPECT_EQ(q.m_vecChallenge.At(1).m_nSecond, 0);
    EXPECT_EQ(q.m_vecChallenge.At(2).m_nFirst, 0);
    ASSERT_EQ(q.m_vecWorldFlag.Size(), 1000);
    EXPECT_EQ(q.m_vecWorldFlag.At(0), 1);
    EXPECT_EQ(q.m_vecWorldFlag.At(998), 0);
    EXPECT_EQ(q.m_vecWorldFlag.At(999), 1);
    // Files before 754 held 1000 variables; the run gets the 1001 its
    // scripts reach, variable 1000 at 0.
    ASSERT_EQ(q.m_vecVar.Size(), 1001);
    EXPECT_EQ(q.m_vecVar.At(999), 8);
    EXPECT_EQ(q.m_vecVar.At(1000), v < 754 ? 0 : -5);
    if (v < 754) {
      EXPECT_EQ(q.m_vecVarStart.Size(), 1001);
    }
  }
}

TEST_F(ProgressOps, ListsStoredShortComeBackAtTheirFullLength) {
  t4test::TempFolder dir(true);
  cProgressData p;
  p.m_vecVar.assign(3, 6);
  p.m_vecWorldFlag.assign(2, 1);
  p.m_vecCarryFlag.assign(2, 1);
  p.m_vecCharaSave.clear();
  ASSERT_TRUE(p.SaveToFile("short.dat"));

  cProgressData q;
  ASSERT_TRUE(q.LoadFromFile("short.dat"));
  EXPECT_EQ(q.m_vecVar.Size(), 1001);
  EXPECT_EQ(q.m_vecVar.At(2), 6);
  EXPECT_EQ(q.m_vecVar.At(1000), 0);
  EXPECT_EQ(q.m_vecWorldFlag.Size(), 1000);
  EXPECT_EQ(q.m_vecWorldFlag.At(1), 1);
  EXPECT_EQ(q.m_vecCarryFlag.Size(), kCarryKindCount);
  EXPECT_EQ(q.m_vecCarryFlag.At(1), 1);
  EXPECT_EQ(q.m_vecCarryFlag.At(24), 0);
  EXPECT_EQ(q.m_vecCharaSave.Size(), 1);
}

TEST_F(ProgressOps, RecountTotalCountsOnlyStagesTheMapStillHolds) {
  auto entry = [](const char* file, int keyed, int k1, int k2) {
    cWorldStageData e;
    e.m_nKind = kWorldStagePoint;
    e.m_strStageFile = file;
    e.m_bKeyedRanking = keyed;
    e.m_nKey1 = k1;
    e.m_nKey2 = k2;
    return e;
  };
  cWorldNodeData node;
  node.m_vecStage.push_back(entry("data\\stg4\\a.stg4", 0, 0, 0));
  node.m_vecStage.push_back(entry("data\\stg4\\b-1.stg4", 1, 3, 4));
  g_WorldMap.m_vecNode.push_back(node);

  struct Best {
    const char* name;
    int keyed, x, y, score;
    bool onMap;
  } bests[] = {
      {"data\\stg4\\a.", 0, 0, 0, 100, true},
      {"data\\stg4\\b.", 1, 3, 4, 200, true},
      {"data\\stg4\\b.", 1, 5, 5, 400, false},  // that position was removed
      {"data\\stg4\\gone.", 0, 0, 0, 800, false},
  };
  cProgressData p;
  int want = 0;
  for (const Best& b : bests) {
    std::string key = b.name;
    AppendMapPosition(key, b.keyed, b.x, b.y);
    p.UpdateBestScore(b.name, key, b.keyed, b.x, b.y, b.score);
    if (b.onMap) want += b.score;
  }
  EXPECT_EQ(p.m_nTotalScore, 1500);
  p.RecountTotal();
  EXPECT_EQ(p.m_nTotalScore, want);

  // Totals beyond the int range stay at its end instead of wrapping.
  cProgressData big;
  big.UpdateBestScore("data\\stg4\\a.", "k1", 0, 0, 0, INT_MAX);
  big.UpdateBestScore("data\\stg4\\a.", "k2", 0, 0, 0, INT_MAX);
  EXPECT_EQ(big.m_nTotalScore, INT_MAX);
  big.RecountTotal();
  EXPECT_EQ(big.m_nTotalScore, INT_MAX);
}

TEST_F(ProgressOps, AKeyedEntrySetsItsVariableWhenTheStageIsEntered) {
  struct Case {
    const char* what;
    int keyed, number, value;
    int changed;  // the variable that changes, -1 none
  } cases[] = {
      {"unkeyed entry", 0, 5, 7, -1},
      {"keyed entry", 1, 5, 7, 5},
      {"the last variable", 1, 1000, -3, 1000},
      {"past the variables", 1, 1001, 9, -1},
      {"negative number", 1, -1, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cProgressData p;
    p.SetStageFile("data\\stg4\\a.stg4", c.keyed, c.number, c.value);
    const std::vector<int> before = p.m_vecVar;
    p.SetStageEntryVariable();
    std::vector<int> want = before;
    if (c.changed >= 0) want[static_cast<size_t>(c.changed)] = c.value;
    EXPECT_EQ(std::vector<int>(p.m_vecVar), want);
  }
}

TEST_F(ProgressOps, AMapPositionOffTheMapComesBackAtTheStart) {
  g_WorldMap.SetSize(10, 8);
  g_WorldMap.m_nStartX = 2;
  g_WorldMap.m_nStartY = 3;
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {
      {0, 0, 0, 0}, {9, 7, 9, 7}, {10, 7, 2, 7}, {9, 8, 9, 3}, {-1, 5, 2, 5}, {4, INT_MIN, 4, 3},
  };
  t4test::TempFolder dir(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    // Written while a map that holds every position is loaded (the save
    // keeps them as they are), read back with the small one.
    const cWorldMapData map = g_WorldMap;
    g_WorldMap = cWorldMapData();
    g_WorldMap.m_nWidth = g_WorldMap.m_nHeight = INT_MAX;
    cProgressData p;
    p.m_nMapX = c.x;
    p.m_nMapY = c.y;
    const bool saved = p.SaveToFile("map.dat");
    g_WorldMap = map;
    ASSERT_TRUE(saved);
    cProgressData q;
    ASSERT_TRUE(q.LoadFromFile("map.dat"));
    EXPECT_EQ(q.m_nMapX, c.wantX);
    EXPECT_EQ(q.m_nMapY, c.wantY);
  }
}

}  // namespace
