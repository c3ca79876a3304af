/*
 * Tests palette loading: list padding, resetting entry 0, wiping inherit flags, resolving
 * inheritance in load order, checking item links between palettes, and a write/read round trip
 * with cut copies. Byte images come from Build over Palette and Stage descriptions and are written
 * into a per-test folder. The fixture pins the data version and CR flag and resets the runtime.
 * After each test it restores g_CommonPalette and g_Stage, which loading reads when it resolves
 * links.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/messages.h"
#include "records/palette_data.h"
#include "records/stage_data.h"
#include "records/stage_test_bytes.h"
#include "support/bytes.h"
#include "support/report_log_capture.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

namespace {

using namespace stagebytes;

class PaletteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dwDataVersion = kRecordDataVersion;
    g_bDeleteCR = 1;
    plat::ResetRuntimeForTest();
  }
  void TearDown() override {
    // The globals back to their start-up state (their lists stay where the
    // palette links look).
    g_CommonPalette = cPaletteData();
    g_Stage = cStageData();
  }
  std::string Write(const ByteBuilder& b, const char* name) {
    std::string path = dir / name;
    EXPECT_TRUE(b.WriteTo(path));
    return path;
  }

  TempFolder dir;
  ReportLogCapture report{dir.path()};
};

// A nonzero source links the size to another entry. With source 0, the size is taken as written.
Chara Sized(int size, uint8_t source = 0, int16_t index = 0) {
  Chara c;
  c.size = int8_t(size);
  c.inheritSource = source;
  c.inheritIndex = index;
  if (source) c.flags[20] = 1;  // group 20: size
  return c;
}

TEST_F(PaletteFile, ListsArePaddedToTwoAndEntryZeroIsReset) {
  Palette p;
  Block b0;
  b0.graphic = 5;
  b0.hit = 1;
  b0.name = "b0";
  p.blocks = {b0};
  Item i0;
  i0.name = "i0";
  i0.graphic = 4;
  Item i1;
  i1.name = "i1";
  p.items = {i0, i1, Item{}};
  cPaletteData pal;
  ASSERT_TRUE(pal.LoadFromFile(Write(Build(p), "CommonPalette.cplt4").c_str()));
  // One block was written but two are read. The extra entry is padding with graphic 0, and b0's
  // graphic 5 and name are gone because entry 0 is reset.
  ASSERT_EQ(pal.m_vecBlock.size(), 2u);
  EXPECT_EQ(pal.m_vecBlock[0].m_strName, "");
  EXPECT_EQ(pal.m_vecBlock[0].m_sGraphic, 0);
  EXPECT_EQ(pal.m_vecBlock[1].m_sGraphic, 0);
  // No charas were listed, so the chara list is also padded to two. The three items stay three,
  // with entry 0 reset.
  EXPECT_EQ(pal.m_vecChara.size(), 2u);
  ASSERT_EQ(pal.m_vecItem.size(), 3u);
  EXPECT_EQ(pal.m_vecItem[0].m_strName, "");
  EXPECT_EQ(pal.m_vecItem[0].m_sGraphic, 0);
  EXPECT_EQ(pal.m_vecItem[1].m_strName, "i1");

  // An empty list is written as two entries.
  cPaletteData empty;
  empty.m_vecBlock.clear();
  cRecordWriter out;
  empty.Save(out);
  uint32_t blocks = 0;
  // The saved body is read as a 4-byte count at byte offset 8, which must show the padded two
  // blocks.
  std::memcpy(&blocks, out.Data().data() + 8, 4);
  EXPECT_EQ(blocks, 2u);
}

// Flags are written as all ones, yet every entry loads with all zeros. The vector keeps its
// written length, as the last check shows.
TEST_F(PaletteFile, LoadedEntriesKeepWhatTheyInheritedButNoFlags) {
  Palette p;
  Block flagged;
  flagged.flags.assign(15, 1);
  p.blocks = {Block{}, flagged};
  Chara c;
  c.flags.assign(37, 1);
  p.charas = {Chara{}, c, c};
  Item i;
  i.flags.assign(13, 1);
  p.items = {Item{}, i};
  cPaletteData pal;
  ASSERT_TRUE(pal.LoadFromFile(Write(Build(p), "CommonPalette.cplt4").c_str()));
  for (const cBlockData& b : pal.m_vecBlock)
    for (uint8_t f : b.m_vecInheritFlag) EXPECT_EQ(f, 0);
  for (const cCharaData& ch : pal.m_vecChara)
    for (uint8_t f : ch.m_vecInheritFlag) EXPECT_EQ(f, 0);
  for (const cItemData& it : pal.m_vecItem)
    for (uint8_t f : it.m_vecInheritFlag) EXPECT_EQ(f, 0);
  EXPECT_EQ(pal.m_vecBlock[1].m_vecInheritFlag.size(), 15u);  // wiped, not resized
}

// Inheritance resolves in load order: the common palette's entries from the
// entries read before them, the stage palette's from the common palette and
// its own earlier entries, the placed charas from the stage palette as read.
TEST_F(PaletteFile, InheritanceFollowsTheLoadOrder) {
  Palette common;
  common.charas = {Chara{},
                   Sized(5),           // 1
                   Sized(9, 1, 1),     // 2: from 1, read before it -> 5
                   Sized(9, 1, 4),     // 3: from 4, still a default -> 1
                   Sized(7)};          // 4
  // Loaded into g_CommonPalette because stage entries with source 1 resolve against that global.
  ASSERT_TRUE(g_CommonPalette.LoadFromFile(Write(Build(common), "CommonPalette.cplt4").c_str()));
  ASSERT_EQ(g_CommonPalette.m_vecChara.size(), 5u);
  EXPECT_EQ(g_CommonPalette.m_vecChara[2].m_cSize, 5);
  EXPECT_EQ(g_CommonPalette.m_vecChara[3].m_cSize, 1);
  EXPECT_EQ(g_CommonPalette.m_vecChara[4].m_cSize, 7);

  Stage st = Minimal();
  st.paletteCharas = {Chara{},
                      Sized(2, 1, 2),   // 1: common 2 -> 5
                      Sized(2, 2, 1)};  // 2: stage 1, read before it -> 5
  // Each placed chara is written with size 3. size is the value expected after resolving, and
  // source and index are the link as kept. An index outside its list clears the source to 0, while
  // a source naming nothing keeps both.
  struct Case {
    const char* what;
    Chara placed;
    int size;
    int source;
    int index;
  } cases[] = {
      {"common entry", Sized(3, 1, 2), 5, 1, 2},
      {"common entry that inherited a later, still default entry", Sized(3, 1, 3), 1, 1, 3},
      {"stage entry that inherited from the common palette", Sized(3, 2, 1), 5, 2, 1},
      {"stage entry inheriting from an earlier stage entry", Sized(3, 2, 2), 5, 2, 2},
      {"entry 0 is never a source: nothing, link kept", Sized(3, 1, 0), 3, 1, 0},
      {"index past the common list", Sized(3, 1, 9), 3, 0, 9},
      {"index past the stage list", Sized(3, 2, 3), 3, 0, 3},
      {"negative index", Sized(3, 2, -1), 3, 0, -1},
      {"source naming nothing", Sized(3, 3, 1), 3, 3, 1},
      {"no source", Sized(3, 0, 1), 3, 0, 1},
  };
  st.charas.clear();
  for (const Case& c : cases) st.charas.push_back(c.placed);
  // Appended after the cases, so each case's index in m_vecChara matches its position in the list.
  st.charas.push_back(Hero(1, 13));
  cStageData s;
  ASSERT_TRUE(s.LoadFromFile(Write(Build(st), "x.stg4_778").c_str()));
  // Stage entry 1 takes 5 from common entry 2. Stage entry 2 then takes that 5 from stage entry 1,
  // which was read before it.
  EXPECT_EQ(s.m_vecPaletteChara[1].m_cSize, 5);
  EXPECT_EQ(s.m_vecPaletteChara[2].m_cSize, 5);
  EXPECT_EQ(s.m_vecPaletteChara[1].m_vecInheritFlag[20], 1);  // the stage palette keeps its flags
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const cCharaData& c = s.m_vecChara[i];
    EXPECT_EQ(c.m_cSize, cases[i].size);
    EXPECT_EQ(c.m_byInheritSource, cases[i].source);
    EXPECT_EQ(c.m_sInheritIndex, cases[i].index);
  }
  // Read into a record that is not g_Stage, the stage links still went to
  // the stage being read, and g_Stage's palette is again what source 2 names.
  EXPECT_EQ(g_Stage.m_vecPaletteChara.size(), 1u);
}

// Blocks in the common palette that link to the stage palette (source 2) keep their link, even
// though the start-up stage has no items. Links into the common item list are checked at once:
// index 9 is past the two items and becomes 0/0, while index 1 stays.
TEST_F(PaletteFile, CommonLinksIntoTheStagePaletteAreKeptForUse) {
  Palette common;
  Block handsOutStageItem;
  handsOutStageItem.graphic = 1;
  handsOutStageItem.hit = 1;
  handsOutStageItem.itemSource = 2;
  handsOutStageItem.itemIndex = 5;
  Block brokenCommonLink = handsOutStageItem;
  brokenCommonLink.itemSource = 1;
  brokenCommonLink.itemIndex = 9;
  Block goodCommonLink = handsOutStageItem;
  goodCommonLink.itemSource = 1;
  goodCommonLink.itemIndex = 1;
  common.blocks = {Block{}, handsOutStageItem, brokenCommonLink, goodCommonLink};
  common.items = {Item{}, Item{}};
  ASSERT_TRUE(g_CommonPalette.LoadFromFile(Write(Build(common), "CommonPalette.cplt4").c_str()));
  const auto& b = g_CommonPalette.m_vecBlock;
  EXPECT_EQ(b[1].m_byItemSource, 2);  // start-up's stage has no items: not a reason to drop it
  EXPECT_EQ(b[1].m_sItemIndex, 5);
  EXPECT_EQ(b[2].m_byItemSource, 0);
  EXPECT_EQ(b[2].m_sItemIndex, 0);
  EXPECT_EQ(b[3].m_byItemSource, 1);
  EXPECT_EQ(b[3].m_sItemIndex, 1);

  // A stage's own blocks are checked against that stage's palette.
  Stage st = Minimal();
  Block stageBlock = handsOutStageItem;
  st.paletteBlocks = {Block{}, stageBlock};
  cStageData s;
  ASSERT_TRUE(s.LoadFromFile(Write(Build(st), "x.stg4_778").c_str()));
  // The same source-2 link inside a stage's own palette is checked against that stage. Its palette
  // has no items, so the link is cleared.
  EXPECT_EQ(s.m_vecPaletteBlock[1].m_byItemSource, 0);
  EXPECT_EQ(s.m_vecPaletteBlock[1].m_sItemIndex, 0);
}

TEST_F(PaletteFile, WrittenPaletteReadsBackTheSame) {
  cPaletteData pal;
  pal.m_vecChara.resize(3);
  pal.m_vecChara[2].m_strName = "敵";
  pal.m_vecChara[2].m_nMaxHp = 40;
  std::string path = dir / "CommonPalette.cplt4";
  ASSERT_TRUE(WriteCommonPalette(pal, path));
  cPaletteData back;
  ASSERT_TRUE(back.LoadFromFile(path.c_str()));
  ASSERT_EQ(back.m_vecChara.size(), 3u);
  EXPECT_EQ(back.m_vecChara[2].m_strName, "敵");
  EXPECT_EQ(back.m_vecChara[2].m_nMaxHp, 40);
  // Only charas were set, yet the block list comes back padded to two.
  EXPECT_EQ(back.m_vecBlock.size(), 2u);
  std::string again = dir / "again.cplt4";
  ASSERT_TRUE(back.SaveToFile(again.c_str()));
  // Saving the palette that was read gives the same bytes as the first write, so this file
  // survives a load and save unchanged.
  EXPECT_EQ(HexBytes(ReadOsFile(again)), HexBytes(ReadOsFile(path)));

  // Damaged copies never crash and leave the palette as it was.
  const std::vector<uint8_t> good = ReadOsFile(path);
  // Every third prefix length from 0 up is tried. Each must fail and leave the new palette at its
  // default single chara.
  for (size_t n = 0; n < good.size(); n += 3) {
    ByteBuilder cut;
    cut.Append(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
    cPaletteData p;
    EXPECT_FALSE(p.LoadFromFile(Write(cut, "cut.cplt4").c_str())) << n;
    EXPECT_EQ(p.m_vecChara.size(), 1u);
  }
}

}  // namespace
