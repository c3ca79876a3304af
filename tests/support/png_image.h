// Reads the player's screenshots back: a PNG file as 0x00RRGGBB pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace t4test {

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row after row, 0x00RRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// False when the file cannot be read as a PNG.
bool ReadPng(const std::string& path, PngImage* image);

}  // namespace t4test
