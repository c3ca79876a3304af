/*
 * Tests cWorldMapData, the world map record: its defaults, how it resizes its cell grid, and the
 * binary file it loads and saves. Entry and MapFile build files by hand with ByteBuilder in the
 * field order the loader reads. That lets a test set the version, size, pitch, shift and nodes,
 * then check what load keeps, clamps, drops or refuses. A saved map loaded and saved again gives
 * the same bytes, and the failed loads checked here leave width, cells and nodes untouched.
 * FindNode, HasStage and PassesVariableTest are tested on records built in memory.
 */
#include <gtest/gtest.h>

#include "records/worldmap_data.h"
#include "support/bytes.h"
#include "support/report_log_capture.h"
#include "writers/project_writer.h"
#include "support/temp_folder.h"

namespace {

class WorldMapFile : public ::testing::Test {
 protected:
  // Both values are globals shared by every test in the process, so each test sets them again
  // before use.
  void SetUp() override {
    g_dwDataVersion = kRecordDataVersion;
    g_bDeleteCR = 1;
  }
  // Joins the name onto this test's own temp folder, so files from separate tests never meet.
  std::string PathOf(const char* name) const { return dir / name; }

  TempFolder dir;
  // NewLines returns only the report lines added since its last call; the tests call it once
  // before a load to discard older lines.
  ReportLogCapture report{dir.path()};
};

// A stage entry body written by hand for a file version.
void Entry(ByteBuilder& b, uint32_t v, int kind, const char* file, int keyed = 0, int k1 = 1, int k2 = 0,
           int score = 0) {
  // Field count of the entry body by version: 10 before 209, 11 from 209 (adds the score) and 14
  // from 758 (adds the keyed flag and two keys). Example: v = 757 gives 11, so keyed, k1 and k2
  // are not written and the loader must use its defaults.
  const int n = v >= 758 ? 14 : v >= 209 ? 11 : 10;
  // After the count come kind and nine fixed values; the tenth value written, 7, is what the
  // version test expects in m_nTestRelation.
  b.I32(n).I32(kind).I32(2).I32(3).I32(1).I32(1).I32(0).I32(4).I32(5).I32(6).I32(7);
  if (n >= 11) b.I32(score);
  if (n >= 14) b.I32(keyed).I32(k1).I32(k2);
  // A string count of 2, then the title and the stage file name.
  b.I32(2).Str("title").Str(file);
}

// Position and stage entries of one node for MapFile; each entry takes Entry's defaults for its
// other fields.
struct NodeDesc {
  int x, y;
  std::vector<std::pair<int, const char*>> entries;  // kind, stage file
};

// A whole map file: size, start cell, a 2-kind chip list, the grid as
// stated (cells = count of cells written), nodes and one default node.
ByteBuilder MapFile(uint32_t v, int w, int h, int pitch, int shift, int startX, int startY,
                    const std::vector<int>& cells, const std::vector<NodeDesc>& nodes) {
  ByteBuilder b;
  b.U32(v);
  // The leading 8 counts the values after it. Pitch and shift are written as given, so a test can
  // state a grid that disagrees with the width.
  b.I32(8).I32(w).I32(h).I32(pitch).I32(shift).I32(startX).I32(startY).I32(3).I32(1);
  b.I32(2).Str("map").Str("bg.bmp");
  b.I32(2);
  // Each chip kind is a count of 3 values, the values, then a count of 2 strings; the first chip's
  // 9 and "a" come back as m_nFirstValue and m_strFirst.
  b.I32(3).I32(9).I32(1).I32(4).I32(2).Str("a").Str("rock");
  b.I32(3).I32(0).I32(0).I32(5).I32(2).Str("").Str("grass");
  // The cell count comes from the list rather than height times pitch, so short, long and empty
  // lists can be tested.
  b.I32(int(cells.size()));
  for (int c : cells) b.I32(c);
  b.I32(int(nodes.size()));
  for (const NodeDesc& n : nodes) {
    b.I32(2).I32(n.x).I32(n.y).I32(1).Str("node");
    b.I32(int(n.entries.size()));
    for (auto [kind, file] : n.entries) Entry(b, v, kind, file);
  }
  // One default node at (0,0) named "def" with no stage entries.
  b.I32(1).I32(2).I32(0).I32(0).I32(1).Str("def").I32(0);
  return b;
}

std::vector<int> Grid(int h, int pitch) {
  std::vector<int> cells(size_t(h) * size_t(pitch));
  // Values cycle 0 to 6, so a cell read from the wrong index shows up in a comparison.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = int(i % 7);
  return cells;
}

TEST_F(WorldMapFile, NewMapHasTheDefaultsAndSavesTo2464Bytes) {
  cWorldMapData m;
  EXPECT_EQ(m.m_nWidth, 20);
  EXPECT_EQ(m.m_nHeight, 15);
  // Pitch is the width rounded up to a power of two (20 to 32) and shift is its log2, so a cell
  // sits at (y << 5) + x; 480 cells are 15 rows of 32.
  EXPECT_EQ(m.m_nPitch, 32);
  EXPECT_EQ(m.m_nPitchShift, 5);
  EXPECT_EQ(m.m_vecCell, std::vector<int>(480, 0));
  ASSERT_EQ(m.m_vecChip.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(m.m_vecChip[size_t(i)].m_nPicture, i);
    EXPECT_EQ(m.m_vecChip[size_t(i)].m_bImpassable, i < 5 ? 1 : 0);
    EXPECT_EQ(m.m_vecChip[size_t(i)].m_strName, i < 5 ? "通行不可" : "通行可");
  }
  EXPECT_TRUE(m.m_vecNode.empty());
  ASSERT_EQ(m.m_vecDefaultNode.size(), 1u);
  EXPECT_EQ(m.m_vecDefaultNode[0].m_strName, "デフォルト");
  ASSERT_EQ(m.m_vecDefaultNode[0].m_vecStage.size(), 1u);
  EXPECT_EQ(m.m_vecDefaultNode[0].m_vecStage[0].m_nKey1, 1);
  EXPECT_EQ(m.m_nStartX, 9);
  EXPECT_EQ(m.m_nStartY, 7);
  EXPECT_EQ(m.m_nBackColor, 16);
  EXPECT_EQ(m.m_strName, "ワールド");

  ASSERT_TRUE(m.SaveToFile(PathOf("WorldMap.dat").c_str()));
  const std::vector<uint8_t> bytes = ReadOsFile(PathOf("WorldMap.dat"));
  ASSERT_EQ(bytes.size(), 2464u);
  // The cells section starts after the version (4), the base body (57) and
  // the chip kinds (364): a count of 480.
  EXPECT_EQ(bytes[425] | bytes[426] << 8, 480);

  cWorldMapData back;
  // Cleared first, so the check below proves the value came from the file and not from the
  // constructor.
  back.m_nStartX = 0;
  ASSERT_TRUE(back.LoadFromFile(PathOf("WorldMap.dat").c_str()));
  EXPECT_EQ(back.m_nStartX, 9);
  EXPECT_EQ(back.m_vecDefaultNode[0].m_strName, "デフォルト");
}

TEST_F(WorldMapFile, SetSizeKeepsTheOverlappingCells) {
  struct Case {
    int w, h, ret, pitch, shift;
  };
  // Each case gives the requested size, the expected result, then the pitch and shift expected
  // afterwards. Pitch is the smallest power of two not below the width: 33 gives 64 (shift 6), 10
  // gives 16 (shift 4), 1 gives 1 (shift 0). Zero, negative and 0x40000000 sizes return 0 and keep
  // 32 and 5.
  const Case cases[] = {{33, 2, 1, 64, 6}, {10, 15, 1, 16, 4}, {1, 1, 1, 1, 0}, {2, 3, 1, 2, 1},
                        {32, 15, 1, 32, 5}, {0, 5, 0, 32, 5},  {5, 0, 0, 32, 5}, {-3, 5, 0, 32, 5},
                        {20, -1, 0, 32, 5}, {0x40000000, 0x40000000, 0, 32, 5}};
  for (const Case& c : cases) {
    cWorldMapData m;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) m.m_vecCell[size_t((y << 5) + x)] = y * 100 + x;
    EXPECT_EQ(m.SetSize(c.w, c.h), c.ret) << c.w << "x" << c.h;
    EXPECT_EQ(m.m_nPitch, c.pitch) << c.w;
    EXPECT_EQ(m.m_nPitchShift, c.shift) << c.w;
    // A refused size changes nothing: the width, the cell count and cell (19,14) stay as they
    // were.
    if (!c.ret) {
      EXPECT_EQ(m.m_nWidth, 20);
      EXPECT_EQ(m.m_vecCell.size(), 480u);
      EXPECT_EQ(m.m_vecCell[size_t((14 << 5) + 19)], 1419);
      continue;
    }
    ASSERT_EQ(m.m_vecCell.size(), size_t(c.h) * size_t(c.pitch));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.pitch; ++x) {
        // A cell keeps its value only where it lay inside both the old 20x15 map and the new
        // width; everything else is zero. Example: width 10 gives pitch 16, so cell (3,2) moves
        // from index 67 to 35 and still holds 203, while (12,2) becomes 0.
        const int expected = (y < 15 && x < 20 && x < c.w) ? y * 100 + x : 0;
        EXPECT_EQ(m.m_vecCell[size_t((y << c.shift) + x)], expected) << c.w << ": " << x << "," << y;
      }
  }
}

TEST_F(WorldMapFile, LoadClampsTheStartAndDropsNodesOutsideTheGrid) {
  // Start (25,40) lies outside the 20x15 map. The nodes sit one column past the right edge, left
  // of it at x = -1, one row past the bottom, and on the last cell.
  ByteBuilder b = MapFile(778, 20, 15, 32, 5, 25, 40, Grid(15, 32),
                          {{20, 3, {{0, "a"}}}, {-1, 2, {{0, "b"}}}, {5, 15, {}}, {19, 14, {{1, "c"}}}});
  ASSERT_TRUE(b.WriteTo(PathOf("w.dat")));
  cWorldMapData m;
  ASSERT_TRUE(m.LoadFromFile(PathOf("w.dat").c_str()));
  EXPECT_EQ(m.m_nStartX, 19);
  EXPECT_EQ(m.m_nStartY, 14);
  // Only the nodes at x = 20 or y = 15 are dropped; the one at x = -1 stays, and the kept nodes
  // keep their file order.
  ASSERT_EQ(m.m_vecNode.size(), 2u);
  EXPECT_EQ(m.m_vecNode[0].m_nX, -1);
  EXPECT_EQ(m.m_vecNode[1].m_nX, 19);
  EXPECT_EQ(m.m_vecCell, Grid(15, 32));
  ASSERT_EQ(m.m_vecDefaultNode.size(), 1u);
  EXPECT_EQ(m.m_vecDefaultNode[0].m_strName, "def");
  EXPECT_TRUE(m.m_vecDefaultNode[0].m_vecStage.empty());
  EXPECT_EQ(m.m_vecChip.size(), 2u);
  EXPECT_EQ(m.m_vecChip[0].m_nFirstValue, 9);
  EXPECT_EQ(m.m_vecChip[0].m_strFirst, "a");
  EXPECT_EQ(m.m_strBackPicture, "bg.bmp");

  // Saved back, the file holds the normalised map; load and save agree.
  ASSERT_TRUE(m.SaveToFile(PathOf("w2.dat").c_str()));
  cWorldMapData again;
  ASSERT_TRUE(again.LoadFromFile(PathOf("w2.dat").c_str()));
  EXPECT_EQ(again.m_nStartX, 19);
  ASSERT_EQ(again.m_vecNode.size(), 2u);
  EXPECT_EQ(again.m_vecNode[0].m_nX, -1);
  ASSERT_TRUE(again.SaveToFile(PathOf("w3.dat").c_str()));
  EXPECT_EQ(ReadOsFile(PathOf("w2.dat")), ReadOsFile(PathOf("w3.dat")));
}

TEST_F(WorldMapFile, SaveNormalisesTheMapFirst) {
  cWorldMapData m;
  m.m_nStartX = 25;
  m.m_vecNode.resize(2);
  m.m_vecNode[0].m_nX = 20;
  m.m_vecNode[1].m_nX = -1;
  ASSERT_TRUE(m.SaveToFile(PathOf("n.dat").c_str()));
  // Save changes the record in memory as well: the start x of 25 is already 19 here, before any
  // reload.
  EXPECT_EQ(m.m_nStartX, 19);
  cWorldMapData back;
  ASSERT_TRUE(back.LoadFromFile(PathOf("n.dat").c_str()));
  EXPECT_EQ(back.m_nStartX, 19);
  // The node at x = 20 was left out of the file and the one at x = -1 was kept, as load does.
  ASSERT_EQ(back.m_vecNode.size(), 1u);
  EXPECT_EQ(back.m_vecNode[0].m_nX, -1);
}

TEST_F(WorldMapFile, EntryFieldCountFollowsTheFileVersion) {
  struct Case {
    uint32_t v;
    int score, keyed, k1, k2;
  };
  // Versions on each side of the two boundaries, 208/209 and 757/758. Entry always writes 300, 1,
  // 4 and 5, so fields the file lacks must read as the defaults: score 0, keyed 0, key1 1, key2 0.
  for (const Case& c : {Case{208, 0, 0, 1, 0}, Case{209, 300, 0, 1, 0}, Case{757, 300, 0, 1, 0},
                        Case{758, 300, 1, 4, 5}}) {
    ByteBuilder b;
    b.U32(c.v);
    // A 4x2 map with pitch 4, shift 2 and start (0,0).
    b.I32(8).I32(4).I32(2).I32(4).I32(2).I32(0).I32(0).I32(0).I32(0).I32(2).Str("").Str("");
    // No chip kinds, then 8 cells: 2 rows of pitch 4.
    b.I32(0).I32(8);
    for (int i = 0; i < 8; ++i) b.I32(1);
    b.I32(1).I32(2).I32(1).I32(1).I32(1).Str("n").I32(1);
    Entry(b, c.v, 0, "stage", 1, 4, 5, 300);
    // No default nodes, so the loaded list stays empty.
    b.I32(0);
    ASSERT_TRUE(b.WriteTo(PathOf("e.dat")));
    cWorldMapData m;
    ASSERT_TRUE(m.LoadFromFile(PathOf("e.dat").c_str())) << c.v;
    ASSERT_EQ(m.m_vecNode.size(), 1u);
    ASSERT_EQ(m.m_vecNode[0].m_vecStage.size(), 1u);
    const cWorldStageData& e = m.m_vecNode[0].m_vecStage[0];
    EXPECT_EQ(e.m_nTestRelation, 7) << c.v;
    EXPECT_EQ(e.m_nScoreNeeded, c.score) << c.v;
    EXPECT_EQ(e.m_bKeyedRanking, c.keyed) << c.v;
    EXPECT_EQ(e.m_nKey1, c.k1) << c.v;
    EXPECT_EQ(e.m_nKey2, c.k2) << c.v;
    EXPECT_EQ(e.m_strTitle, "title");
    EXPECT_EQ(e.m_strStageFile, "stage");
    EXPECT_TRUE(m.m_vecDefaultNode.empty());
  }
}

TEST_F(WorldMapFile, GridThatDoesNotMatchItsSizeIsRebuiltAndLogged) {
  struct Case {
    const char* what;
    int pitch, shift;
    std::vector<int> cells;
  };
  // A 5x3 map needs pitch 8 and shift 3, so a matching grid has 24 cells.
  std::vector<int> good = Grid(3, 8);
  const Case cases[] = {
      {"short cell list", 8, 3, std::vector<int>(good.begin(), good.begin() + 10)},
      {"long cell list", 8, 3, [&] { auto c = good; c.resize(100, 9); return c; }()},
      {"wrong pitch", 16, 3, good},
      {"shift past the cells", 8, 40, good},
      {"negative shift", 8, -2, good},
      {"no cells", 8, 3, {}},
  };
  for (const Case& c : cases) {
    ByteBuilder b = MapFile(778, 5, 3, c.pitch, c.shift, 0, 0, c.cells, {{4, 2, {{0, "s"}}}});
    ASSERT_TRUE(b.WriteTo(PathOf("g.dat")));
    report.NewLines();
    cWorldMapData m;
    // The load succeeds: a grid that disagrees with its size is rebuilt, with one report line,
    // instead of being refused.
    ASSERT_TRUE(m.LoadFromFile(PathOf("g.dat").c_str())) << c.what;
    EXPECT_EQ(m.m_nPitch, 8) << c.what;
    EXPECT_EQ(m.m_nPitchShift, 3) << c.what;
    ASSERT_EQ(m.m_vecCell.size(), 24u) << c.what;
    EXPECT_EQ(report.NewLines().size(), 1u) << c.what;
    // Cells the file really held at their place are kept.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const size_t at = size_t(y * 8 + x);
        int expected = 0;
        if (c.shift == 3 && at < c.cells.size()) expected = c.cells[at];
        // Each case here has shift 3 or a shift outside 0..30, so the expected cell is the file's
        // value at the same flat index y * 8 + x, or 0 past the end of the list. Example: the
        // 10-cell list keeps (1,1) at index 9 with value 9 % 7 = 2 and zeros (2,1) at index 10.
        if ((c.shift < 0 || c.shift > 30) && at < c.cells.size()) expected = c.cells[at];
        EXPECT_EQ(m.m_vecCell[at], expected) << c.what << " " << x << "," << y;
      }
    EXPECT_EQ(m.FindNode(4, 2), &m.m_vecNode[0]);
  }
}

TEST_F(WorldMapFile, SizeThatIsNotPositiveOrTooLargeFailsTheLoad) {
  // Zero and negative sizes fail, and so does the very large 0x40000000 by 0x4000.
  for (auto [w, h] : {std::pair{-20, 15}, {20, -1}, {0, 15}, {20, 0}, {0x40000000, 0x4000}}) {
    ByteBuilder b = MapFile(778, w, h, 32, 5, 0, 0, Grid(15, 32), {});
    ASSERT_TRUE(b.WriteTo(PathOf("s.dat")));
    report.NewLines();
    cWorldMapData m;
    EXPECT_FALSE(m.LoadFromFile(PathOf("s.dat").c_str())) << w << "x" << h;
    EXPECT_EQ(m.m_nWidth, 20);
    EXPECT_EQ(m.m_vecCell.size(), 480u);
    EXPECT_EQ(report.NewLines().size(), 1u);
  }
}

TEST_F(WorldMapFile, TruncatedFilesFailWithoutTouchingTheRecord) {
  ByteBuilder full = MapFile(778, 5, 3, 8, 3, 1, 1, Grid(3, 8), {{1, 1, {{0, "s"}, {1, "r"}}}});
  // Every prefix of a valid file, from 0 bytes up to one byte short, must fail the load.
  for (size_t n = 0; n < full.Size(); ++n) {
    ByteBuilder b;
    b.Append(std::vector<uint8_t>(full.Bytes().begin(), full.Bytes().begin() + long(n)));
    ASSERT_TRUE(b.WriteTo(PathOf("t.dat")));
    cWorldMapData m;
    EXPECT_FALSE(m.LoadFromFile(PathOf("t.dat").c_str())) << n;
    EXPECT_EQ(m.m_nWidth, 20) << n;
    EXPECT_TRUE(m.m_vecNode.empty()) << n;
  }
  // Counts far beyond the bytes left.
  ByteBuilder huge;
  huge.U32(778).I32(8).I32(5).I32(3).I32(8).I32(3).I32(0).I32(0).I32(0).I32(0).I32(2).Str("").Str("");
  // No chip kinds, then a cell count of 0x7FFFFFFF with no cell bytes after it: the load must fail
  // on a count far larger than the bytes left.
  huge.I32(0).I32(0x7FFFFFFF);
  ASSERT_TRUE(huge.WriteTo(PathOf("h.dat")));
  cWorldMapData m;
  EXPECT_FALSE(m.LoadFromFile(PathOf("h.dat").c_str()));
}

TEST(WorldMapLookups, FindNodeReturnsTheFirstOnTheCell) {
  cWorldMapData m;
  m.m_vecNode.resize(3);
  m.m_vecNode[0].m_nX = 1;
  m.m_vecNode[1].m_nX = 2;
  m.m_vecNode[1].m_nY = 3;
  m.m_vecNode[2].m_nX = 2;
  m.m_vecNode[2].m_nY = 3;
  // Nodes 1 and 2 share (2,3); the lookup returns the earlier one in vector order.
  EXPECT_EQ(m.FindNode(2, 3), &m.m_vecNode[1]);
  // Node 0 is found at (1,0), so a node's y defaults to 0.
  EXPECT_EQ(m.FindNode(1, 0), &m.m_vecNode[0]);
  EXPECT_EQ(m.FindNode(5, 5), nullptr);
}

TEST(WorldMapLookups, HasStageNormalisesNamesAndChecksKinds) {
  cWorldMapData m;
  m.m_vecNode.resize(2);
  auto& a = m.m_vecNode[0].m_vecStage;
  a.resize(3);
  // Road and wall entries never match, whatever their names.
  a[0].m_nKind = kWorldRoad;
  a[0].m_strStageFile = "stg\\road.stg4_001";
  a[1].m_nKind = kWorldWall;
  a[1].m_strStageFile = "stg\\wall.stg4_001";
  a[2].m_strStageFile = "stg\\abc-1.stg4_778";
  auto& b = m.m_vecNode[1].m_vecStage;
  b[0].m_strStageFile = "stg\\keyed.stg4_700";
  b[0].m_bKeyedRanking = 1;
  b[0].m_nKey1 = 3;
  b[0].m_nKey2 = 4;

  struct Case {
    const char* name;
    int keyed, k1, k2, expected;
  };
  // Each case gives the name, the keyed flag, the two keys and the expected result. "stg\abc."
  // matches "stg\abc-1.stg4_778" because the suffix and extension are dropped before comparing,
  // but "stg\abc-1." does not. A keyed request matches only a keyed entry with equal keys: 3/4
  // matches, 3/5 and 4/4 do not.
  const Case cases[] = {
      {"stg\\abc.", 0, 0, 0, 1},     {"stg\\abc-1.", 0, 0, 0, 0}, {"stg\\road.", 0, 0, 0, 0},
      {"stg\\wall.", 0, 0, 0, 0},    {"stg\\abc.", 1, 1, 0, 0},   {"stg\\keyed.", 0, 0, 0, 0},
      {"stg\\keyed.", 1, 3, 4, 1},   {"stg\\keyed.", 1, 3, 5, 0}, {"stg\\keyed.", 1, 4, 4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(m.HasStage(c.name, c.keyed, c.k1, c.k2), c.expected) << c.name;

  // Without "-1", and without an extension, the same name results.
  a[2].m_strStageFile = "stg\\abc";
  EXPECT_EQ(m.HasStage("stg\\abc.", 0, 0, 0), 1);
}

TEST(WorldMapLookups, VariableTestRelations) {
  struct Case {
    int relation, operand, value;
    bool expected;
  };
  // Relations outside 0..7 give false; the rows with operand 0 or -1 and with INT32_MIN values are
  // edge cases that relations 6 and 7 must answer without failing.
  const Case cases[] = {
      {0, 5, 5, true},           {0, 5, 4, false},          {1, 5, 4, true},           {2, 5, 5, true},
      {3, 5, 6, false},          {4, 5, 5, false},          {5, 5, 4, true},           {6, 3, -9, true},
      {6, 3, 10, false},         {6, 0, 7, true},           {7, 0, 7, false},          {7, 4, 10, true},
      {6, -1, INT32_MIN, true},  {6, 2, INT32_MIN, true},   {7, 3, INT32_MIN, true},   {8, 0, 0, false},
      {-1, 0, 0, false},         {6, INT32_MIN, INT32_MIN, true},
  };
  for (const Case& c : cases) {
    cWorldStageData e;
    e.m_nTestRelation = c.relation;
    e.m_nTestOperand = c.operand;
    EXPECT_EQ(e.PassesVariableTest(c.value), c.expected) << c.relation << " " << c.operand << " " << c.value;
  }
}

}  // namespace
