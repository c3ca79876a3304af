// Reads back what the player's mixer played (--audio-out): a 44-byte WAV
// header, then 735 stereo 16-bit samples for each presented frame.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace t4test {

// The loudest left-channel sample of each presented frame of a dump; index
// 0 unused.
inline std::vector<int> FramePeaks(const std::string& wav) {
  constexpr size_t kHeader = 44, kFrameBytes = 735 * 4;
  std::vector<int> peaks(1, 0);
  for (size_t at = kHeader; at + kFrameBytes <= wav.size(); at += kFrameBytes) {
    int peak = 0;
    for (size_t i = at; i < at + kFrameBytes; i += 4)
      peak = std::max(peak, std::abs(int{static_cast<int16_t>(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8)}));
    peaks.push_back(peak);
  }
  return peaks;
}

}  // namespace t4test
