/*
 * Sheet's drawing operations write into a row-major vector of 0x00RRGGBB pixels. Every shape clips
 * to the sheet, either through Put's bounds test or through Rect's clamped loops, so callers may
 * draw partly off the edges. Text renders a monochrome font mask and paints an outline pass before
 * the fill pass. Gradient splits rows into flat bands coloured through Mix, and Blit skips source
 * pixels equal to kKey.
 */
#include "demo_sheet.h"

#include <algorithm>
#include <cstdlib>

#include "platform/fonts.h"

namespace demo {

namespace {

plat::Font GothicOf(int size) { return plat::Font(plat::FontDesc{"ＭＳ ゴシック", -size, 0, plat::kDefaultPitch}); }

}  // namespace

Sheet::Sheet(int width, int height, uint32_t fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void Sheet::Put(int x, int y, uint32_t c) {
  if (x >= 0 && y >= 0 && x < m_width && y < m_height) m_pixels[static_cast<size_t>(y * m_width + x)] = c;
}

void Sheet::Rect(int x, int y, int w, int h, uint32_t c) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, m_height); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, m_width); ++xx) m_pixels[static_cast<size_t>(yy * m_width + xx)] = c;
}

void Sheet::Frame(int x, int y, int w, int h, uint32_t c) {
  Rect(x, y, w, 1, c);
  Rect(x, y + h - 1, w, 1, c);
  Rect(x, y, 1, h, c);
  Rect(x + w - 1, y, 1, h, c);
}

void Sheet::Disc(int cx, int cy, int r, uint32_t fill, uint32_t rim) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const int d = x * x + y * y;
      // Points farther than r - 1 from the centre take the rim colour; for r = 3, (1, 2) gives d =
      // 5, which is at most 9 but above 4, so it is rim, while the centre (d = 0) is fill.
      if (d <= r * r) Put(cx + x, cy + y, d > (r - 1) * (r - 1) ? rim : fill);
    }
}

void Sheet::Ellipse(int cx, int cy, int rx, int ry, uint32_t c) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (int64_t{x} * x * ry * ry + int64_t{y} * y * rx * rx <= int64_t{rx} * rx * ry * ry) Put(cx + x, cy + y, c);
}

void Sheet::Arrow(int x, int y, int w, int h, uint32_t fill, uint32_t ink) {
  for (int yy = 0; yy < h; ++yy) {
    const int half = std::abs(2 * yy - (h - 1));  // 0 in the middle row
    // For w = 10 and h = 5, the middle row yy = 2 has half = 0 and a full length of 10 (the tip),
    // while row 0 has half = 4 and a length of 10 - 8 = 2.
    const int len = w - (w * half) / h;
    for (int xx = 0; xx < len; ++xx)
      Put(x + xx, y + yy, (xx == 0 || xx == len - 1 || yy == 0 || yy == h - 1) ? ink : fill);
  }
}

void Sheet::Gradient(int y0, int y1, uint32_t top, uint32_t bottom, int bands) {
  const int rows = std::max(y1 - y0, 1);
  for (int y = y0; y < y1; ++y) {
    // Band runs from 0 to bands - 1, and Mix divides by bands - 1 so the last band is exactly
    // `bottom`; the max keeps one band from dividing by zero.
    const int band = (y - y0) * bands / rows;
    Rect(0, y, m_width, 1, Mix(top, bottom, band, std::max(bands - 1, 1)));
  }
}

void Sheet::Text(std::string_view cp932, int size, int x, int y, uint32_t fill, uint32_t outline, int outlineWidth) {
  const plat::TextMask m = GothicOf(size).Render(cp932);
  // A zero outline width starts at pass 1, which only fills. Otherwise pass 0 stamps a (2w +
  // 1)-square of outline around every ink pixel, and pass 1 paints the fill over it.
  for (int pass = outlineWidth > 0 ? 0 : 1; pass < 2; ++pass)
    for (int yy = 0; yy < m.height; ++yy)
      for (int xx = 0; xx < m.width; ++xx) {
        if (m.At(xx, yy) != plat::kGlyphInk) continue;
        if (pass == 1) {
          Put(x + xx, y + yy, fill);
          continue;
        }
        for (int dy = -outlineWidth; dy <= outlineWidth; ++dy)
          for (int dx = -outlineWidth; dx <= outlineWidth; ++dx) Put(x + xx + dx, y + yy + dy, outline);
      }
}

int Sheet::TextWidth(std::string_view cp932, int size) { return GothicOf(size).Measure(cp932).cx; }

void Sheet::Blit(const Sheet& src, int sx, int sy, int w, int h, int dx, int dy, bool mirror) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int fx = sx + (mirror ? w - 1 - x : x), fy = sy + y;
      if (fx < 0 || fy < 0 || fx >= src.m_width || fy >= src.m_height) continue;
      const uint32_t c = src.At(fx, fy);
      if (c != kKey) Put(dx + x, dy + y, c);
    }
}

uint32_t Sheet::Mix(uint32_t a, uint32_t b, int num, int den) {
  auto ch = [&](int shift) {
    const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
    // Each channel is interpolated in integers and truncated; for a channel going from 0 to 255
    // with num 1 and den 2, the result is 127. The top byte is always zero.
    return static_cast<uint32_t>(ca + (cb - ca) * num / den) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

}  // namespace demo
