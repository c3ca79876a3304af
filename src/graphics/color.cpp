/*
 * Implements the channel packing helpers declared in the header, each following one conversion
 * path's arithmetic exactly. Repack565Table builds its lookup once from DecodePixel and
 * EncodePixel, and Repack565Row hands whole rows to the processor-specific routine.
 */
#include "graphics/color.h"

#include "graphics/pixel_rows.h"

uint32_t PackScaled(const COLORBITS& bits, uint32_t r, uint32_t g, uint32_t b) {
  return ScaleToField(r, bits.nMaskR) << bits.nShiftR | ScaleToField(g, bits.nMaskG) << bits.nShiftG |
         ScaleToField(b, bits.nMaskB) << bits.nShiftB;
}

// Alpha is scaled like the colour channels; with nMaskA 0 the alpha term is 0 and the result
// equals PackScaled.
uint32_t PackScaledArgb(const COLORBITS& bits, uint32_t argb) {
  return PackScaled(bits, argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF) |
         ScaleToField(argb >> 24, bits.nMaskA) << bits.nShiftA;
}

uint32_t PackFields(const COLORBITS& bits, uint32_t r, uint32_t g, uint32_t b) {
  return (r & static_cast<uint32_t>(bits.nMaskR)) << bits.nShiftR |
         (g & static_cast<uint32_t>(bits.nMaskG)) << bits.nShiftG |
         (b & static_cast<uint32_t>(bits.nMaskB)) << bits.nShiftB;
}

uint32_t UnpackToRgb(const COLORBITS& bits, uint32_t pixel) {
  return FieldTo255(FieldOf(pixel, bits.nShiftR, bits.nMaskR), bits.nMaskR) << 16 |
         FieldTo255(FieldOf(pixel, bits.nShiftG, bits.nMaskG), bits.nMaskG) << 8 |
         FieldTo255(FieldOf(pixel, bits.nShiftB, bits.nMaskB), bits.nMaskB);
}

// Only an exact match with the key changes; with a 5-bit blue field, blue 31 becomes 30 and blue 0
// becomes 1. A format without a blue field is returned unchanged.
uint32_t NudgeOffKey(const COLORBITS& bits, uint32_t packed, uint32_t key) {
  if (packed != key || bits.nMaskB == 0) return packed;
  uint32_t blue = FieldOf(packed, bits.nShiftB, bits.nMaskB);
  uint32_t moved = blue == static_cast<uint32_t>(bits.nMaskB) ? blue - 1 : blue + 1;
  return (packed & ~(static_cast<uint32_t>(bits.nMaskB) << bits.nShiftB)) | moved << bits.nShiftB;
}

int FieldWidth(int mask) {
  int n = 0;
  // Counts set bits one at a time, for example 63 gives 6.
  for (uint32_t m = static_cast<uint32_t>(mask); m; m >>= 1) n += static_cast<int>(m & 1);
  return n;
}

uint32_t GdiPack16(const COLORBITS& bits, uint32_t rgb) {
  // Keeps the top bits of each channel. A 5-bit field shifts by 3, so 0xFF becomes 31, and a 6-bit
  // field shifts by 2; this assumes fields no wider than 8 bits.
  auto top = [](uint32_t c, int mask) { return c >> (8 - FieldWidth(mask)); };
  return top(rgb >> 16 & 0xFF, bits.nMaskR) << bits.nShiftR | top(rgb >> 8 & 0xFF, bits.nMaskG) << bits.nShiftG |
         top(rgb & 0xFF, bits.nMaskB) << bits.nShiftB;
}

uint8_t NearestPaletteIndex(const PALETTEENTRY* palette, int count, uint32_t rgb) {
  const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  int best = 0;
  long bestDistance = -1;
  // Never reads past 256 entries even if count is larger, and returns 0 when count is 0.
  for (int i = 0; i < count && i < 256; ++i) {
    // long holds the largest sum, 3 x 255 x 255 = 195075.
    const long dr = r - palette[i].peRed, dg = g - palette[i].peGreen, db = b - palette[i].peBlue;
    const long d = dr * dr + dg * dg + db * db;
    // Strict less-than keeps the lowest index on a tie, and an exact match ends the search early.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

// A 5-bit green of 31 becomes 62 in the 6-bit field; red and blue move unchanged.
uint32_t RepackGreenDoubled(const COLORBITS& from, const COLORBITS& to, uint32_t pixel) {
  return FieldOf(pixel, from.nShiftR, from.nMaskR) << to.nShiftR |
         (FieldOf(pixel, from.nShiftG, from.nMaskG) * 2) << to.nShiftG |
         FieldOf(pixel, from.nShiftB, from.nMaskB) << to.nShiftB;
}

const Repack565& Repack565Table() {
  // A function-local static, so the table is built on first use only.
  static const Repack565 table = [] {
    Repack565 t{};
    for (uint32_t v = 0; v < 32; ++v) {
      // Each field is converted from a pixel holding only that field plus the alpha bit, for
      // example red v = 31 decodes to 255 and encodes to 255 >> 3 = 31 in the top field.
      t.r[v] = static_cast<uint16_t>(EncodePixel(PixelFormat::R5G6B5, DecodePixel(PixelFormat::A1R5G5B5, 0x8000 | v << 10)));
      t.g[v] = static_cast<uint16_t>(EncodePixel(PixelFormat::R5G6B5, DecodePixel(PixelFormat::A1R5G5B5, 0x8000 | v << 5)));
      t.b[v] = static_cast<uint16_t>(EncodePixel(PixelFormat::R5G6B5, DecodePixel(PixelFormat::A1R5G5B5, 0x8000 | v)));
    }
    return t;
  }();
  return table;
}

void Repack565Row(uint16_t* dst, const uint16_t* src, int n) { pixel_rows::native::Repack565Row(dst, src, n); }
