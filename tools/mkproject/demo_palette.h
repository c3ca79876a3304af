// The demo's pictures on one palette made for them. Every picture is drawn
// in 24-bit colour (demo_sheet.h) and collected here; the palette then takes
// each colour the pictures use, and every picture is written as an 8-bit
// bitmap on it, with the palette bitmap and the 24 colour sets' blend
// tables. So 8-bit DirectDraw, which shows a bitmap's indices through the
// palette bitmap, and the other modes, which read each bitmap's own colours,
// show the same colours.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "demo_sheet.h"

namespace demo {

// Palette entries the player draws with by number: 0 the transparent colour,
// 16 the fill of the world-map menu and of the screen between scenes, 240
// the frame of every window (and the lines between save slots), 241 every
// text of the three fonts. Text touches the frame and the lines in places,
// so they too are dark enough for white text to read against them.
inline constexpr int kFillEntry = 16, kFrameEntry = 240, kTextEntry = 241;
inline constexpr uint32_t kFillColor = 0x141E46, kFrameColor = 0x5868B8, kTextColor = 0xFFFFFF;

class PictureSet {
 public:
  // `stored` is the file's name as the project stores it (CP932, backslashes).
  void Add(const std::string& stored, Sheet sheet);

  // Makes the palette: the fixed entries, then every other colour of the
  // pictures in the free entries, the rest filled with an even spread of
  // colours for the blend tables' mixes. False (with the reason in
  // `error`) when the pictures use more colours than the palette holds, or
  // the text colour, which is the fonts' alone.
  bool Build(std::string* error);
  const std::vector<uint32_t>& Palette() const { return m_palette; }

  // Writes every picture, bmp\plt\Palette.bmp and bmp\hbt\hbt00.dat ...
  // hbt23.dat into the current directory (the project folder).
  bool Write() const;

 private:
  std::vector<std::pair<std::string, Sheet>> m_pictures;
  std::vector<uint32_t> m_palette;
  std::map<uint32_t, uint8_t> m_index;
};

}  // namespace demo
