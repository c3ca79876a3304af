// The pixel buffers every surface is made of: one block of pixels in the
// surface's native format, rows of `pitch` bytes. Nothing here converts a
// pixel on its own; the drawing code works on the raw bits of each format.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using BOOL = int;
using D3DCOLOR = uint32_t;

struct RECT {
  int left, top, right, bottom;
};

// The formats a surface can have. The numbers are those the display and
// texture formats are known by in the logs and reports.
enum class PixelFormat : uint32_t {
  None = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  A1R5G5B5 = 25,
  Index8 = 41,
};

int BytesPerPixel(PixelFormat format);
// 8, 16 or 32; 0 for None.
int BitsPerPixel(PixelFormat format);
const char* PixelFormatName(PixelFormat format);

// Shifts then masks (the field's maximum after shifting down) of red, green,
// blue and alpha.
struct COLORBITS {
  int nShiftR, nShiftG, nShiftB, nShiftA;
  int nMaskR, nMaskG, nMaskB, nMaskA;
};
// The packing of a 16- or 32-bit format; all zero for 8 bits and None.
COLORBITS ColorBitsOfFormat(PixelFormat format);

// One palette entry: red, green, blue, flags.
struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
enum : BYTE { PC_RESERVED = 0x01, PC_EXPLICIT = 0x02 };

// A hardware palette: the table an 8-bit screen is shown through.
struct DDPALETTE {
  PALETTEENTRY entries[256] = {};
  void SetEntries(int first, int count, const PALETTEENTRY* src);
  void GetEntries(int first, int count, PALETTEENTRY* dst) const;
};

// What is known of which rows of a buffer hold only opaque texels, learnt
// row by row as they are asked about and kept while the buffer's pixels stay
// as they were (see PixelBuffer::writes).
struct OpaqueRows {
  enum : uint8_t { kUnknown = 0, kOpaque = 1, kTransparent = 2 };
  uint64_t writes = ~uint64_t{0};  // the write count the rows were learnt at
  bool directDraw = false;         // opaque = not the colour key, else by alpha
  DWORD colorKey = 0;
  std::vector<uint8_t> rows;
};

// Which rows of a buffer were written since the log was started: a flag
// per row, set by the non-const PixelBuffer::Row; any other write marks
// every row. A copied buffer starts with every row written, since the log
// speaks of its own pixels' past.
struct RowWriteLog {
  std::vector<uint8_t> rows;  // empty: not started
  bool all = true;
  RowWriteLog() = default;
  RowWriteLog(const RowWriteLog&) {}
  RowWriteLog& operator=(const RowWriteLog&) {
    rows.clear();
    all = true;
    return *this;
  }
};

struct PixelBuffer {
  PixelFormat format = PixelFormat::None;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes per row, a multiple of 4
  std::vector<uint32_t> storage;  // 32-bit words keep every row aligned
  // DirectDraw side: where the surface lives, whether its contents were
  // lost (only under the loss test hook), its source colour key.
  bool videoMemory = false;
  bool lost = false;
  bool hasColorKey = false;
  DWORD colorKey = 0;
  // Part of a flip chain: owned by the chain, not by a surface record.
  bool attached = false;
  // The palette an 8-bit primary is shown through.
  DDPALETTE* palette = nullptr;

  // Counts the accesses that may change pixels: the non-const Bits and Row,
  // Allocate (which starts a count no other allocation uses), Free, Clear and
  // MarkWritten. What is learnt of the pixels
  // holds while the count stays, so code that writes pixels by other means
  // (a pointer kept from an earlier access, a swap of `storage`) calls
  // MarkWritten after it.
  uint64_t writes = 0;
  // Learnt on the drawing thread by KnownRowOpacity (graphics/blit).
  mutable OpaqueRows opaqueRows;
  RowWriteLog rowWrites;

  // Allocates width x height pixels, all bits zero. False for a bad size.
  bool Allocate(PixelFormat fmt, int w, int h);
  void Free();
  bool Empty() const { return storage.empty(); }
  uint8_t* Bits() {
    MarkWritten();
    return reinterpret_cast<uint8_t*>(storage.data());
  }
  const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(storage.data()); }
  uint8_t* Row(int y) {
    ++writes;
    if (static_cast<size_t>(y) < rowWrites.rows.size())
      rowWrites.rows[static_cast<size_t>(y)] = 1;
    else
      rowWrites.all = true;
    return reinterpret_cast<uint8_t*>(storage.data()) + static_cast<size_t>(y) * pitch;
  }
  const uint8_t* Row(int y) const { return Bits() + static_cast<size_t>(y) * pitch; }
  void Clear() {
    MarkWritten();
    std::fill(storage.begin(), storage.end(), 0u);
  }
  void MarkWritten() {
    ++writes;
    rowWrites.all = true;
  }
  // For a draw refused because the buffer is lost: true when it is. What
  // its rows hold is then unknown, as if every row had been written.
  bool RefuseIfLost() {
    if (lost) MarkWritten();
    return lost;
  }
  // Starts the row write log afresh: no row written from here on.
  void StartRowWriteLog() {
    rowWrites.rows.assign(static_cast<size_t>(std::max(height, 0)), 0);
    rowWrites.all = false;
  }
  // Whether row y may have been written since the log was started (always
  // true when it was not).
  bool RowWritten(int y) const {
    return rowWrites.all || static_cast<size_t>(y) >= rowWrites.rows.size() || rowWrites.rows[static_cast<size_t>(y)];
  }
};

// Largest side a buffer may have; larger requests fail instead of
// allocating without bound.
constexpr int kMaxSurfaceSide = 16384;
