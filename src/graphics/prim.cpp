#include "graphics/prim.h"

#include <algorithm>
#include <cmath>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/fill.h"

void DDSetPixel(DDSURFACEDATA* dst, int x, int y, DWORD palNum) {
  if (!dst || x < 0 || y < 0 || x >= dst->nWidth || y >= dst->nHeight) return;
  DDFillRect(dst, x, y, 1, 1, palNum);
}

namespace {
// DirectDraw drops points off the surface; Direct3D hands every point to the
// fill, which cuts them at the surface edge as well.
void PlotCirclePoint(DDSURFACEDATA* dst, int x, int y, DWORD palNum) {
  if (lpDTCon)
    DDFillRect(dst, x, y, 1, 1, palNum);
  else
    DDSetPixel(dst, x, y, palNum);
}
}  // namespace

namespace {

// floor(sqrt(n)) exactly for 0 <= n < 2^62.
long long FloorSqrt(long long n) {
  long long s = static_cast<long long>(std::sqrt(static_cast<double>(n)));
  while (s > 0 && s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

}  // namespace

void DDCircle(DDSURFACEDATA* dst, int cx, int cy, int r, DWORD palNum) {
  if (!dst || r < 1) return;
  DDHoldWithinReach({&cx, &cy, &r});
  // The midpoint walk over the first octant, x from 0 while y >= x, plots
  // the eight points (cx +- x, cy +- y) and (cx +- y, cy +- x). A step can
  // only draw when cx +- x lies across the surface or cy +- x down it, so
  // the walk skips the steps between those ranges: a radius from a damaged
  // file may be hundreds of millions. Where it lands after a skip follows
  // from the walk's own rule: at step x, y is the integer with
  // (2y - 1)^2 < 4r^2 - 1 - 4x^2 <= (2y + 1)^2, and the decision
  // d = 2(x + 1)^2 + y^2 + (y - 1)^2 - 2r^2.
  const long long R = r, X = cx, Y = cy, W = dst->nWidth, H = dst->nHeight;
  const long long ranges[4][2] = {{-X, W - 1 - X}, {X - (W - 1), X}, {-Y, H - 1 - Y}, {Y - (H - 1), Y}};
  auto drawsAt = [&](long long x) {
    for (const auto& g : ranges)
      if (x >= g[0] && x <= g[1]) return true;
    return false;
  };
  auto nextFrom = [&](long long x) {  // the first step past x that may draw, or -1
    long long next = -1;
    for (const auto& g : ranges)
      if (g[1] > x && (next < 0 || std::max(g[0], x + 1) < next)) next = std::max(g[0], x + 1);
    return next;
  };
  long long x = 0, y = R, d = 3 - 2 * R;
  while (y >= x) {
    if (!drawsAt(x)) {
      x = nextFrom(x);
      if (x < 0) return;
      const long long t = 4 * R * R - 1 - 4 * x * x;
      if (t <= 0) return;
      long long k = FloorSqrt(t);  // the odd k = 2y + 1 with (k - 2)^2 < t <= k^2
      if (k * k < t) ++k;
      if (k % 2 == 0) ++k;
      y = (k - 1) / 2;
      d = 2 * (x + 1) * (x + 1) + y * y + (y - 1) * (y - 1) - 2 * R * R;
      continue;
    }
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    PlotCirclePoint(dst, cx + px, cy + py, palNum);
    PlotCirclePoint(dst, cx - px, cy + py, palNum);
    PlotCirclePoint(dst, cx + px, cy - py, palNum);
    PlotCirclePoint(dst, cx - px, cy - py, palNum);
    PlotCirclePoint(dst, cx + py, cy + px, palNum);
    PlotCirclePoint(dst, cx - py, cy + px, palNum);
    PlotCirclePoint(dst, cx + py, cy - px, palNum);
    PlotCirclePoint(dst, cx - py, cy - px, palNum);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

void DDFrameRect(DDSURFACEDATA* dst, int x, int y, int w, int h, int t, DWORD palNum) {
  DDHoldWithinReach({&x, &y, &w, &h, &t});
  DDBeginRectBatch();
  DDFillRect(dst, x, y, w, t, palNum);
  DDFillRect(dst, x, y + h - t, w, t, palNum);
  DDFillRect(dst, x, y, t, h, palNum);
  DDFillRect(dst, x + w - t, y, t, h, palNum);
  DDEndRectBatch();
}

void DDBltWithFrame(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int t, DWORD palNum) {
  DDHoldWithinReach({&x, &y, &w, &h, &t});
  DDBlt(dst, x, y, w, h, src, 0, 0, 0);
  DDFrameRect(dst, x - t, y - t, w + 2 * t, h + 2 * t, t, palNum);
}
