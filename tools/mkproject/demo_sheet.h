// A picture of the demo while it is drawn: 24-bit colours (0x00RRGGBB) with
// black as the transparent colour of the player's sheets, and the few
// drawing operations the demo's art is made of. Texts come from our own
// fonts, monochrome, so a picture holds only the colours it was drawn with
// and fits on one 256-colour palette with the others (demo_palette.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace demo {

inline constexpr uint32_t kKey = 0x000000;

class Sheet {
 public:
  Sheet(int width, int height, uint32_t fill = kKey);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_width + x)]; }
  const std::vector<uint32_t>& Pixels() const { return m_pixels; }

  // Everything outside the sheet is left out.
  void Put(int x, int y, uint32_t c);
  void Rect(int x, int y, int w, int h, uint32_t c);
  // A one-pixel outline of the rectangle.
  void Frame(int x, int y, int w, int h, uint32_t c);
  // A filled disc of radius r around (cx, cy) with a one-pixel rim.
  void Disc(int cx, int cy, int r, uint32_t fill, uint32_t rim);
  void Ellipse(int cx, int cy, int rx, int ry, uint32_t c);
  // A triangle pointing right, its tip at (x + w - 1, y + h / 2), outlined.
  void Arrow(int x, int y, int w, int h, uint32_t fill, uint32_t ink);
  // Rows y0 .. y1 - 1 from colour `top` to `bottom` in `bands` flat bands,
  // so a gradient costs the palette `bands` colours.
  void Gradient(int y0, int y1, uint32_t top, uint32_t bottom, int bands);
  // Text in our Gothic, `size` pixels high, filled and outlined `outline`
  // pixels wide (0: no outline).
  void Text(std::string_view cp932, int size, int x, int y, uint32_t fill, uint32_t outline, int outlineWidth = 2);
  static int TextWidth(std::string_view cp932, int size);
  // Copies a w x h part of `src` at (sx, sy) to (dx, dy), leaving out its
  // transparent pixels; mirrored left to right when asked.
  void Blit(const Sheet& src, int sx, int sy, int w, int h, int dx, int dy, bool mirror = false);

  // The colour num / den of the way from a to b.
  static uint32_t Mix(uint32_t a, uint32_t b, int num, int den);

 private:
  int m_width, m_height;
  std::vector<uint32_t> m_pixels;
};

}  // namespace demo
