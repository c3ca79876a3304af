// Conversions of doubles with the results the game's arithmetic had on x86.
#pragma once
#include <climits>
#include <cmath>

namespace plat {
// Truncation toward zero; NaN and values out of the int range give INT_MIN,
// as the x86 conversion instruction does.
inline int TruncToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
  return static_cast<int>(v);
}

// Pixel offsets made from values read from files (cells, frames, indexes)
// are counted wide and held within this distance of 0, so drawing can add a
// picture's size to them and stay exact; no picture comes near it.
inline constexpr int kFarOffPicture = 1 << 28;
inline int PixelOffsetWithinReach(long long v) {
  return v < -kFarOffPicture ? -kFarOffPicture : v > kFarOffPicture ? kFarOffPicture : static_cast<int>(v);
}
// A sum counted wide, held to the int range.
inline int ClampToInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v); }
}  // namespace plat
