/*
 * Fills the global surface-definition table g_SDDef and the font tables g_FontDef and
 * g_NumberSDDef with fixed rows, and later links derived surfaces to their bases.
 * FillBuiltInTables runs both fill routines, and SetDef turns each compact SurfaceRow into a
 * zeroed DDSURFACEDEF. A row flagged as derived gets only the placeholder kBaseSurfaceMark in
 * lpBaseSD. LinkBaseSurfaces then writes the real pointer into the live g_SD array, taking the
 * partner index from BaseSurfaceOf, whose index pairs must match the rows flagged in
 * FillSurfaceTable.
 */
#include "graphics/builtin_tables.h"

#include <cstring>

namespace {

// One table row in compact form: each field is copied into the DDSURFACEDEF field of the same
// position by SetDef, so the aggregate initialisers below must keep this order.
struct SurfaceRow {
  const char* file;
  // Copied into bTransmit.
  int key;
  DWORD ddMem;
  DWORD dtMem;
  // Non-zero only flags the row as derived; the actual base surface is chosen by BaseSurfaceOf,
  // not by this value.
  int base;
  int optional;
  int mirrorX;
  // Zero for rows loaded from a file; only the file-less work surfaces give a size.
  int width, height;
};

// Zeroing first means every DDSURFACEDEF field not listed here ends up 0, and strncpy with size -
// 1 after the memset always leaves a terminator, truncating an overlong name.
void SetDef(DDSURFACEDEF* def, const SurfaceRow& row) {
  std::memset(def, 0, sizeof(*def));
  std::strncpy(def->szFileName, row.file, sizeof(def->szFileName) - 1);
  def->bTransmit = row.key;
  def->dwDDMemType = row.ddMem;
  def->dwDTMemType = row.dtMem;
  // A placeholder, not a real surface: LinkBaseSurfaces replaces it in g_SD once the surfaces
  // exist.
  def->lpBaseSD = row.base ? kBaseSurfaceMark : nullptr;
  def->bOptional = row.optional;
  def->nMirrorX = row.mirrorX;
  def->nWidth = row.width;
  def->nHeight = row.height;
}

void FillSurfaceTable() {
  // Each sheet is used twice below: a plain row and a flagged row with mirrorX 32.
  static const char* const kCharacter[8] = {
      "bmp\\Character1.bmp", "bmp\\Character2.bmp", "bmp\\Character3.bmp", "bmp\\Character4.bmp",
      "bmp\\Character5.bmp", "bmp\\Character6.bmp", "bmp\\Character7.bmp", "bmp\\Character8.bmp"};
  static const char* const kBackground[8] = {"背景その1.bmp", "背景その2.bmp", "背景その3.bmp", "背景その4.bmp",
                                             "背景その5.bmp", "背景その6.bmp", "背景その7.bmp", "背景その8.bmp"};
  // Rows are written by index, so each index must match the pairs BaseSurfaceOf returns.
  DDSURFACEDEF* d = g_SDDef;
  SetDef(&d[0], {"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0});
  SetDef(&d[1], {"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[2], {"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[3], {"bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  // Sheet 0 takes rows 4 and 5 and, unlike sheets 1 to 7, is not optional.
  SetDef(&d[4], {kCharacter[0], 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[5], {kCharacter[0], 1, 0, 0, 1, 0, 32, 0, 0});
  // Sheet k takes rows 4 + 2k and 5 + 2k: k = 1 gives 6 and 7, and k = 7 gives 18 and 19, so rows
  // 4 to 19 are all character rows.
  for (int k = 1; k < 8; ++k) {
    SetDef(&d[4 + 2 * k], {kCharacter[k], 1, 0, 0, 0, 1, 0, 0, 0});
    SetDef(&d[5 + 2 * k], {kCharacter[k], 1, 0, 0, 1, 1, 32, 0, 0});
  }
  // Row 21 is the shot sheet's flagged partner of 20, with mirrorX 16 rather than 32.
  SetDef(&d[20], {"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[21], {"bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16, 0, 0});
  // The system-memory copies of the chara and shot sheets.
  SetDef(&d[22], {kCharacter[0], 1, 1, 0, 1, 0, 0, 0, 0});
  // Both system-memory rows of a sheet are flagged; BaseSurfaceOf sends 22 and 23 to row 4.
  SetDef(&d[23], {kCharacter[0], 1, 1, 0, 1, 0, 32, 0, 0});
  // k = 7 fills rows 36 and 37; rows 38 and 39 follow for the shot sheet.
  for (int k = 1; k < 8; ++k) {
    SetDef(&d[22 + 2 * k], {kCharacter[k], 1, 1, 0, 1, 1, 0, 0, 0});
    SetDef(&d[23 + 2 * k], {kCharacter[k], 1, 1, 0, 1, 1, 32, 0, 0});
  }
  SetDef(&d[38], {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  SetDef(&d[39], {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0});
  SetDef(&d[40], {"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[41], {"bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  SetDef(&d[42], {"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[43], {"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[44], {"bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  SetDef(&d[45], {"bmp\\Window.bmp", 0, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[46], {"bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[47], {"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[48], {"bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0, 0, 0});
  SetDef(&d[49], {"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[50], {"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[51], {"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[52], {"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  SetDef(&d[53], {"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0});
  SetDef(&d[54], {"bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0});
  // The eight background files fill rows 55 to 62, all optional.
  for (int k = 0; k < 8; ++k) SetDef(&d[55 + k], {kBackground[k], 1, 0, 0, 0, 1, 0, 0, 0});
  // Work surfaces without a file.
  SetDef(&d[63], {"E", 1, 1, 0, 0, 0, 0, 256, 960});
  SetDef(&d[64], {"E", 1, 1, 0, 0, 0, 0, 256, 960});
  SetDef(&d[65], {"E", 1, 1, 0, 0, 0, 0, 640, 480});
  SetDef(&d[66], {"E", 0, 1, 0, 0, 0, 0, 640, 480});
  SetDef(&d[67], {"E", 1, 0, 0, 0, 0, 0, 640, 480});
  SetDef(&d[68], {"E", 1, 1, 0, 1, 0, 0, 640, 480});
  // Rows 69 and 70 are the only ones with a non-zero fourth field.
  SetDef(&d[69], {"E", 1, 0, 2, 0, 0, 0, 1024, 1024});
  SetDef(&d[70], {"E", 1, 1, 1, 0, 0, 0, 1024, 1024});
}

// Gives every built-in font the same face and colour settings, varying only the size columns of
// kFonts, and resets the matching g_NumberSDDef entry.
void FillFontTables() {
  struct FontRow {
    int height, pitch, lineHeight, fast;
  };
  // Three initialisers; if kBuiltInFontCount were larger, the remaining rows would be
  // value-initialised to zero.
  static const FontRow kFonts[kBuiltInFontCount] = {{9, 10, 10, 2}, {16, 16, 16, 2}, {30, 32, 32, 0}};
  for (int i = 0; i < kBuiltInFontCount; ++i) {
    FONTDEF& f = g_FontDef[i];
    std::memset(&f, 0, sizeof(f));
    std::strncpy(f.szFace, "ＭＳ ゴシック", sizeof(f.szFace) - 1);
    f.nWidth = 0;
    f.nHeight = kFonts[i].height;
    f.nPitchX = kFonts[i].pitch;
    f.nLineHeight = kFonts[i].lineHeight;
    f.dwPalNum = 241;
    f.nSkinSD = 45;
    f.nFrameWidth = 1;
    f.dwFramePalNum = 240;
    f.nIconSD = 50;
    f.bFastFont = kFonts[i].fast;

    // The number-surface definition is zeroed except for bTransmit, so its file name is empty.
    DDSURFACEDEF& n = g_NumberSDDef[i];
    std::memset(&n, 0, sizeof(n));
    n.bTransmit = 1;
  }
}

}  // namespace

// The two fills write separate tables and do not depend on each other's results.
void FillBuiltInTables() {
  FillSurfaceTable();
  FillFontTables();
}

// Maps a derived row to the row it shares its surface with, or -1. For example, 7 maps to 6 and 21
// to 20. 23 maps to 4 + 2 * ((23 - 22) / 2) = 4, 37 maps to 4 + 2 * 7 = 18, and 38 and 39 both map
// to 4 + 2 * 8 = 20, the shot row.
int BaseSurfaceOf(int index) {
  if (index == 3) return 2;
  // Odd indices 5 to 21 are the flagged halves of the pairs filled in FillSurfaceTable.
  if (index >= 5 && index <= 21 && index % 2 == 1) return index - 1;
  // Both system-memory rows of a sheet point at the sheet's plain video row.
  if (index >= 22 && index <= 39) return 4 + 2 * ((index - 22) / 2);
  if (index == 41) return 40;
  if (index == 44) return 43;
  if (index == 68) return 67;
  return -1;
}

// Entries for which BaseSurfaceOf returns -1 keep whatever lpBaseSD they already hold.
void LinkBaseSurfaces() {
  for (int i = 0; i < kBuiltInSurfaceCount; ++i) {
    const int base = BaseSurfaceOf(i);
    if (base >= 0) g_SD[i].lpBaseSD = &g_SD[base];
  }
}
