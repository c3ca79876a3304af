/*
 * Resolves a graphic, given as kind, index and cell, to the sheet surfaces it is drawn from and
 * its pixel origin on them. SPRITESRC::Lookup fills both sheet sets (the ...1 and ...2 surfaces).
 * In facing mode it also fills the opposite-facing surfaces. It then copies into lpSD and lpRevSD
 * the set that UseFirstSheetSet picks. DrawSmallIcon reads the same cell layouts and draws one
 * cell shrunk to 16×16, mostly from second-set sheets. Dedicated bitmap records own four surfaces
 * each: two facings in the first set, and the same two in the second.
 */
#include "objects/sprite_source.h"

#include "graphics/builtin_tables.h"
#include "records/start_option.h"
#include "graphics/blit.h"
#include "objects/chara_base.h"
#include "platform/numeric.h"
#include "records/block_data.h"
#include "records/database.h"
#include "stage/stage_surfaces.h"

namespace {

DDSURFACEDATA* Sheet(int entry) { return &g_SD[entry]; }

// The pixel offset of `cells` cells of `pixels` each. Cells and frames come
// from the project's files and may be anything, so this is counted wide; an
// offset beyond reach lies off every sheet.
int CellOffset(long long cells, int pixels) { return plat::PixelOffsetWithinReach(cells * pixels); }

// Chara sheet k of a set: normal or mirrored.
DDSURFACEDATA* CharaSheet(int k, bool mirrored, bool second) {
  // Chara sheets come in pairs, normal at 2k and mirrored at 2k+1, with the second set shifted by
  // kSheetCharaSecond; for example, sheet 3 mirrored is kSheetChara + 7.
  return Sheet(kSheetChara + 2 * k + (mirrored ? 1 : 0) + (second ? kSheetCharaSecond : 0));
}

bool FacesRight(const cCharaBase* obj) { return SpriteFacingOf(obj) == kSpriteFacingRight; }

// Cell size (in units of 32 pixels) and top-left of graphic `cell` of a
// dedicated bitmap record.
void DedicatedCell(const cBmpCharaExcData& bmp, int cell, uint8_t* scale, int* x, int* y) {
  *scale = static_cast<uint8_t>(bmp.CellPixels() / 32);
  bmp.CellOrigin(cell, x, y);
}

}  // namespace

int SpriteFacingOf(const cCharaBase* obj) {
  // A null object counts as facing left.
  return obj && obj->m_bRight ? kSpriteFacingRight : kSpriteFacingLeft;
}

DDSURFACEDATA* DedicatedBitmapSurface(int n, int which) {
  if (n < 1 || which < 0 || which > 3) return nullptr;
  // Records are numbered from 1, with four surfaces each; for example, record 2 and which 3 give
  // slot 7. Anything past the vector gives null.
  const long long i = 4LL * (n - 1) + which;
  if (i >= g_vecCharaExcSD.Size()) return nullptr;
  return &g_vecCharaExcSD[static_cast<size_t>(i)];
}

int DDVideoStretchOption() { return g_StartOption.DD_VideoStretch; }

// The first set is used only without Direct3D and with the video stretch option on; every other
// case uses the second set.
bool UseFirstSheetSet() { return !g_bD3D && DDVideoStretchOption() != 0; }

DDSURFACEDATA* MarkSheetSurface() { return Sheet(UseFirstSheetSet() ? kSheetMark : kSheetMark2); }

void SPRITESRC::Lookup(int mode, int kind, int index, int cell, const cCharaBase* obj, int extra) {
  // Every output is reset first, so a kind that leaves a surface unset yields null, origin 0,0 and
  // scale 1.
  bPreScaled = 0;
  byScale = 1;
  lpSD1 = lpSD2 = lpRevSD1 = lpRevSD2 = nullptr;
  nX = nY = 0;
  const bool facing = mode == kSpriteModeFacing && obj;
  switch (kind) {
    case kGraphicKindBlock:
      lpSD1 = lpRevSD1 = Sheet(kSheetBlock);
      lpSD2 = lpRevSD2 = Sheet(kSheetBlock2);
      // Blocks sit 15 to a column of 32-pixel cells; for example, index 37 gives x 64, y 224.
      nX = (index / 15) * 32;
      nY = (index % 15) * 32;
      break;
    case kGraphicKindChara: {
      // A 16-bit index reaches far beyond the eight sheets: those, like
      // cells outside the sheet, show the fallback cell.
      const int k = index / 15;
      nY = (index % 15) * 32;
      bool inRange = index >= 0 && k < kCharaSheetCount;
      if (inRange && facing) {
        const bool right = FacesRight(obj);
        lpSD1 = CharaSheet(k, right, false);
        lpSD2 = CharaSheet(k, right, true);
        lpRevSD1 = CharaSheet(k, !right, false);
        lpRevSD2 = CharaSheet(k, !right, true);
        // The frame offset is added to the cell. A right-facing object reads the mirrored sheet,
        // and its opposite facing reads the normal one.
        nX = CellOffset(static_cast<long long>(cell) + extra, 32);
      } else if (inRange) {
        // Without facing, cells from 20 up come from the mirrored sheet at cell - 20; for example,
        // cell 23 gives the mirrored sheet at x 96.
        const bool mirrored = cell >= 20;
        lpSD1 = CharaSheet(k, mirrored, false);
        lpSD2 = CharaSheet(k, mirrored, true);
        nX = CellOffset(mirrored ? cell - 20 : cell, 32);
      }
      // The range test comes first because lpSD1 is still null when the index is out of range. The
      // bounds are checked against the first-set sheet.
      if (!inRange || nX < 0 || nY < 0 || nX >= lpSD1->nWidth || nY >= lpSD1->nHeight) {
        lpSD1 = CharaSheet(0, false, false);
        lpSD2 = CharaSheet(0, false, true);
        // The opposite facing, when there is one, stays on the same sheet.
        if (facing) {
          lpRevSD1 = CharaSheet(0, true, false);
          lpRevSD2 = CharaSheet(0, true, true);
        }
        nX = nY = 0;
      }
      break;
    }
    case kGraphicKindItem:
      lpSD1 = Sheet(kSheetItem);
      lpSD2 = Sheet(kSheetItem2);
      // Each item column group is two cells wide, and frame mode moves further along by extra; for
      // example, index 16 with extra 1 gives x 96, y 32.
      nX = CellOffset(2LL * (index / 15) + (mode == kSpriteModeItemFrame ? extra : 0), 32);
      nY = (index % 15) * 32;
      break;
    case kGraphicKindShot:
      // The stage builds one shot sheet; both sets use it.
      if (facing) {
        const bool right = FacesRight(obj);
        lpSD1 = lpSD2 = Sheet(right ? kSheetShotMirror : kSheetShot);
        lpRevSD1 = lpRevSD2 = Sheet(right ? kSheetShot : kSheetShotMirror);
      } else {
        lpSD1 = lpSD2 = Sheet(kSheetShot);
      }
      // Shot cells are 64×32, 30 to a column; for example, index 31 gives x 64, y 32.
      nX = (index / 30) * 64;
      nY = (index % 30) * 32;
      break;
    case kGraphicKindCharaBmp: {
      int which = 0;  // normal
      if (facing) {
        // The frame-shifted cell is clamped to int range before the record looks it up.
        cell = plat::ClampToInt(static_cast<long long>(cell) + extra);
        which = FacesRight(obj) ? 1 : 0;
        // The opposite facing is the other surface of the same set: 1 - which in the first set, 3
        // - which in the second.
        lpRevSD1 = DedicatedBitmapSurface(index, 1 - which);
        lpRevSD2 = DedicatedBitmapSurface(index, 3 - which);
      }
      lpSD1 = DedicatedBitmapSurface(index, which);
      lpSD2 = DedicatedBitmapSurface(index, 2 + which);
      const cBmpCharaExcData& bmp = g_Database.m_vecBmpCharaExc.At(index);
      bPreScaled = bmp.m_bLargeCells ? 1 : 0;
      DedicatedCell(bmp, cell, &byScale, &nX, &nY);
      break;
    }
    default:
      break;
  }
  const bool first = UseFirstSheetSet();
  // The set is chosen once for all kinds, after both have been filled.
  lpSD = first ? lpSD1 : lpSD2;
  lpRevSD = first ? lpRevSD1 : lpRevSD2;
}

void DrawSmallIcon(DDSURFACEDATA* target, int x, int y, int kind, int index, int cell) {
  switch (kind) {
    case kGraphicKindBlock:
      DDStretchBlt(target, x, y, 16, 16, Sheet(kSheetBlock2), (index / 15) * 32, (index % 15) * 32, 32, 32, 1);
      break;
    case kGraphicKindChara: {
      const int k = index / 15;
      // Unlike Lookup, an out-of-range chara index draws nothing rather than the fallback cell.
      if (index < 0 || k >= kCharaSheetCount) break;
      DDStretchBlt(target, x, y, 16, 16, CharaSheet(k, false, true), CellOffset(cell, 32), (index % 15) * 32, 32, 32,
                   1);
      break;
    }
    case kGraphicKindItem:
      DDBlt(target, x, y, 16, 16, Sheet(kSheetItemMini), (index / 15) * 32, (index % 15) * 16, 1);
      break;
    case kGraphicKindShot:
      DDStretchBlt(target, x, y, 16, 16, Sheet(kSheetShot), (index / 30) * 64, (index % 30) * 32, 32, 32, 1);
      break;
    case kGraphicKindCharaBmp: {
      const cBmpCharaExcData& bmp = g_Database.m_vecBmpCharaExc.At(index);
      uint8_t scale = 1;
      int sx = 0, sy = 0;
      DedicatedCell(bmp, cell, &scale, &sx, &sy);
      // The icon always comes from the record's normal second-set surface, and its whole scaled
      // cell is shrunk to 16×16.
      DDStretchBlt(target, x, y, 16, 16, DedicatedBitmapSurface(index, 2), sx, sy, scale * 32, scale * 32, 1);
      break;
    }
    default:
      break;
  }
}
