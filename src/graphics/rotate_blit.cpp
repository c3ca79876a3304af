/*
 * Draws a rectangle of one surface onto another, turned by an angle about a centre point, by one
 * of two routes. DDRotateBlt adjusts the arguments and, when the Direct3D device record exists and
 * both surfaces resolve for a quad, draws through RotatedQuad between DDBeginTarget and
 * DDEndTarget. Otherwise LockedPath locks both surfaces and walks destination rows, mapping each
 * pixel back to its source in 1/1024 fixed point. RotatedQuad instead inverts the parallelogram of
 * the turned corners in floating point and hands texels that are not opaque, or not in the plain
 * stage state, to DDDrawTexturedQuad.
 */
#include "graphics/rotate_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/blit.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "platform/maths.h"
#include "platform/numeric.h"

using plat::TruncToInt;

namespace {

// C++ division truncates toward zero; this rounds toward negative infinity. For FloorDiv(-7, 2), q
// is -3 with remainder -1, so it returns -4.
long long FloorDiv(long long a, long long b) {  // b > 0
  long long q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
// Gets the ceiling from the floor by negation: CeilDiv(7, 2) = -FloorDiv(-7, 2) = 4.
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }  // b > 0

// Narrows [*lo, *hi] to the q with low <= a0 + slope x q < high. The
// fixed-point source coordinate is linear in the column, so each bound on it
// is a run of columns: the walk needs no test per pixel.
void Constrain(long long a0, long long slope, long long low, long long high, long long* lo, long long* hi) {
  // For a positive slope, a0 + slope q >= low gives q >= ceil((low - a0) / slope), and < high
  // gives q <= ceil((high - a0) / slope) - 1. For example, a0 = 0, slope = 1024, low = 0 and high
  // = 3072 keep q in [0, 2]. A zero slope keeps the range only when a0 is already in bounds;
  // otherwise it empties it as lo = 1 > hi = 0.
  if (slope > 0) {
    *lo = std::max(*lo, CeilDiv(low - a0, slope));
    *hi = std::min(*hi, CeilDiv(high - a0, slope) - 1);
  } else if (slope < 0) {
    // With a negative slope the inequalities flip: a0 - n q >= low gives q <= floor((a0 - low) /
    // n), and a0 - n q < high gives q >= floor((a0 - high) / n) + 1.
    const long long n = -slope;
    *hi = std::min(*hi, FloorDiv(a0 - low, n));
    *lo = std::max(*lo, FloorDiv(a0 - high, n) + 1);
  } else if (!(low <= a0 && a0 < high)) {
    *lo = 1;
    *hi = 0;
  }
}

// The pixels of a locked surface within its own size.
struct View {
  uint8_t* bits;
  // Bytes per row.
  size_t pitch;
  long long w, h;
};

// Width and height are the smaller of the record's size and the buffer's, so the bounds in
// TurnPixels stay within both.
View ViewOf(const cSurfaceLock& lock) {
  const DDSURFACEDATA* sd = lock.m_lpSD;
  const PixelBuffer* b = sd->Pixels();
  return View{lock.m_lpBits, static_cast<size_t>(b->pitch), std::min(sd->nWidth, b->width),
              std::min(sd->nHeight, b->height)};
}

struct Turn {
  // x, y: where the centre lands on the destination; w, h: rectangle size; cx, cy: centre in
  // rectangle coordinates; sx, sy: source origin of the rectangle.
  long long x, y, w, h, cx, cy, sx, sy;
  long long c, s, sInv;  // cos, sin and sin of the negated angle, x 1024
};

// Rows r and columns q are rectangle coordinates after the turn; pixel (q, r) is written at
// destination (x + q - cx, y + r - cy). Its source is found by turning back by the negated angle.
// When Keyed, a source pixel equal to key is skipped and the destination keeps its old value.
template <typename T, bool Keyed>
void TurnPixels(const View& d, const View& src, const Turn& t, T key) {
  // The turned corners, widened by 2 on each side, bound the area visited.
  long long colMin = 0, colMax = 0, rowMin = 0, rowMax = 0;
  const long long px[4] = {0, t.w - 1, 0, t.w - 1}, py[4] = {0, 0, t.h - 1, t.h - 1};
  for (int k = 0; k < 4; ++k) {
    const long long dx = px[k] - t.cx, dy = py[k] - t.cy;
    // Forward turn of each corner about the centre; the shift removes the 1024 scale.
    const long long col = t.cx + ((t.c * dx - t.s * dy) >> 10);
    const long long row = t.cy + ((t.s * dx + t.c * dy) >> 10);
    if (k == 0 || col < colMin) colMin = col;
    if (k == 0 || col > colMax) colMax = col;
    if (k == 0 || row < rowMin) rowMin = row;
    if (k == 0 || row > rowMax) rowMax = row;
  }
  // Source columns and rows that exist in the rectangle and on the surface.
  const long long colLo = std::max(0LL, -t.sx), colHi = std::min(t.w, src.w - t.sx);
  // A negative or overrunning source origin trims the readable part; for example, sx = -3 gives
  // colLo = 3.
  const long long rowLo = std::max(0LL, -t.sy), rowHi = std::min(t.h, src.h - t.sy);
  // No source pixel is readable, so nothing is drawn.
  if (colLo >= colHi || rowLo >= rowHi) return;
  // The second bound in each keeps the destination row y + r - cy inside [0, d.h).
  const long long r0 = std::max(rowMin - 2, t.cy - t.y), r1 = std::min(rowMax + 2, t.cy - t.y + d.h);
  for (long long r = r0; r < r1; ++r) {
    // Same for columns; qHi is inclusive.
    long long qLo = std::max(colMin - 2, t.cx - t.x), qHi = std::min(colMax + 2, t.cx - t.x + d.w) - 1;
    // Source column = cx + (a >> 10) and row = cy + (b >> 10), with
    // a = a0 + c q and b = b0 + s' q.
    const long long a0 = -t.c * t.cx - t.sInv * (r - t.cy);
    // At q = cx and r = cy, both a and b are zero, so the centre reads source pixel (sx + cx, sy +
    // cy).
    const long long b0 = -t.sInv * t.cx + t.c * (r - t.cy);
    // The bounds are in 1024ths relative to the centre. After both calls, every q that is left
    // reads inside both the rectangle and the surface, so the inner loop tests nothing.
    Constrain(a0, t.c, (colLo - t.cx) * 1024, (colHi - t.cx) * 1024, &qLo, &qHi);
    Constrain(b0, t.sInv, (rowLo - t.cy) * 1024, (rowHi - t.cy) * 1024, &qLo, &qHi);
    if (qLo > qHi) continue;
    T* out = reinterpret_cast<T*>(d.bits + static_cast<size_t>(t.y + r - t.cy) * d.pitch);
    const long long outX = t.x - t.cx;
    const long long srcX = t.sx + t.cx, srcY = t.sy + t.cy;
    // a and b step by c and sInv per column instead of being recomputed.
    long long a = a0 + t.c * qLo, b = b0 + t.sInv * qLo;
    for (long long q = qLo; q <= qHi; ++q, a += t.c, b += t.sInv) {
      const T* row = reinterpret_cast<const T*>(src.bits + static_cast<size_t>(srcY + (b >> 10)) * src.pitch);
      const T p = row[srcX + (a >> 10)];
      if constexpr (Keyed) {
        if (p == key) continue;
      }
      out[outX + q] = p;
    }
  }
}

template <typename T>
void TurnPixelsBy(bool keyed, const View& d, const View& s, const Turn& t) {
  // The key is g_dwTransmit, narrowed to the pixel type.
  if (keyed)
    TurnPixels<T, true>(d, s, t, static_cast<T>(g_dwTransmit));
  else
    TurnPixels<T, false>(d, s, t, T{0});
}

// Returns false only when a lock fails. A zero size, a bytes-per-pixel mismatch or an unhandled
// depth unlocks and returns true without drawing.
bool LockedPath(DDSURFACEDATA* dst, int x, int y, int w, int h, int cx, int cy, int angle, DDSURFACEDATA* src,
                int sx, int sy, int key) {
  cSurfaceLock dl;
  if (!dl.Lock(dst)) return false;
  cSurfaceLock sl;
  if (!sl.Lock(src)) return false;  // dl lets go of the destination
  const double radians = angle * kRotateDegToRad;
  // The inverse turn negates the angle as a double: negating INT_MIN as an
  // int would overflow.
  const double inverse = -static_cast<double>(angle) * kRotateDegToRad;
  // Each value is scaled by 1024 and truncated; a sine of 0.5 gives 512.
  const Turn t{x, y, w, h, cx, cy, sx, sy, TruncToInt(plat::Cos(radians) * 1024), TruncToInt(plat::Sin(radians) * 1024),
               TruncToInt(plat::Sin(inverse) * 1024)};
  const View d = ViewOf(dl), s = ViewOf(sl);
  const int bytes = g_nBpp / 8;
  // Both locks must match the display's bytes per pixel, because the walk reads and writes a
  // single pixel type T.
  if (w > 0 && h > 0 && dl.m_nBytes == bytes && sl.m_nBytes == bytes) {
    const bool keyed = key == 1;
    // 8-bit is drawn only without the device record; any other depth draws nothing.
    if (g_nBpp == 8 && !lpDTCon)
      TurnPixelsBy<uint8_t>(keyed, d, s, t);
    else if (g_nBpp == 16)
      TurnPixelsBy<uint16_t>(keyed, d, s, t);
    else if (g_nBpp == 32)
      TurnPixelsBy<uint32_t>(keyed, d, s, t);
  }
  // The destructors that run afterwards do nothing, since a second release is harmless.
  DDUnlock(sl);
  DDUnlock(dl);
  return true;
}

// ---- the device's quad ---------------------------------------------------------

uint32_t Load(const PixelBuffer& b, long long x, long long y) {
  const uint8_t* row = b.Row(static_cast<int>(y));
  // The format's byte size picks the read width; any size other than 2 or 4 reads one byte.
  switch (BytesPerPixel(b.format)) {
    case 2: return reinterpret_cast<const uint16_t*>(row)[x];
    case 4: return reinterpret_cast<const uint32_t*>(row)[x];
    default: return row[x];
  }
}

void Store(PixelBuffer& b, long long x, long long y, uint32_t v) {
  uint8_t* row = b.Row(static_cast<int>(y));
  switch (BytesPerPixel(b.format)) {
    case 2: reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v); break;
    case 4: reinterpret_cast<uint32_t*>(row)[x] = v; break;
    default: row[x] = static_cast<uint8_t>(v); break;
  }
}

// Wrap(-1, 64) gives 63. Callers pass the size of a non-empty texture as n.
long long Wrap(long long v, long long n) {
  v %= n;
  return v < 0 ? v + n : v;
}

// Stage 0 hands the texel through unchanged.
bool PlainState(const QUADSTATE& s) {
  // MODULATE by a draw colour with every RGB bit set leaves colour unchanged; likewise for alpha
  // 0xFF.
  const bool colour = s.dwColorOp == D3DTOP_SELECTARG1 ||
                      (s.dwColorOp == D3DTOP_MODULATE && (s.dwDrawColor & 0xFFFFFF) == 0xFFFFFF);
  const bool alpha = s.dwAlphaOp == D3DTOP_SELECTARG1 ||
                     (s.dwAlphaOp == D3DTOP_MODULATE && (s.dwDrawColor >> 24) == 0xFF);
  return colour && alpha;
}

// The quad's corners as the device gets them (single-precision sine and
// cosine, vertices stored as floats), then every pixel centre inside the
// parallelogram they span point-sampled from the source rectangle.
void RotatedQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, int cx, int cy, int angle, DDSURFACEDATA* src,
                 int msx, int msy, int msw, int msh) {
  PixelBuffer* d = dst->Pixels();
  PixelBuffer* tex = src->lpDT ? src->lpDT->lpTexture : nullptr;
  // A negative msw or msh reads the source backwards from msx or msy; zero draws nothing.
  if (!d || !tex || d->Empty() || tex->Empty() || w <= 0 || h <= 0 || msw == 0 || msh == 0) return;
  const double radians = angle * kRotateDegToRad;
  const float s = static_cast<float>(plat::Sin(radians)), c = static_cast<float>(plat::Cos(radians));
  auto vx = [&](int px, int py) {
    // The turn centre lands at x + cx - (w >> 1) - 0.5; with w = 10 and cx = 5, that is x - 0.5.
    return static_cast<float>(x - 0.5 + (cx - (w >> 1)) + c * (px - cx) - s * (py - cy));
  };
  auto vy = [&](int px, int py) {
    return static_cast<float>(y - 0.5 + (cy - (h >> 1)) + s * (px - cx) + c * (py - cy));
  };
  const double ox = vx(0, 0), oy = vy(0, 0);
  const double exX = vx(w, 0) - ox, exY = vy(w, 0) - oy;  // along the rectangle's width
  const double eyX = vx(0, h) - ox, eyY = vy(0, h) - oy;  // along its height
  // Zero only when the two edges are parallel, which leaves no area to fill.
  const double det = exX * eyY - exY * eyX;
  if (det == 0) return;
  double minX = ox, maxX = ox, minY = oy, maxY = oy;
  // Bounding box of all four corners, so every pixel that can be inside gets tested.
  for (const auto& [px, py] : {std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}}) {
    minX = std::min<double>(minX, vx(px, py));
    maxX = std::max<double>(maxX, vx(px, py));
    minY = std::min<double>(minY, vy(px, py));
    maxY = std::max<double>(maxY, vy(px, py));
  }
  const long long dw = std::min(dst->nWidth, d->width), dh = std::min(dst->nHeight, d->height);
  // Pixel X is tested at coordinate X against vertices that carry the -0.5 shift, which compares
  // its centre with the quad.
  const long long X0 = std::max(0LL, static_cast<long long>(std::ceil(minX)));
  const long long X1 = std::min(dw - 1, static_cast<long long>(std::floor(maxX)));
  const long long Y0 = std::max(0LL, static_cast<long long>(std::ceil(minY)));
  const long long Y1 = std::min(dh - 1, static_cast<long long>(std::floor(maxY)));
  // The device record is non-null here, because DDRotateBlt calls this only when it exists.
  const QUADSTATE state{lpDTCon->dwDrawColor, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp};
  const bool plain = PlainState(state);
  const PixelFormat sf = tex->format, df = d->format;
  // A8R8G8B8 into X8R8G8B8 keeps the same bit layout, so the raw texel is stored.
  const bool asIs = sf == df || (sf == PixelFormat::A8R8G8B8 && df == PixelFormat::X8R8G8B8);
  for (long long Y = Y0; Y <= Y1; ++Y) {
    for (long long X = X0; X <= X1; ++X) {
      const double dx = X - ox, dy = Y - oy;
      // Solves o + a ex + b ey = (X, Y) by Cramer's rule: a is the fraction along the width and b
      // along the height.
      const double a = (dx * eyY - dy * eyX) / det;
      const double b = (exX * dy - exY * dx) / det;
      // The half-open test keeps a pixel on an edge from being claimed by both of two quads that
      // share it.
      if (!(a >= 0 && a < 1 && b >= 0 && b < 1)) continue;
      // With a = 0.5, msx = 10 and msw = 20 this reads column 20, wrapped into the texture width.
      const long long tx = Wrap(static_cast<long long>(std::floor(msx + a * msw)), tex->width);
      const long long ty = Wrap(static_cast<long long>(std::floor(msy + b * msh)), tex->height);
      const uint32_t texel = Load(*tex, tx, ty);
      const uint32_t alpha = DecodePixel(sf, texel).a;
      // In the plain state, a fully transparent texel leaves the destination as it is.
      if (plain && alpha == 0) continue;
      if (plain && alpha == 255) {
        Store(*d, X, Y, asIs ? texel : EncodePixel(df, DecodePixel(sf, texel)));
        continue;
      }
      // Blending and stage operations exactly as every other textured draw.
      DDDrawTexturedQuad(dst, static_cast<int>(X), static_cast<int>(Y), 1, 1, src, static_cast<int>(tx),
                         static_cast<int>(ty), 1, 1, state);
    }
  }
}

}  // namespace

// Returns true whenever the quad route is taken, even if nothing is drawn; otherwise it returns
// the lock route's result.
bool DDRotateBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, int cx, int cy, int angle, DDSURFACEDATA* src,
                 int sx, int sy, int key) {
  DDHoldWithinReach({&x, &y, &w, &h, &cx, &cy, &sx, &sy});
  if (lpDTCon) {
    if (!dst || !src) return true;
    int msx = sx, msy = sy, msw = w, msh = h;
    // The mirrored rectangle is taken from src as passed, before DDResolveForQuad may replace dst
    // and src.
    DDMirrorRect(src, &msx, &msy, &msw, &msh);
    if (DDResolveForQuad(&dst, &src)) {
      if (!DDBeginTarget(dst)) return true;
      RotatedQuad(dst, x, y, w, h, cx, cy, angle, src, msx, msy, msw, msh);
      DDEndTarget();
      return true;
    }
  }
  // Reached when there is no device record or the pair does not resolve for a quad.
  return LockedPath(dst, x, y, w, h, cx, cy, angle, src, sx, sy, key);
}
