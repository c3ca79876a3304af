/*
 * Tests how stage records are read, written, normalised and copied. Hand-built byte images from
 * the stagebytes helpers (Stage, Build, Minimal) are written into a temporary folder. They are
 * loaded with cStageData::LoadFromFile or with Load on a cRecordReader, and the result is compared
 * byte for byte, via HexBytes, with what SaveToFile writes. The fixture sets the data version and
 * resets runtime state around every test. Report lines go to ReportLogCapture, whose NewLines
 * returns only lines added since its previous call, so each case can count its own reports.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "platform/messages.h"
#include "records/database.h"
#include "records/stage_data.h"
#include "records/stage_test_bytes.h"
#include "support/bytes.h"
#include "support/report_log_capture.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

namespace {

using namespace stagebytes;

class StageFile : public ::testing::Test {
 protected:
  // The data version is set before any reading or writing so every test starts from the same
  // record format.
  void SetUp() override {
    g_dwDataVersion = kRecordDataVersion;
    g_bDeleteCR = 1;
    // ResetRuntimeForTest lifts a closing state left by plat::BeginClosing, which would otherwise
    // make every load fail.
    plat::ResetRuntimeForTest();
  }
  void TearDown() override { plat::ResetRuntimeForTest(); }

  // EXPECT rather than ASSERT lets a failed write surface later as a failed load in the calling
  // test.
  std::string Write(const ByteBuilder& b, const char* name = "x.stg4_778") {
    std::string path = dir / name;
    EXPECT_TRUE(b.WriteTo(path));
    return path;
  }

  TempFolder dir;
  // Members are initialised in declaration order, so dir exists before report takes its path.
  ReportLogCapture report{dir.path()};
};

TEST_F(StageFile, HandBuiltTemplateBodiesHaveTheReferenceSizes) {
  // Body = field count, the fields, string count, one empty name (4 bytes),
  // then what the record appends.
  ByteBuilder block, item, chara, chara167;
  AppendBlock(block, Block{});
  AppendItem(item, Item{});
  AppendChara(chara, Chara{}, 778);
  AppendChara(chara167, Chara{}, 167);
  // Block body: 4+26+4+4+4+4+11+4 = 61 bytes; the item body gives 65, and the version-778 chara
  // body gives 151.
  EXPECT_EQ(block.Size(), 4 + 26 + 4 + 4 + 4 + 4 + 11 + 4u);
  EXPECT_EQ(item.Size(), 4 + 24 + 4 + 4 + 4 + 4 + 13 + 4 + 4u);
  EXPECT_EQ(chara.Size(), 4 + 82 + 4 + 4 + 4 + 4 + 4 + 37 + 4 + 4u);
  // A version-167 chara body is 9 bytes shorter than a version-778 one: 142 bytes.
  EXPECT_EQ(chara167.Size(), chara.Size() - 9);

  // A version-778 stage: 98 fields in 416 bytes at offsets 8-423, then the
  // string count 1 at 424.
  std::vector<uint8_t> bytes = Build(Minimal()).Bytes();
  int32_t count = 0, strings = 0;
  // The version occupies bytes 0-3, so the field count sits at offset 4.
  std::memcpy(&count, bytes.data() + 4, 4);
  std::memcpy(&strings, bytes.data() + 424, 4);
  EXPECT_EQ(count, 98);
  EXPECT_EQ(strings, 1);
  Stage old = Minimal();
  old.version = 154;
  // A version-154 stage has 27 fewer fields than a version-778 one.
  EXPECT_EQ(FieldCount(old), 71);
}

TEST_F(StageFile, MinimalStageLoadsAndIsWrittenBackByteForByte) {
  const ByteBuilder file = Build(Minimal());
  std::string path = Write(file);
  cStageData s;
  ASSERT_TRUE(s.LoadFromFile(path.c_str()));
  EXPECT_EQ(s.m_strName, "test");
  EXPECT_EQ(s.m_nWidth, 20);
  EXPECT_EQ(s.m_nHeight, 15);
  // The right scroll limit is width minus one: 20 cells give 19.
  EXPECT_EQ(s.m_nScrollLimitRight, 19);
  EXPECT_EQ(s.m_nHitLevel, 10);
  EXPECT_EQ(s.m_nSubSteps, 10);
  // Hit level 10 gives 10 sub-steps, and the ×6 value is 60.
  EXPECT_EQ(s.m_nSubStepsX6, 60);
  ASSERT_EQ(s.m_vecBlock.size(), 1u);
  EXPECT_EQ(s.m_vecBlock[0].m_sY, 14);
  EXPECT_EQ(s.m_vecBlock[0].m_byHitKind, 1);
  ASSERT_EQ(s.m_vecChara.size(), 1u);
  EXPECT_EQ(s.m_vecChara[0].m_nCarryItem, -1);
  EXPECT_EQ(s.FindHero(), 0);
  // Each palette list holds two entries after loading, although a new record has one (see
  // NewStageHasTheDefaults).
  EXPECT_EQ(s.m_vecPaletteBlock.size(), 2u);
  EXPECT_EQ(s.m_vecPaletteChara.size(), 2u);
  EXPECT_EQ(s.m_vecPaletteItem.size(), 2u);
  ASSERT_EQ(s.m_vecBackground.size(), 1u);
  EXPECT_EQ(s.m_vecBackground[0].m_bFill, 1);
  EXPECT_TRUE(s.m_vecStageString.empty());  // a current file keeps its own count

  std::string again = dir / "again.stg4_778";
  ASSERT_TRUE(s.SaveToFile(again.c_str()));
  // Loading then saving must reproduce every byte of the hand-built file.
  EXPECT_EQ(HexBytes(ReadOsFile(again)), HexBytes(file.Bytes()));

  // The program's own new stage with the same content writes the same bytes.
  cStageData mine = MakeTestStage(20, 15, "test");
  PlaceBlock(mine, 0, 14);
  PlaceHero(mine, 1, 13);
  std::string written = dir / "mine.stg4_778";
  ASSERT_TRUE(WriteStage(written, mine));
  EXPECT_EQ(HexBytes(ReadOsFile(written)), HexBytes(file.Bytes()));
}

TEST_F(StageFile, UnreadFieldsAndTheWordBeforePlacedEntriesSurvive) {
  Stage st = Minimal();
  st.name = "名前";
  // These fields are set to distinct values (1002, 1003, ...) that must come back unchanged even
  // though the record does not use them; the non-ASCII name checks that multibyte text survives
  // too.
  for (int f : {2, 3, 78, 79, 82, 83, 84}) st.Set(f, 1000 + f);
  st.placedWord = 0xDEADBEEF;  // read and ignored
  st.items = {Item{}};
  cStageData s;
  ASSERT_TRUE(s.LoadFromFile(Write(Build(st)).c_str()));
  std::string again = dir / "again.stg4_778";
  ASSERT_TRUE(s.SaveToFile(again.c_str()));
  st.placedWord = 0;  // always written 0
  EXPECT_EQ(HexBytes(ReadOsFile(again)), HexBytes(Build(st).Bytes()));
}

// A version-124 file stores fewer quad fields and no string count of its own.
TEST_F(StageFile, Version124RemovalRangesHaveFiveFields) {
  Stage st = Minimal();
  st.version = 124;
  st.quads[0] = {{1, 9, 9, 9}, {2, 3, 4, 5}};  // only the left switch is in the file
  st.names = {"a"};
  cStageData s;
  s.m_Quad[kQuadChara].m_bRight = 7;  // what the record held before the load
  ASSERT_TRUE(s.LoadFromFile(Write(Build(st), "old.stg4_124").c_str()));
  const cStageQuad& q = s.m_Quad[kQuadChara];
  EXPECT_EQ(q.m_bLeft, 1);
  // m_bRight is not in a version-124 file, so the value held before loading is kept.
  EXPECT_EQ(q.m_bRight, 7);
  EXPECT_EQ(q.m_bTop, 0);
  EXPECT_EQ(q.m_bBottom, 0);
  EXPECT_EQ(q.m_nLeftMargin, 2);
  EXPECT_EQ(q.m_nRightMargin, 3);
  EXPECT_EQ(q.m_nTopMargin, 4);
  EXPECT_EQ(q.m_nBottomMargin, 5);
  // The other-shot quad is not in the old file and gets margin 10 and bottom switch 1.
  EXPECT_EQ(s.m_Quad[kQuadOtherShot].m_nLeftMargin, 10);
  EXPECT_EQ(s.m_Quad[kQuadOtherShot].m_bBottom, 1);
  // Old files have their string list padded to 1000 entries, whereas a current file keeps its own
  // count.
  ASSERT_EQ(s.m_vecStageString.size(), 1000u);
  EXPECT_EQ(s.m_vecStageString[0].m_strName, "a");
  EXPECT_EQ(s.FindHero(), 0);  // the old chara body was read whole
}

TEST_F(StageFile, Version154BodyIsUpgraded) {
  Stage st = Minimal();
  st.version = 154;
  // In a version-154 body, fields 40, 41, 64 and 65 carry the fly sizes read back below.
  st.Set(40, 20);
  st.Set(41, 28);
  st.Set(64, 14);
  st.Set(65, 26);
  st.ranking = {1, 1, 1};
  cStageData s;
  ASSERT_TRUE(s.LoadFromFile(Write(Build(st), "old.stg4_154").c_str()));
  EXPECT_EQ(s.m_nHeroCharaFlyW, 20);
  EXPECT_EQ(s.m_nHeroCharaFlyH, 28);
  EXPECT_EQ(s.m_nCharaCharaFlyW, 14);
  EXPECT_EQ(s.m_nCharaCharaFlyH, 26);
  EXPECT_EQ(s.m_bHeroCharaBottom, 0);
  EXPECT_EQ(s.m_bHeroCharaFlyBottom, 0);
  EXPECT_EQ(s.m_bCharaCharaBottom, 0);
  EXPECT_EQ(s.m_bCharaCharaFlyBottom, 0);
  // The upgrade sets BGM loop to 1, while a new record defaults to 0, so this value comes from the
  // upgrade itself.
  EXPECT_EQ(s.m_bBgmLoop, 1);
  // A three-entry ranking is padded with zeros to five.
  EXPECT_EQ(s.m_vecRanking, (std::vector<int>{1, 1, 1, 0, 0}));
  EXPECT_EQ(s.m_bStatusLine, 1);
  EXPECT_EQ(s.m_bSkipResults, 0);
  EXPECT_EQ(s.m_bBgmKeep, 0);
  EXPECT_EQ(s.m_nHeroBlockW, 16);
  EXPECT_EQ(s.m_nHeroBlockH, 24);
  EXPECT_EQ(s.m_nHeroBlockColor, 5);
  EXPECT_EQ(s.m_nCharaBlockH, 30);
  EXPECT_EQ(s.m_nCharaBlockFlyH, 30);
  EXPECT_EQ(s.m_bCharaBlockFlyBottom, 1);
  EXPECT_EQ(s.m_bStartBanner, 0);
  EXPECT_EQ(s.m_vecStageString.size(), 1000u);
  EXPECT_EQ(s.FindHero(), 0);
}

// Load reads the marker word only from version 173 and never compares its value; LoadPlayStage
// does check it, from version 174 (see the load tests).
TEST_F(StageFile, EndMarkerIsReadFrom173AndNeverCompared) {
  struct Case {
    uint32_t version;
    uint32_t marker;
  } cases[] = {{172, 0}, {173, 0}, {173, kStageEndMarker}, {778, 12345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Stage st = Minimal();
    st.version = c.version;
    st.marker = c.marker;
    ByteBuilder b = Build(st);
    if (c.version < 173) {
      Stage withMarker = st;
      withMarker.version = 173;
      // A version-172 file lacks the 4-byte marker word.
      EXPECT_EQ(b.Size(), Build(withMarker).Size() - 4);
    }
    cRecordReader in(b.Bytes(), "x");
    ASSERT_TRUE(in.ReadHeader());
    cStageData s;
    EXPECT_TRUE(s.Load(in));
    // No bytes left over shows that Load consumed the marker for version 173 and later, and
    // expected none before.
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

// Each background body is read on its own, so the reader is told the version with SetVersion
// instead of reading a header.
TEST_F(StageFile, BackgroundsOfOlderVersions) {
  struct Case {
    uint32_t version;
    ByteBuilder body;
    int show;
    double factorX, offsetY;
  };
  std::vector<Case> cases;
  {
    ByteBuilder b;  // fill, colour, plane, two dropped 4-byte factors
    b.I32(5).I32(1).I32(3).I32(1).I32(-1).I32(-1).I32(1).Str("bg.bmp");
    cases.push_back({60, b, 1, 0.1, 0.0});
  }
  {
    ByteBuilder b;  // factors and auto-scroll, two dropped 4-byte offsets
    b.I32(9).I32(1).I32(3).I32(1).F64(0.5).F64(0.25).I32(1).I32(0).I32(-1).I32(-1).I32(1).Str("bg.bmp");
    cases.push_back({61, b, 1, 0.5, 0.0});
  }
  {
    ByteBuilder b;
    b.I32(10).I32(0).I32(1).I32(3).I32(1).F64(0.5).F64(0.25).I32(1).I32(0).F64(2.0).F64(4.5).I32(1).Str("bg.bmp");
    cases.push_back({62, b, 0, 0.5, 4.5});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    cRecordReader in(c.body.Bytes(), "bg");
    in.SetVersion(c.version);
    cBackgroundData bg;
    ASSERT_TRUE(bg.Load(in));
    EXPECT_EQ(in.Remaining(), 0u);
    // The version-62 body yields show 0, and the two older bodies yield 1.
    EXPECT_EQ(bg.m_bShow, c.show);
    EXPECT_EQ(bg.m_bFill, 1);
    EXPECT_EQ(bg.m_nFillColor, 3);
    EXPECT_EQ(bg.m_nPlane, 1);
    EXPECT_EQ(bg.m_dFactorX, c.factorX);
    EXPECT_EQ(bg.m_dOffsetY, c.offsetY);
    EXPECT_EQ(bg.m_strPicture, "bg.bmp");
  }
}

TEST_F(StageFile, NormalizeKeepsStoredStagesInsideTheirBounds) {
  // Used as an index, this count is one past the last BGM entry.
  const int bgmEntries = g_Database.m_vecBgm.Size();
  struct Case {
    const char* what;
    int width, height, left, right, top, bottom, level, bgm;
    int wantLeft, wantRight, wantTop, wantBottom, wantLevel, wantBgm;
    bool reported;
  } cases[] = {
      {"limits at the edge", 20, 15, 5, 20, 3, 15, 10, 0, 0, 19, 0, 14, 10, 0, false},
      {"limits of a wide map", 50, 40, 12, 49, 20, 60, 10, 0, 12, 49, 20, 39, 10, 0, false},
      {"stage smaller than the screen", 10, 8, 3, 12, 2, 9, 10, 0, 0, 9, 0, 7, 10, 0, false},
      {"level below 1", 20, 15, 0, 19, 0, 14, 0, 0, 0, 19, 0, 14, 1, 0, true},
      {"level above the cap", 20, 15, 0, 19, 0, 14, 1000, 0, 0, 19, 0, 14, 100, 0, true},
      {"music one past the database", 20, 15, 0, 19, 0, 14, 10, bgmEntries, 0, 19, 0, 14, 10, 0, false},
      {"negative music", 20, 15, 0, 19, 0, 14, 10, -2, 0, 19, 0, 14, 10, 0, false},
  };
  // Lines reported before the loop are dropped, so each case counts only its own.
  report.NewLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStageData s = MakeTestStage(c.width, c.height);
    s.m_nScrollLimitLeft = c.left;
    s.m_nScrollLimitRight = c.right;
    s.m_nScrollLimitTop = c.top;
    s.m_nScrollLimitBottom = c.bottom;
    s.m_nHitLevel = c.level;
    s.m_nBgm = c.bgm;
    s.Normalize();
    EXPECT_EQ(s.m_nScrollLimitLeft, c.wantLeft);
    EXPECT_EQ(s.m_nScrollLimitRight, c.wantRight);
    EXPECT_EQ(s.m_nScrollLimitTop, c.wantTop);
    EXPECT_EQ(s.m_nScrollLimitBottom, c.wantBottom);
    EXPECT_EQ(s.m_nHitLevel, c.wantLevel);
    EXPECT_GE(s.m_nSubSteps, 1);
    EXPECT_EQ(s.m_nBgm, c.wantBgm);
    std::vector<std::string> lines = report.NewLines();
    EXPECT_EQ(lines.size(), c.reported ? 1u : 0u);
    if (c.reported && !lines.empty()) {
      EXPECT_NE(lines[0].find(reinterpret_cast<const char*>(u8"当たり判定レベル")), std::string::npos) << lines[0];
    }
  }
}

TEST_F(StageFile, NormalizeHoldsTheSizesToWhatSixteenBitCellsReach) {
  // Cells: 0..32767; pixels: 0..(32767 + 20) x 32 = 1,049,184. Each size
  // outside is reported and held at the nearer end.
  struct Case {
    const char* what;
    int width, height, pixelWidth, pixelHeight;
    int wantWidth, wantHeight, wantPixelWidth, wantPixelHeight;
    size_t lines;
  } cases[] = {
      {"sizes at their bounds", 32767, 0, 1049184, 0, 32767, 0, 1049184, 0, 0},
      {"a height far below 0", 20, -2147450870, 640, 480, 20, 0, 640, 480, 1},
      {"a width past 16-bit cells", 1144758558, 15, 640, 480, 32767, 15, 640, 480, 1},
      {"pixel sizes past either end", 20, 15, INT_MAX, -1, 20, 15, 1049184, 0, 2},
  };
  report.NewLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStageData s = MakeTestStage(20, 15);
    s.m_nWidth = c.width;
    s.m_nHeight = c.height;
    s.m_nPixelWidth = c.pixelWidth;
    s.m_nPixelHeight = c.pixelHeight;
    s.Normalize();
    EXPECT_EQ(s.m_nWidth, c.wantWidth);
    EXPECT_EQ(s.m_nHeight, c.wantHeight);
    EXPECT_EQ(s.m_nPixelWidth, c.wantPixelWidth);
    EXPECT_EQ(s.m_nPixelHeight, c.wantPixelHeight);
    const std::vector<std::string> lines = report.NewLines();
    EXPECT_EQ(lines.size(), c.lines);
    for (const std::string& line : lines)
      EXPECT_NE(line.find(reinterpret_cast<const char*>(u8"範囲外")), std::string::npos) << line;
  }
}

TEST_F(StageFile, HitLevelGivesTheSubSteps) {
  struct Case {
    int level;
    int steps;
    double limit;
    double stepLimit;
  } cases[] = {{1, 1, 6.0, 6.0}, {10, 10, 60.0, 6.0}, {11, 1, 60.0, 60.0}, {15, 5, 60.0, 12.0},
               {19, 9, 60.0, 60.0 / 9}, {20, 20, 120.0, 6.0}, {100, 100, 600.0, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    cStageData s;
    s.m_dGravity = 0.5;
    s.SetHitLevel(c.level);
    EXPECT_EQ(s.m_nHitLevel, c.level);
    EXPECT_EQ(s.m_nSubSteps, c.steps);
    EXPECT_EQ(s.m_dSubSteps, double(c.steps));
    EXPECT_EQ(s.m_dSubStepsSquared, double(c.steps) * c.steps);
    EXPECT_EQ(s.m_nSubStepsX6, 6 * c.steps);
    EXPECT_EQ(s.m_nSubStepsX8, 8 * c.steps);
    EXPECT_EQ(s.m_dSpeedLimit, c.limit);
    EXPECT_EQ(s.m_dStepSpeedLimit, c.stepLimit);
    EXPECT_EQ(s.m_dStepGravity, 0.5 / (double(c.steps) * c.steps));
  }
}

TEST_F(StageFile, PaletteListsArePaddedAndTheirFirstEntriesReset) {
  Stage st = Minimal();
  st.paletteBlocks.clear();
  Chara first;
  first.maxHp = 99;
  first.carry = 5;
  // A one-entry chara list is padded to two, and its first entry is reset: max HP 99 becomes 10
  // and carried item 5 becomes 0.
  st.paletteCharas = {first};
  Item named;
  named.name = "first";
  Item second;
  second.name = "second";
  second.flags[3] = 1;
  st.paletteItems = {named, second, Item{}};
  cStageData s;
  ASSERT_TRUE(s.LoadFromFile(Write(Build(st)).c_str()));
  // An empty block list is also padded to two.
  EXPECT_EQ(s.m_vecPaletteBlock.size(), 2u);
  ASSERT_EQ(s.m_vecPaletteChara.size(), 2u);
  EXPECT_EQ(s.m_vecPaletteChara[0].m_nMaxHp, 10);
  EXPECT_EQ(s.m_vecPaletteChara[0].m_nCarryItem, 0);
  ASSERT_EQ(s.m_vecPaletteItem.size(), 3u);
  // A list already longer than two keeps its length, but the first entry's name is still cleared.
  EXPECT_EQ(s.m_vecPaletteItem[0].m_strName, "");
  EXPECT_EQ(s.m_vecPaletteItem[1].m_strName, "second");
  EXPECT_EQ(s.m_vecPaletteItem[1].m_vecInheritFlag[3], 1);  // stage palette entries keep their flags
}

TEST_F(StageFile, CarriedItemsOutsideThePlacedItemsBecomeNone) {
  cStageData s = MakeTestStage();
  PlaceItem(s, 3, 3);
  PlaceItem(s, 4, 3);
  const int carried[] = {-1, 0, 1, 2, -2, 1000};
  // With two placed items only -1, 0 and 1 are valid. The values 2, -2 and 1000 become -1, and
  // each gives one report line, so three lines in all.
  const int want[] = {-1, 0, 1, -1, -1, -1};
  for (int c : carried) PlaceChara(s, 5, 5).m_nCarryItem = c;
  report.NewLines();
  s.Normalize();
  for (size_t i = 0; i < std::size(carried); ++i) EXPECT_EQ(s.m_vecChara[i].m_nCarryItem, want[i]) << i;
  EXPECT_EQ(report.NewLines().size(), 3u);
}

TEST_F(StageFile, NewStageHasTheDefaults) {
  cStageData s;
  EXPECT_EQ(s.m_nFps, 60);
  EXPECT_EQ(s.m_nTimeLimit, 200);
  EXPECT_EQ(s.m_nTimeWarning, 20);
  EXPECT_EQ(s.m_dGravity, 0.4);
  EXPECT_EQ(s.m_nHitLevel, 10);
  EXPECT_EQ(s.m_bBgmLoop, 0);
  EXPECT_EQ(s.m_bStatusLine, 1);
  EXPECT_EQ(s.m_bStartBanner, 1);
  EXPECT_EQ(s.m_nHeroBlockShow, 0);
  EXPECT_EQ(s.m_nCharaShotW, 30);
  EXPECT_EQ(s.m_nUnusedSizeFlag, 1);
  EXPECT_EQ(s.m_nHeroHitCooldown, 30);
  EXPECT_EQ(s.m_vecRanking, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(s.m_vecBlock.empty() && s.m_vecChara.empty() && s.m_vecItem.empty());
  EXPECT_EQ(s.m_vecPaletteBlock.size(), 1u);
  EXPECT_EQ(s.m_vecPaletteChara.size(), 1u);
  EXPECT_EQ(s.m_vecPaletteItem.size(), 1u);
  ASSERT_EQ(s.m_vecBackground.size(), 1u);
  EXPECT_EQ(s.m_vecBackground[0].m_bFill, 1);
  EXPECT_EQ(s.m_vecBackground[0].m_nFillColor, 16);
  EXPECT_EQ(s.m_vecBackground[0].m_dFactorX, 0.1);
  EXPECT_EQ(s.m_Quad[kQuadHeroShot].m_bLeft, 1);
  EXPECT_EQ(s.m_Quad[kQuadHeroShot].m_nLeftMargin, 0);
  EXPECT_EQ(s.m_Quad[kQuadOtherShot].m_nBottomMargin, 10);
  EXPECT_EQ(s.m_Quad[kQuadItem].m_bTop, 0);
}

// The hero is the first chara with control 0 and a nonzero graphic. In the last case index 1 has
// no graphic, so index 2 is chosen.
TEST_F(StageFile, HeroIsTheFirstPlayerCharaWithAGraphic) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> charas;  // control, graphic
    int hero;
  } cases[] = {
      {"none placed", {}, -1},
      {"computer charas only", {{1, 1}, {1, 2}}, -1},
      {"player chara without a graphic", {{0, 0}}, -1},
      {"after a computer chara", {{1, 1}, {0, 0}, {0, 3}, {0, 4}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStageData s;
    for (auto [control, graphic] : c.charas) PlaceChara(s, 0, 0, graphic).m_byControl = BYTE(control);
    EXPECT_EQ(s.FindHero(), c.hero);
    EXPECT_EQ(s.HasHero(), c.hero != -1 ? 1 : 0);
  }
}

TEST_F(StageFile, StartCopyTakesTheSettingsOnly) {
  cStageData s = MakeTestStage(30, 20, "stage");
  PlaceHero(s, 1, 1);
  PlaceItem(s, 2, 2);
  s.m_vecBackground.resize(3);
  s.m_vecStageString.resize(4);
  s.m_vecStageString[2].m_strName = "v2";
  s.m_Quad[kQuadItem].m_nTopMargin = 6;
  s.m_vecRanking = {0, 1, 0, 1, 0};
  s.m_nHitLevel = 15;
  s.Normalize();
  cStageData start;
  // The copy takes the hit level together with its derived values (15 gives 5 sub-steps and ×6 =
  // 30). It empties the placed lists and the palettes, even though a new record starts with one
  // palette entry each.
  start.CopySettingsFrom(s);
  EXPECT_EQ(start.m_strName, "stage");
  EXPECT_EQ(start.m_nWidth, 30);
  EXPECT_EQ(start.m_nHitLevel, 15);
  EXPECT_EQ(start.m_nSubSteps, 5);
  EXPECT_EQ(start.m_nSubStepsX6, 30);
  EXPECT_EQ(start.m_vecBackground.size(), 3u);
  ASSERT_EQ(start.m_vecStageString.size(), 4u);
  EXPECT_EQ(start.m_vecStageString[2].m_strName, "v2");
  EXPECT_EQ(start.m_Quad[kQuadItem].m_nTopMargin, 6);
  EXPECT_EQ(start.m_vecRanking, s.m_vecRanking);
  EXPECT_TRUE(start.m_vecBlock.empty() && start.m_vecChara.empty() && start.m_vecItem.empty());
  EXPECT_TRUE(start.m_vecPaletteBlock.empty() && start.m_vecPaletteChara.empty() && start.m_vecPaletteItem.empty());
}

TEST_F(StageFile, ReplayBodyTakesTheSettingsOfTheStartCopy) {
  cStageData start = MakeTestStage(20, 15, "start");
  start.m_vecBackground[0].m_nFillColor = 3;
  start.m_Quad[kQuadChara].m_bLeft = 1;
  cStageData played = MakeTestStage(20, 15, "played");
  played.m_nScrollModeX = 1;  // changed by a flow during play
  played.m_vecBackground[0].m_nFillColor = 9;
  PlaceHero(played, 2, 2);
  PlaceItem(played, 3, 3);
  cRecordWriter out;
  out.WriteHeader();
  // SaveForReplay writes the played stage's placed objects with the start copy's settings.
  // WriteHeader must come first, because the reader expects a header before Load.
  played.SaveForReplay(out, start);
  cRecordReader in(out.Data(), "replay");
  ASSERT_TRUE(in.ReadHeader());
  cStageData back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(back.m_strName, "start");
  EXPECT_EQ(back.m_nScrollModeX, 0);
  EXPECT_EQ(back.m_vecBackground[0].m_nFillColor, 3);
  EXPECT_EQ(back.m_Quad[kQuadChara].m_bLeft, 1);
  EXPECT_EQ(back.FindHero(), 0);
  EXPECT_EQ(back.m_vecItem.size(), 1u);
}

TEST_F(StageFile, DamagedFilesNeverCrashAndLeaveTheRecordAlone) {
  Stage st = Minimal();
  st.items = {Item{}};
  st.names = {"a", "b"};
  const std::vector<uint8_t> good = Build(st).Bytes();
  // Every proper prefix of the file must fail to load and leave the name set before the load.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    ByteBuilder b;
    b.Append(cut);
    std::string path = Write(b, "cut.stg4_778");
    cStageData s = MakeTestStage(7, 7, "before");
    ASSERT_FALSE(s.LoadFromFile(path.c_str())) << n;
    EXPECT_EQ(s.m_strName, "before");
  }
  std::mt19937 rng(77);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bad = good;
    const int hits = 1 + int(rng() % 12);
    // Indices start at 4, so the version word stays intact and Load gets past the header into the
    // body.
    for (int i = 0; i < hits; ++i) bad[4 + rng() % (bad.size() - 4)] = uint8_t(rng());
    // Every fourth round is also cut to a random length, which may be zero.
    if (round % 4 == 0) bad.resize(rng() % (bad.size() + 1));
    cRecordReader in(bad, "random");
    cStageData s;
    if (in.ReadHeader() && s.Load(in)) {
      // Whatever loaded satisfies the bounds and can be written again.
      EXPECT_GE(s.m_nScrollLimitLeft, 0);
      EXPECT_GE(s.m_nSubSteps, 1);
      EXPECT_GE(s.m_vecPaletteChara.size(), 2u);
    }
    cRecordWriter out;
    // Save runs whether or not the load succeeded, so a partly read or default record must also be
    // writable.
    s.Save(out);
  }
  std::vector<uint8_t> noise(2000);
  // Noise rounds check only that reading random bodies behind a fixed version returns without
  // crashing.
  for (int round = 0; round < 50; ++round) {
    for (uint8_t& c : noise) c = uint8_t(rng());
    noise[0] = 0x0A;  // version 778
    noise[1] = 0x03;
    noise[2] = noise[3] = 0;
    cRecordReader in(noise, "noise");
    cStageData s;
    (void)(in.ReadHeader() && s.Load(in));
  }
}

TEST_F(StageFile, QuittingStopsTheReader) {
  std::string path = Write(Build(Minimal()));
  // Once closing has begun, LoadFromFile fails and leaves the record as it was;
  // ResetRuntimeForTest lifts this again.
  plat::BeginClosing();
  cStageData s = MakeTestStage(7, 7, "before");
  EXPECT_FALSE(s.LoadFromFile(path.c_str()));
  EXPECT_EQ(s.m_strName, "before");
  plat::ResetRuntimeForTest();
  EXPECT_TRUE(s.LoadFromFile(path.c_str()));
}

}  // namespace
