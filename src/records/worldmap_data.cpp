/*
 * Defines the world map's record types: field tables that drive the generic record load and save,
 * default contents, and the map's grid handling. Cells are stored row after row with a
 * power-of-two pitch, so cell (x, y) sits at x + (y << shift). SetSize and Load both go through
 * RebuildGrid, which copies the overlapping cells of the old layout into a fresh zeroed grid. Load
 * ends with Normalize and Save starts with it, so on either path the start cell is clamped and
 * nodes past the grid are dropped.
 */
#include "records/worldmap_data.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "services/log.h"
#include "services/strings.h"

namespace {
// The scalar and string fields of a chip kind that the generic record code handles; a chip has no
// list part, so it has no Appended.
constinit const RecordField kChipFields[] = {
    T4_FIELD(cWorldChipData, m_nFirstValue),
    T4_FIELD(cWorldChipData, m_bImpassable),
    T4_FIELD(cWorldChipData, m_nPicture),
    T4_FIELD(cWorldChipData, m_strFirst),
    T4_FIELD(cWorldChipData, m_strName),
};

// Fields marked From are tied to a file version; Load below also zeroes the score requirement for
// files under version 209.
constinit const RecordField kStageFields[] = {
    T4_FIELD(cWorldStageData, m_nKind),
    T4_FIELD(cWorldStageData, m_nMarkRow),
    T4_FIELD(cWorldStageData, m_nClearFlag),
    T4_FIELD(cWorldStageData, m_bPassUncleared),
    T4_FIELD(cWorldStageData, m_bReplayable),
    T4_FIELD(cWorldStageData, m_nAfterClear),
    T4_FIELD(cWorldStageData, m_nShowFlag),
    T4_FIELD(cWorldStageData, m_nTestVar),
    T4_FIELD(cWorldStageData, m_nTestOperand),
    T4_FIELD(cWorldStageData, m_nTestRelation),
    T4_FIELD(cWorldStageData, m_nScoreNeeded).From(209),
    T4_FIELD(cWorldStageData, m_bKeyedRanking).From(758),
    T4_FIELD(cWorldStageData, m_nKey1).From(758),
    T4_FIELD(cWorldStageData, m_nKey2).From(758),
    T4_FIELD(cWorldStageData, m_strTitle),
    T4_FIELD(cWorldStageData, m_strStageFile),
};

constinit const RecordField kNodeFields[] = {
    T4_FIELD(cWorldNodeData, m_nX),
    T4_FIELD(cWorldNodeData, m_nY),
    T4_FIELD(cWorldNodeData, m_strName),
};

constinit const RecordField kMapFields[] = {
    T4_FIELD(cWorldMapData, m_nWidth),
    T4_FIELD(cWorldMapData, m_nHeight),
    T4_FIELD(cWorldMapData, m_nPitch),
    T4_FIELD(cWorldMapData, m_nPitchShift),
    T4_FIELD(cWorldMapData, m_nStartX),
    T4_FIELD(cWorldMapData, m_nStartY),
    T4_FIELD(cWorldMapData, m_nBackColor),
    T4_FIELD(cWorldMapData, m_bBackPicture),
    T4_FIELD(cWorldMapData, m_strName),
    T4_FIELD(cWorldMapData, m_strBackPicture),
};

// Of the default chips, the first five are impassable and the rest passable, and each chip's
// picture number equals its index.
constexpr int kDefaultChipCount = 10;
}  // namespace

// The kind names are indexed by the kWorld* values and the after-clear names by the kAfterClear*
// values.
const char* const g_szWorldStageKindNames[4] = {"ワールド", "道", "壁", ""};
const char* const g_szWorldAfterClearNames[4] = {"しない", "2周目へ突入", "タイトルへ戻る", ""};

// --- chip kinds ----------------------------------------------------------------

RecordFieldTable cWorldChipData::FieldTable() const { return kChipFields; }

cWorldChipData::cWorldChipData() { Clear(); }

// --- stage entries -------------------------------------------------------------

RecordFieldTable cWorldStageData::FieldTable() const { return kStageFields; }

cWorldStageData::cWorldStageData() { SetDefault(); }

// Key 1 starts at 1 whatever Clear leaves there, matching the member's own default.
void cWorldStageData::SetDefault() {
  Clear();
  m_nKey1 = 1;
}

bool cWorldStageData::Load(cRecordReader& in) {
  if (!cRecord::Load(in)) return false;
  // Files below version 209 get a zero score requirement, whatever the body load left in the
  // field.
  if (in.Version() < 209) m_nScoreNeeded = 0;
  return true;
}

bool cWorldStageData::PassesVariableTest(int value) const {
  const int64_t v = value;
  const int64_t op = m_nTestOperand;
  // A relation outside 0 to 7 never passes.
  switch (m_nTestRelation) {
    case 0: return v == op;
    case 1: return v != op;
    case 2: return v >= op;
    case 3: return v <= op;
    case 4: return v > op;
    case 5: return v < op;
    // An operand of 0 makes relation 6 always pass and relation 7 always fail, so no division by
    // zero happens. Widened to 64 bits, llabs of -2147483648 is 2147483648, so that value with
    // operand 2 passes relation 6.
    case 6: return op == 0 || std::llabs(v) % op == 0;
    case 7: return op != 0 && std::llabs(v) % op != 0;
    default: return false;
  }
}

// --- nodes ---------------------------------------------------------------------

RecordFieldTable cWorldNodeData::FieldTable() const { return kNodeFields; }

cWorldNodeData::cWorldNodeData() { SetDefault(); }

// A new node starts with exactly one default stage entry.
void cWorldNodeData::SetDefault() {
  Clear();
  m_vecStage.assign(1, cWorldStageData());
}

void cWorldNodeData::Appended(cRecordIO& io) { io.List("m_vecStage", m_vecStage); }

// --- the map -------------------------------------------------------------------

RecordFieldTable cWorldMapData::FieldTable() const { return kMapFields; }

cWorldMapData::cWorldMapData() { SetDefault(); }

// SetSize(20, 15) gives shift 5 and pitch 32, so the grid holds 15 x 32 = 480 cells. If no cells
// were held before, every one is 0, which is the first default chip.
void cWorldMapData::SetDefault() {
  Clear();
  m_strName = "ワールド";
  m_nStartX = 9;
  m_nStartY = 7;
  m_nBackColor = 16;
  m_bBackPicture = 0;
  m_vecChip.resize(kDefaultChipCount);
  for (int i = 0; i < kDefaultChipCount; ++i) {
    cWorldChipData& chip = m_vecChip.At(i);
    chip.m_nPicture = i;
    chip.m_bImpassable = i < 5 ? 1 : 0;
    chip.m_strName = i < 5 ? "通行不可" : "通行可";
  }
  SetSize(20, 15);
  m_vecNode.clear();
  m_vecDefaultNode.resize(1);
  m_vecDefaultNode.At(0).m_strName = "デフォルト";
}

// The four lists go through the record IO by name, in this fixed order.
void cWorldMapData::Appended(cRecordIO& io) {
  io.List("m_vecChip", m_vecChip);
  io.Ints("m_vecCell", m_vecCell);
  io.List("m_vecNode", m_vecNode);
  io.List("m_vecDefaultNode", m_vecDefaultNode);
}

// Counts halvings of w - 1 down to 0. For w = 1 that gives 0; w = 20 gives 19, 9, 4, 2, 1, so 5
// (pitch 32); w = 32 gives 5 and w = 33 gives 6. Callers pass only positive widths.
int cWorldMapData::PitchShiftFor(int w) {
  int shift = 0;
  for (int n = w - 1; n != 0; n /= 2) ++shift;
  return shift;
}

// The new grid is height << shift cells, all 0. Rows are read at the old stride and written at the
// new one. Example: 20 x 15 with shift 5 resized to 40 x 15 with shift 6 copies the 20 cells from
// i*32 to i*64 for each of the 15 rows.
void cWorldMapData::RebuildGrid(int oldWidth, int oldHeight, int oldShift, const std::vector<int>& oldCells) {
  const int64_t count = int64_t(m_nHeight) << m_nPitchShift;
  cCheckedVector<int> cells(static_cast<size_t>(count), 0);
  // A shift that cannot address a row leaves nothing to keep.
  if (oldShift >= 0 && oldShift < 31) {
    const int rows = std::min(oldHeight, m_nHeight);
    const int cols = std::min(oldWidth, m_nWidth);
    // Only what the old cells hold is copied: a damaged file may state a
    // grid of millions of cells and hold a few.
    const int64_t held = int64_t(oldCells.size());
    // Copying stops at the first row whose start lies past the old data.
    for (int i = 0; i < rows && (int64_t(i) << oldShift) < held; ++i) {
      const int64_t from = int64_t(i) << oldShift;
      // The last row held may be partial, so only the cells actually present are copied.
      const int64_t n = std::min<int64_t>(cols, held - from);
      for (int64_t a = 0; a < n; ++a) cells[size_t((int64_t(i) << m_nPitchShift) + a)] = oldCells[size_t(from + a)];
    }
  }
  m_vecCell.swap(cells);
}

// The checks run before any member is touched, so a refused size leaves the map as it was.
// Example: w = 4096 (shift 12) with h = 4097 needs 4097 x 4096 cells, more than kMaxCells, and is
// refused.
int cWorldMapData::SetSize(int w, int h) {
  if (w == 0 || h == 0) {
    DebugErrorBoxf("SetSize()で 0 を指定しました！");
    return 0;
  }
  if (w < 0 || h < 0) {
    DebugErrorBoxf("SetSize()で負の大きさ (%d, %d) を指定しました！", w, h);
    return 0;
  }
  const int shift = PitchShiftFor(w);
  if ((int64_t(h) << shift) > kMaxCells) {
    DebugErrorBoxf("SetSize()の大きさ (%d, %d) が大きすぎます！", w, h);
    return 0;
  }
  std::vector<int> old;
  const int oldWidth = m_nWidth, oldHeight = m_nHeight, oldShift = m_nPitchShift;
  // With no cells held, old stays empty and RebuildGrid copies nothing.
  if (!m_vecCell.empty()) {
    DebugErrorBoxf("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch, m_nPitchShift);
    old.swap(m_vecCell);
  }
  m_nWidth = w;
  m_nHeight = h;
  m_nPitchShift = shift;
  m_nPitch = 1 << shift;
  RebuildGrid(oldWidth, oldHeight, oldShift, old);
  return 1;
}

// Example: a file stating width 20 with pitch 16 and shift 4 fails the match. Its rows are then
// read at stride 16 and placed at the stride 32 that width 20 needs.
bool cWorldMapData::Load(cRecordReader& in) {
  if (!cRecord::Load(in)) return false;
  const char* file = in.FileName().c_str();
  // The grid is addressed through the size, pitch and shift the file
  // states: a size that is not positive cannot be drawn or walked, and one
  // whose grid does not match is rebuilt rather than trusted.
  if (m_nWidth <= 0 || m_nHeight <= 0) return in.Fail("ワールドマップの大きさが不正です");
  const int shift = PitchShiftFor(m_nWidth);
  const int64_t count = int64_t(m_nHeight) << shift;
  if (count > kMaxCells) return in.Fail("ワールドマップが大きすぎます");
  // Any one of the three mismatches is enough to rebuild the grid.
  if (m_nPitchShift != shift || m_nPitch != (1 << shift) || int64_t(m_vecCell.size()) != count) {
    WriteReport("%s : マップの大きさ %d x %d にセル配列 (ピッチ %d, シフト %d, セル数 %zu) が合わないため、作り直しました",
                file, m_nWidth, m_nHeight, m_nPitch, m_nPitchShift, m_vecCell.size());
    std::vector<int> old;
    old.swap(m_vecCell);
    // The cells were laid out with the file's shift; without a usable one,
    // the shift its width calls for is the best guess.
    const int oldShift = (m_nPitchShift >= 0 && m_nPitchShift < 31) ? m_nPitchShift : shift;
    m_nPitchShift = shift;
    m_nPitch = 1 << shift;
    RebuildGrid(m_nWidth, m_nHeight, oldShift, old);
  }
  Normalize();
  return true;
}

void cWorldMapData::Save(cRecordWriter& out) {
  Normalize();
  cRecord::Save(out);
}

// Callers reach this only with a positive size, so width - 1 and height - 1 are valid cells.
void cWorldMapData::Normalize() {
  if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
  if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
  // A damaged file's negative start would put the story's map position off
  // the grid; nodes there are never reached, so they may stay.
  if (m_nStartX < 0) m_nStartX = 0;
  if (m_nStartY < 0) m_nStartY = 0;
  // Only nodes past the right or bottom edge are erased. On an erase i stays put, because the next
  // node moves into slot i.
  for (int i = 0; i < m_vecNode.Size();) {
    const cWorldNodeData& node = m_vecNode.At(i);
    if (node.m_nX >= m_nWidth || node.m_nY >= m_nHeight)
      m_vecNode.erase(m_vecNode.begin() + i);
    else
      ++i;
  }
}

// The match is the first in list order. The pointer is into m_vecNode, so anything that erases or
// adds nodes, Normalize included, can leave it dangling.
cWorldNodeData* cWorldMapData::FindNode(int x, int y) {
  for (int i = 0; i < m_vecNode.Size(); ++i) {
    cWorldNodeData& node = m_vecNode.At(i);
    if (node.m_nX == x && node.m_nY == y) return &node;
  }
  return nullptr;
}

// Example: width 20 with shift 5 and (25, 3) gives x = 19 and 19 + (3 << 5) = 115. With width 0, x
// becomes 0. A negative y, or a height of 0 that forces y to -1, returns x alone.
int cWorldMapData::CellIndex(int x, int y) const {
  x = std::clamp(x, 0, std::max(0, m_nWidth - 1));
  y = std::min(y, m_nHeight - 1);
  if (y < 0 || m_nPitchShift < 0 || m_nPitchShift >= 31) return x;
  return x + (y << m_nPitchShift);
}

int cWorldMapData::HasStage(const std::string& name, int keyed, int key1, int key2) const {
  for (int i = 0; i < m_vecNode.Size(); ++i) {
    const cWorldNodeData& node = m_vecNode.At(i);
    for (int j = 0; j < node.m_vecStage.Size(); ++j) {
      const cWorldStageData& e = node.m_vecStage.At(j);
      // Only stage points are compared; roads and walls never match.
      if (e.m_nKind != kWorldStagePoint) continue;
      // "abc-1.ext" and "abc.ext" both stand for the stage "abc.".
      std::string stage = e.m_strStageFile;
      StripExtension(stage);
      size_t dash = stage.rfind("-1");
      // rfind takes the last "-1" anywhere in the name and cuts there.
      if (dash != std::string::npos) stage.resize(dash);
      stage += '.';
      if (name != stage) continue;
      // An unkeyed query matches only unkeyed entries. A keyed query needs a keyed entry whose two
      // keys both match.
      if (!keyed) {
        if (!e.m_bKeyedRanking) return 1;
      } else if (e.m_bKeyedRanking && e.m_nKey1 == key1 && e.m_nKey2 == key2) {
        return 1;
      }
    }
  }
  return 0;
}
