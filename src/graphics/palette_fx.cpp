/*
 * Palette and screen fades plus palette rotation and Direct3D tinting. DDFadeOut and DDFadeIn move
 * an angle between 0 and 90 degrees on each call. The angles live in g_fade, apart for each
 * direction and for Direct3D and DirectDraw. Each call draws one step: Direct3D lays a black quad
 * whose opacity follows the angle's sine; DirectDraw at 8 bpp blends the palette into g_lpDDPal,
 * and at higher depths blends a captured copy of the frame in g_ScreenSD back into BackBuffer
 * through DDFade_UnPal. The caller repeats the call until it returns true, which also resets the
 * angle for the next fade.
 */
#include "graphics/palette_fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "platform/maths.h"
#include "platform/numeric.h"
#include "services/log.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// The entries a palette operation may touch: first..last cut to the table.
bool CutRange(int* first, int* last) {
  *first = std::max(*first, 0);
  *last = std::min(*last, 255);
  // False when nothing is left: first=300 becomes last=255 < 300, and last=-1 stays below first.
  return *first <= *last;
}

// ---- the fades' state ------------------------------------------------------------

struct FadeAngles {
  // Out-fades run from 90 (picture fully visible) down to 0; in-fades run from 0 up to 90.
  double outD3D = 90.0, outDD = 90.0;
  double inD3D = 0.0, inDD = 0.0;
};
FadeAngles g_fade;

// Visibility of the picture at an angle: 256 x sin for the DirectDraw
// blends, 255 x sin for the Direct3D quad's opacity (255 minus it).
int FactorOf(double angle) { return plat::TruncToInt(256.0 * plat::Sin(angle * kDegToRad)); }
// At 90 degrees the quad is fully transparent; at 0 it is fully opaque.
int QuadAlphaOf(double angle) { return 255 - plat::TruncToInt(255.0 * plat::Sin(angle * kDegToRad)); }

// Direct3D: the black quad over the whole back buffer. False when the scene
// or a render target cannot be set, so that the step is tried again.
bool DrawFadeQuad(double angle) {
  DDSURFACEDATA* target = &BackBuffer;
  DDRedirectBackBuffer(&target);
  // Black with the opacity in the top byte: 30 degrees gives 255-127=128, so the colour is
  // 0x80000000.
  const D3DCOLOR color = static_cast<D3DCOLOR>(QuadAlphaOf(angle) & 0xFF) << 24;
  if (!DDBeginScene()) return false;
  if (!DDSetRenderTarget(0, target)) return false;
  DDDrawColorQuad(target, 0, 0, target->nWidth, target->nHeight, color);
  // Any false here makes the caller return without moving the angle, so the same step is drawn
  // again on the next call.
  return DDSetRenderTarget(0, lpDTCon->lpRenderTargetSD) != 0;
}

// DirectDraw without a hardware palette: the frame the fade shows.
void CaptureFrame() {
  // This is done only at the start angle, so every step blends from the same unfaded frame instead
  // of fading an already faded one.
  DDBlt(&g_ScreenSD, 0, 0, g_ScreenSD.nWidth, g_ScreenSD.nHeight, &BackBuffer, 0, 0, 0);
}

// DirectDraw: one drawn step at `factor`.
void DrawFadeStep(PALETTEENTRY* dst, int first, int last, int factor, BYTE red, BYTE green, BYTE blue,
                  const PALETTEENTRY* src) {
  if (g_nBpp == 8) {
    BlendPalette(dst, first, last, factor, red, green, blue, src);
    // The range is cut again because BlendPalette cut only its own copies of first and last; with
    // no dst or no hardware palette nothing is sent.
    if (dst && g_lpDDPal && CutRange(&first, &last)) g_lpDDPal->SetEntries(first, last - first + 1, dst + first);
  } else if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
    DDFade_UnPal(&BackBuffer, factor, red, green, blue, &g_ScreenSD);
  }
}

// At angle 10 with step 10 it returns false at 0; the next call draws the fully faded step at 0,
// resets the angle to 90 and returns true.
bool StepDown(double* angle, double step) {
  if (*angle > 0) {
    *angle -= step;
    if (*angle < 0) *angle = 0;
    return false;
  }
  *angle = 90.0;
  return true;
}

// Mirrors StepDown: the call that draws at 90 resets the angle to 0 and returns true.
bool StepUp(double* angle, double step) {
  if (*angle < 90) {
    *angle += step;
    if (*angle > 90) *angle = 90;
    return false;
  }
  *angle = 0.0;
  return true;
}

// ---- DDFade_UnPal ------------------------------------------------------------------

// One channel on the 0..255 scale blended toward the colour.
inline uint32_t Mix(uint32_t colour, uint32_t value, int factor) {
  // factor 256 keeps value and 0 gives the colour; colour 0, value 200, factor 128 gives 100.
  return (colour * static_cast<uint32_t>(256 - factor) + static_cast<uint32_t>(factor) * value) >> 8;
}

void Fade16(const cSurfaceLock& dl, const cSurfaceLock& sl, int w, int h, int factor, BYTE red, BYTE green,
            BYTE blue) {
  const COLORBITS cb = g_ColorBits;
  // Every field value's result, once per call: a field holds at most 8 bits.
  std::array<uint16_t, 256> tables[3];
  const int masks[3] = {cb.nMaskR, cb.nMaskG, cb.nMaskB};
  const BYTE colours[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    // Masks are clamped to 255 so every field value indexes inside the 256-entry table; each entry
    // goes to 0..255, is mixed, and is scaled back into the field.
    const int mask = std::clamp(masks[c], 0, 255);
    for (int v = 0; v <= mask; ++v) {
      const uint32_t out = Mix(colours[c], FieldTo255(static_cast<uint32_t>(v), mask), factor);
      tables[c][static_cast<size_t>(v)] = static_cast<uint16_t>(ScaleToField(out, mask));
    }
  }
  const uint32_t mR = static_cast<uint32_t>(std::clamp(cb.nMaskR, 0, 255));
  const uint32_t mG = static_cast<uint32_t>(std::clamp(cb.nMaskG, 0, 255));
  const uint32_t mB = static_cast<uint32_t>(std::clamp(cb.nMaskB, 0, 255));
  for (int j = 0; j < h; ++j) {
    uint16_t* d = dl.Row<uint16_t>(j);
    const uint16_t* s = sl.Row<uint16_t>(j);
    for (int i = 0; i < w; ++i) {
      const uint32_t p = s[i];
      // Only the three fields are rebuilt, so other bits, such as the alpha bit of A1R5G5B5, come
      // out as 0.
      d[i] = static_cast<uint16_t>(uint32_t{tables[0][p >> cb.nShiftR & mR]} << cb.nShiftR |
                                   uint32_t{tables[1][p >> cb.nShiftG & mG]} << cb.nShiftG |
                                   uint32_t{tables[2][p >> cb.nShiftB & mB]} << cb.nShiftB);
    }
  }
}

void Fade32(const cSurfaceLock& dl, const cSurfaceLock& sl, int w, int h, int factor, BYTE red, BYTE green,
            BYTE blue) {
  // Assumes 8-bit fields at shifts 16, 8 and 0; the tables hold values already shifted into place.
  std::array<uint32_t, 256> tr, tg, tb;
  for (uint32_t v = 0; v < 256; ++v) {
    tr[v] = Mix(red, v, factor) << 16;
    tg[v] = Mix(green, v, factor) << 8;
    tb[v] = Mix(blue, v, factor);
  }
  for (int j = 0; j < h; ++j) {
    uint32_t* d = dl.Row<uint32_t>(j);
    const uint32_t* s = sl.Row<uint32_t>(j);
    for (int i = 0; i < w; ++i) {
      const uint32_t p = s[i];
      // The top byte is kept from the destination pixel, not taken from the source.
      d[i] = (d[i] & 0xFF000000u) | tr[p >> 16 & 0xFF] | tg[p >> 8 & 0xFF] | tb[p & 0xFF];
    }
  }
}

}  // namespace

void BlendPalette(PALETTEENTRY* dst, int first, int last, int factor, BYTE red, BYTE green, BYTE blue,
                  const PALETTEENTRY* src) {
  // The weights run the other way from Mix: factor weighs the palette entry, so 256 leaves it
  // unchanged and 0 gives the colour; peRed 200, red 0, factor 128 gives 100.
  if (!dst || !src || !CutRange(&first, &last)) return;
  // Outside 0..256 the weights would leave the byte range.
  factor = std::clamp(factor, 0, 256);
  // memmove allows dst and src to be the same table; entries outside the range are left as they
  // were in dst.
  std::memmove(dst + first, src + first, static_cast<size_t>(last - first + 1) * sizeof(PALETTEENTRY));
  const int rest = 256 - factor;
  for (int i = first; i <= last; ++i) {
    PALETTEENTRY& e = dst[i];
    e.peRed = static_cast<BYTE>((e.peRed * factor + red * rest) >> 8);
    e.peGreen = static_cast<BYTE>((e.peGreen * factor + green * rest) >> 8);
    e.peBlue = static_cast<BYTE>((e.peBlue * factor + blue * rest) >> 8);
    e.peFlags = PC_RESERVED;
  }
}

void RotatePalette(PALETTEENTRY* dst, int first, int last, int places, int direction, const PALETTEENTRY* src) {
  if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return;
  if (!dst || !src) return;
  // The whole 256-entry table is copied before the range and direction are checked, so dst holds
  // the source even when no rotation follows.
  if (dst != src) std::memmove(dst, src, 256 * sizeof(PALETTEENTRY));
  if ((direction != 0 && direction != 1) || !CutRange(&first, &last)) return;
  const int count = last - first + 1;
  // Also maps negative places into 0..count-1: with count 10, places -3 gives 7.
  const int n = (places % count + count) % count;
  if (n == 0) return;
  PALETTEENTRY* begin = dst + first;
  PALETTEENTRY* end = dst + last + 1;
  // With [A,B,C,D] and n=1, direction 0 gives [D,A,B,C] and direction 1 gives [B,C,D,A].
  if (direction == 0)
    std::rotate(begin, end - n, end);
  else
    std::rotate(begin, begin + n, end);
}

bool DDFadeOut(PALETTEENTRY* dst, int first, int last, BYTE red, BYTE green, BYTE blue, double step,
               const PALETTEENTRY* src, BYTE finish) {
  if (lpDTCon) {
    double& angle = g_fade.outD3D;
    // Finishing sets the angle to 0, so this call draws the fully faded quad and StepDown returns
    // true, resetting the angle.
    if (finish) angle = 0.0;
    if (!DrawFadeQuad(angle)) return false;
    return StepDown(&angle, step);
  }
  double& angle = g_fade.outDD;
  // The capture comes before the finish override, so a first call that also finishes still blends
  // from a fresh frame.
  if (angle == 90.0 && g_nBpp != 8) CaptureFrame();
  if (finish) angle = 0.0;
  DrawFadeStep(dst, first, last, FactorOf(angle), red, green, blue, src);
  return StepDown(&angle, step);
}

bool DDFadeIn(PALETTEENTRY* dst, int first, int last, BYTE red, BYTE green, BYTE blue, double step,
              const PALETTEENTRY* src, BYTE finish) {
  if (lpDTCon) {
    double& angle = g_fade.inD3D;
    if (finish) angle = 90.0;
    if (!DrawFadeQuad(angle)) return false;
    return StepUp(&angle, step);
  }
  double& angle = g_fade.inDD;
  // Same as the fade-out, with 0 as the start angle.
  if (angle == 0.0 && g_nBpp != 8) CaptureFrame();
  if (finish) angle = 90.0;
  DrawFadeStep(dst, first, last, FactorOf(angle), red, green, blue, src);
  return StepUp(&angle, step);
}

// Puts all four angles back to their start values.
void ResetScreenFadesForTest() { g_fade = FadeAngles{}; }

int DDFade_UnPal(DDSURFACEDATA* dst, int factor, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src) {
  if (lpDTCon) {
    // Under Direct3D this only logs and returns 1, with nothing drawn.
    WriteECLog("D3DではDDFade_UnPalは未対応");
    return 1;
  }
  cSurfaceLock dl, sl;  // both let go on every way out
  if (!dl.Lock(dst) || !sl.Lock(src)) return 0;
  // Surfaces whose pixel sizes differ return 1 unchanged.
  if (dl.m_nBytes != sl.m_nBytes) return 1;
  factor = std::clamp(factor, 0, 256);
  const PixelBuffer* db = dl.m_lpSD->Pixels();
  const PixelBuffer* sb = sl.m_lpSD->Pixels();
  // A source smaller than the destination leaves the rest as it is rather
  // than being read past its end.
  const int w = std::min({dl.m_lpSD->nWidth, db->width, sl.m_lpSD->nWidth, sb->width});
  const int h = std::min({dl.m_lpSD->nHeight, db->height, sl.m_lpSD->nHeight, sb->height});
  if (w > 0 && h > 0) {
    // Surfaces with other pixel sizes, 1 byte included, are left unchanged.
    if (dl.m_nBytes == 2)
      Fade16(dl, sl, w, h, factor, red, green, blue);
    else if (dl.m_nBytes == 4)
      Fade32(dl, sl, w, h, factor, red, green, blue);
  }
  DDUnlock(sl);
  DDUnlock(dl);
  return 1;
}

int DDChangeColor(DDSURFACEDATA* dst, int x, int y, int w, int h, int alpha, BYTE red, BYTE green, BYTE blue) {
  // Passing dst as its own source leads DDChangeColorSrc to draw a plain colour quad.
  return DDChangeColorSrc(dst, x, y, w, h, dst, alpha, red, green, blue);
}

// The rectangle arguments are unnamed, so the whole destination is always covered.
int DDChangeColorSrc(DDSURFACEDATA* dst, int, int, int, int, DDSURFACEDATA* src, int alpha, BYTE red, BYTE green,
                     BYTE blue) {
  if (!lpDTCon) {
    WriteECLog(
        "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE "
        "bRed,BYTE bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!dst || !src) return 1;
  DDResolveBaseSD(&dst);
  DDResolveBaseSD(&src);
  DDRedirectBackBuffer(&dst);
  DDRedirectBackBuffer(&src);
  // Alpha is inverted into the top byte: alpha 64 with red 255 gives 0xBFFF0000 before green and
  // blue are added; alpha 0 gives opaque.
  const D3DCOLOR diffuse = static_cast<D3DCOLOR>(255 - (alpha & 255)) << 24 | static_cast<D3DCOLOR>(red) << 16 |
                           static_cast<D3DCOLOR>(green) << 8 | blue;
  // Failures also return 1, so the caller cannot tell a skipped draw from a drawn one.
  if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 1;
  const PixelBuffer* texture = src->lpDT ? src->lpDT->lpTexture : nullptr;
  // The diffuse colour multiplies both the texture's colour and its alpha.
  if (src != dst && texture && !texture->Empty()) {
    DDDrawTexturedQuad(dst, 0, 0, dst->nWidth, dst->nHeight, src, 0, 0, dst->nWidth, dst->nHeight,
                       QUADSTATE{diffuse, D3DTOP_MODULATE, D3DTOP_MODULATE});
  } else {
    // The tint passes the screen as both surfaces: what it relies on is the
    // colour laid over it at that transparency.
    DDDrawColorQuad(dst, 0, 0, dst->nWidth, dst->nHeight, diffuse);
  }
  // Puts the context's render target back so later drawing goes where it did before.
  DDSetRenderTarget(0, lpDTCon->lpRenderTargetSD);
  return 1;
}
