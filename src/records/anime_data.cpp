/*
 * Defines the record layouts for animation frames, animations, animation sets and character bitmap
 * exceptions, and their defaults. Each constructor clears the record and then sets its own
 * defaults. FieldTable hands the record code its field list, where a field marked From(n) is tied
 * to file version n onward. Appended adds the nested frame or animation lists after those fields.
 * Load fixes up data read from older versions, and the cell methods derive a bitmap's grid from
 * the large-cells flag and cell size.
 */
#include "records/anime_data.h"

#include "platform/numeric.h"

namespace {
// Files before this version hold no flight animations of their own.
constexpr uint32_t kFlightOffsetVersion = 119;
constexpr uint32_t kFreeAnimeCountVersion = 128;
constexpr uint32_t kReservedKeptVersion = 153;
constexpr size_t kBasicAnimeCount = 4;

constinit const RecordField kAnimeFrameFields[] = {
    T4_FIELD(cAnimeFrameData, m_nGraphic),
    T4_FIELD(cAnimeFrameData, m_nTime),
    T4_FIELD(cAnimeFrameData, m_nLock),
};

constinit const RecordField kAnimeFields[] = {
    T4_FIELD(cAnimeData, m_strName),
    T4_FIELD(cAnimeData, m_sSettingA).From(55),
    T4_FIELD(cAnimeData, m_bFlagB).From(55),
    T4_FIELD(cAnimeData, m_sSettingC).From(55),
};

constinit const RecordField kAnimeSetFields[] = {
    T4_FIELD(cAnimeSetData, m_strName),
    T4_FIELD(cAnimeSetData, m_nInvincibleOffset),
    T4_FIELD(cAnimeSetData, m_nBlockCharaOffset),
    T4_FIELD(cAnimeSetData, m_nFlightOffset).From(kFlightOffsetVersion),
};

constinit const RecordField kBmpCharaExcFields[] = {
    T4_FIELD(cBmpCharaExcData, m_strName),
    T4_FIELD(cBmpCharaExcData, m_strFile),
    T4_FIELD(cBmpCharaExcData, m_nReserved).From(152),
    T4_FIELD(cBmpCharaExcData, m_bLargeCells).From(172),
    T4_FIELD(cBmpCharaExcData, m_nCellSize).From(172),
};
}  // namespace

// --- cAnimeFrameData -----------------------------------------------------------

cAnimeFrameData::cAnimeFrameData() {
  // Clear runs first so that the default time set after it is not wiped.
  Clear();
  m_nTime = 1;
}
RecordFieldTable cAnimeFrameData::FieldTable() const { return kAnimeFrameFields; }

// --- cAnimeData ----------------------------------------------------------------

cAnimeData::cAnimeData() {
  Clear();
  m_bFlagB = 1;
  // Every new animation starts with one default frame, so it is never empty.
  m_vecFrame.assign(1, cAnimeFrameData());
}
RecordFieldTable cAnimeData::FieldTable() const { return kAnimeFields; }
void cAnimeData::Appended(cRecordIO& io) { io.List("m_vecFrame", m_vecFrame); }

// --- cAnimeSetData -------------------------------------------------------------

cAnimeSetData::cAnimeSetData() {
  Clear();
  m_nInvincibleOffset = 4;
  m_nBlockCharaOffset = 8;
  m_nFlightOffset = 0;
  m_vecAnime.assign(kBasicAnimeCount, cAnimeData());
  m_vecAnime.At(0).m_strName = "立ち";
  m_vecAnime.At(1).m_strName = "立ち移動";
  m_vecAnime.At(2).m_strName = "飛行";
  m_vecAnime.At(3).m_strName = "飛行移動";
}
RecordFieldTable cAnimeSetData::FieldTable() const { return kAnimeSetFields; }
void cAnimeSetData::Appended(cRecordIO& io) { io.List("m_vecAnime", m_vecAnime); }

bool cAnimeSetData::Load(cRecordReader& in) {
  if (!cRecord::Load(in)) return false;
  const uint32_t v = in.Version();
  // Older sets had only the four basic animations; the flight pair got its
  // names later.
  if (v < kFlightOffsetVersion) m_vecAnime.resize(kBasicAnimeCount);
  // Before version 128 a set always held exactly four animations, and the flight pair gets back
  // the names the constructor gives them.
  if (v < kFreeAnimeCountVersion) {
    m_vecAnime.resize(kBasicAnimeCount);
    m_vecAnime.At(2).m_strName = "飛行";
    m_vecAnime.At(3).m_strName = "飛行移動";
  }
  return true;
}

// --- cBmpCharaExcData ----------------------------------------------------------

cBmpCharaExcData::cBmpCharaExcData() {
  Clear();
  m_nCellSize = 2;
}
RecordFieldTable cBmpCharaExcData::FieldTable() const { return kBmpCharaExcFields; }

bool cBmpCharaExcData::Load(cRecordReader& in) {
  if (!cRecord::Load(in)) return false;
  // A reserved value read from a file older than version 153 is not kept.
  if (in.Version() < kReservedKeptVersion) m_nReserved = 0;
  return true;
}

int cBmpCharaExcData::CellPixels() const {
  if (!m_bLargeCells) return 32;
  // A size outside 1..16 counts as 1. For example, large cells with size 3 give 96 pixels, while
  // size 0 or 20 gives 32.
  const int size = (m_nCellSize >= 1 && m_nCellSize <= 16) ? m_nCellSize : 1;
  return size * 32;
}

// Integer division drops a partial cell: 96-pixel cells give 512 / 96 = 5 per row.
int cBmpCharaExcData::CellsPerRow() const { return 512 / CellPixels(); }

void cBmpCharaExcData::CellOrigin(int graphic, int* x, int* y) const {
  const int perRow = CellsPerRow();
  const int cell = CellPixels();
  // A negative graphic counts as graphic 0.
  const int g = graphic < 0 ? 0 : graphic;
  *x = (g % perRow) * cell;
  // A graphic number from a file may lie far below the bitmap.
  *y = plat::PixelOffsetWithinReach(static_cast<long long>(g / perRow) * cell);
}
