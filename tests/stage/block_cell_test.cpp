// The block map's cell and hit-kind accessors: cells on the map read as
// they are, cells off it by the rule the caller names.
#include "stage/block_cell.h"

#include <gtest/gtest.h>

namespace {

class BlockCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_vecBlockMap;
    // Four cells: solid, empty, deadly, and solid but passable for side 1.
    g_vecBlockMap.assign(4, cBlockCell());
    g_vecBlockMap[0].m_byHitKind = kBlockHitSolid;
    g_vecBlockMap[1].m_byHitKind = kBlockHitNone;
    g_vecBlockMap[2].m_byHitKind = kBlockHitDeadly;
    g_vecBlockMap[3].m_byHitKind = kBlockHitSolid;
    g_vecBlockMap[3].m_cPassFaction = 1;
  }
  void TearDown() override { g_vecBlockMap = saved_; }
  cCheckedVector<cBlockCell> saved_;
};

TEST_F(BlockCellTest, CellsOnTheMapReadTheSameUnderEveryRule) {
  struct Case {
    long long index;
    int side;
    int kind;
  };
  const Case cases[] = {
      {0, 0, kBlockHitSolid}, {1, 0, kBlockHitNone}, {2, 0, kBlockHitDeadly},
      {3, 0, kBlockHitSolid}, {3, 1, kBlockHitNone},  // side 1 passes cell 3
  };
  for (OffMap rule : {OffMap::Free, OffMap::Blocked, OffMap::Reported}) {
    for (const Case& c : cases) {
      EXPECT_EQ(BlockCellAt(c.index, rule), &g_vecBlockMap[static_cast<size_t>(c.index)]) << c.index;
      EXPECT_EQ(BlockHitKindAt(c.index, c.side, rule), c.kind) << c.index << " side " << c.side;
    }
  }
}

TEST_F(BlockCellTest, CellsOffTheMapFollowTheNamedRule) {
  // -1 before the first cell, 4 just past the last, one far beyond.
  for (long long index : {-1LL, 4LL, 1LL << 33}) {
    EXPECT_EQ(BlockCellAt(index, OffMap::Free), nullptr) << index;
    EXPECT_EQ(BlockCellAt(index, OffMap::Blocked), nullptr) << index;
    EXPECT_EQ(BlockHitKindAt(index, 0, OffMap::Free), kBlockHitNone) << index;
    EXPECT_EQ(BlockHitKindAt(index, 0, OffMap::Blocked), kBlockHitSolid) << index;
    EXPECT_EQ(BlockHitKindAt(index, 1, OffMap::Blocked), kBlockHitSolid) << index;  // no side passes the edge
  }
  // Reported: the bad index is reported and the read sees the stand-in,
  // element 0 (solid), never a cell of the map itself.
  for (long long index : {-1LL, 4LL}) {
    const cBlockCell* cell = BlockCellAt(index, OffMap::Reported);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(BlockHitKindAt(index, 0, OffMap::Reported), kBlockHitSolid) << index;
  }
}

}  // namespace
