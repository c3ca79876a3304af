/*
 * Pixel formats and buffer storage. Every pixel size comes from BytesPerPixel; BitsPerPixel,
 * Allocate and the fill code all rely on it returning 0 for formats without storage.
 * ColorBitsOfFormat gives the channel layout that 16-bit colour packing uses. DDPALETTE copies
 * ranges clipped to its 256 entries, and PixelBuffer owns word-aligned rows that Allocate and Free
 * replace.
 */
#include "graphics/pixel_buffer.h"

#include <atomic>
#include <new>

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Index8: return 1;
    case PixelFormat::R5G6B5:
    case PixelFormat::A1R5G5B5: return 2;
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8: return 4;
    case PixelFormat::None: break;
  }
  // Zero marks "no pixels": Allocate refuses it and FillBufferRect skips it.
  return 0;
}

int BitsPerPixel(PixelFormat format) { return BytesPerPixel(format) * 8; }

const char* PixelFormatName(PixelFormat format) {
  switch (format) {
    case PixelFormat::Index8: return "P8";
    case PixelFormat::R5G6B5: return "R5G6B5";
    case PixelFormat::A1R5G5B5: return "A1R5G5B5";
    case PixelFormat::X8R8G8B8: return "X8R8G8B8";
    case PixelFormat::A8R8G8B8: return "A8R8G8B8";
    case PixelFormat::None: break;
  }
  return "UNKNOWN";
}

COLORBITS ColorBitsOfFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::R5G6B5: return {11, 5, 0, 16, 31, 63, 31, 0};
    case PixelFormat::A1R5G5B5: return {10, 5, 0, 15, 31, 31, 31, 1};
    case PixelFormat::X8R8G8B8: return {16, 8, 0, 24, 255, 255, 255, 0};
    case PixelFormat::A8R8G8B8: return {16, 8, 0, 24, 255, 255, 255, 255};
    default: break;
  }
  // Index8 and None get a value-initialised COLORBITS.
  return {};
}

void DDPALETTE::SetEntries(int first, int count, const PALETTEENTRY* src) {
  // Indexes outside 0..255 are skipped but i still advances, so src[i] stays paired with entry
  // first+i: with first=-2, src[2] goes to entry 0.
  for (int i = 0; i < count && first + i < 256; ++i)
    if (first + i >= 0) entries[first + i] = src[i];
}

void DDPALETTE::GetEntries(int first, int count, PALETTEENTRY* dst) const {
  for (int i = 0; i < count && first + i < 256; ++i)
    if (first + i >= 0) dst[i] = entries[first + i];
}

bool PixelBuffer::Allocate(PixelFormat fmt, int w, int h) {
  int bytes = BytesPerPixel(fmt);
  if (bytes == 0 || w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return false;
  // Rows are padded to 4 bytes: width 3 at one byte per pixel gives a pitch of 4, stored as one
  // 32-bit word per row.
  int rowBytes = (w * bytes + 3) & ~3;
  // Every allocation counts its writes from a number of its own, so what was
  // noted of one buffer never passes for another that took its place.
  static std::atomic<uint64_t> allocations{0};
  // The upper 32 bits hold the allocation's serial number, so the third allocation starts its
  // count at 3<<32.
  writes = (allocations.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
  MarkWritten();
  rowWrites.rows.clear();
  try {
    // Format and sizes are set only after this succeeds; on failure Free leaves an empty buffer.
    storage.assign(static_cast<size_t>(rowBytes / 4) * h, 0u);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  format = fmt;
  width = w;
  height = h;
  pitch = rowBytes;
  lost = false;
  return true;
}

void PixelBuffer::Free() {
  MarkWritten();
  rowWrites.rows.clear();
  // Swapping with an empty vector gives back the memory itself, which clear would keep.
  std::vector<uint32_t>().swap(storage);
  format = PixelFormat::None;
  width = height = pitch = 0;
}
