/*
 * Turns BMP file bytes into a BitmapImage: width, height, colour table, palette indices for 8 bits
 * or fewer, and one 0xRRGGBB value per pixel stored top row first. Reader does little-endian
 * reads, and its Has check guards each range before any read. ParseBitmap checks the 12-byte core
 * header or the 40- to 124-byte info headers, size limits, bit depth and compression, then reads
 * the colour table. Run-length data goes to DecodeRle; other data is read row by row at a
 * 4-byte-aligned stride. Every failure goes through Fail, which writes a message with a byte
 * offset, and ReadBitmapFile writes that message to the report.
 */
#include "graphics/bitmap_file.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "platform/files.h"
#include "services/log.h"

namespace {

// These are the compression codes as stored in the info header.
enum : uint32_t { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3 };

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Written as n <= size - offset after offset <= size, so an offset plus a huge n cannot wrap
  // around and pass.
  bool Has(size_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }
  // No bounds check happens here, so each read must follow a Has covering it.
  uint16_t U16(size_t o) const { return static_cast<uint16_t>(data_[o] | data_[o + 1] << 8); }
  uint32_t U32(size_t o) const {
    return static_cast<uint32_t>(data_[o]) | static_cast<uint32_t>(data_[o + 1]) << 8 |
           static_cast<uint32_t>(data_[o + 2]) << 16 | static_cast<uint32_t>(data_[o + 3]) << 24;
  }
  const uint8_t* At(size_t o) const { return data_ + o; }
  size_t Size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Always returns false so callers can return it directly. A null error pointer just drops the
// message.
bool Fail(std::string* error, const char* what, size_t offset) {
  if (error) *error = Format("%s at offset %zu", what, offset);
  return false;
}

struct Field {
  int shift = 0;
  uint32_t max = 0;  // mask >> shift
};

// The shift is the number of trailing zero bits, and max is the mask moved down. For example,
// 0x03E0 gives shift 5 and max 31; a zero mask gives max 0.
Field MakeField(uint32_t mask) {
  Field f;
  if (!mask) return f;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++f.shift;
  }
  f.max = mask;
  return f;
}

// A masked channel scaled to 0..255, so that a full field is 255 (counted
// wide: a field may be up to 32 bits).
uint8_t Expand(uint32_t pixel, const Field& f) {
  if (!f.max) return 0;
  uint64_t v = (pixel >> f.shift) & f.max;
  // For example, 16 in a 5-bit field becomes 16 * 255 / 31 = 131, and 31 becomes 255. 64 bits are
  // needed because max can reach 2^32 - 1.
  return static_cast<uint8_t>(v * 255 / f.max);
}

uint32_t PaletteColour(const BitmapImage& image, uint8_t i) {
  // An index past the table shows black, as GDI draws it.
  if (i >= image.palette.size()) return 0;
  const BITMAPCOLOR& c = image.palette[i];
  return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// Run-length data (8 or 4 bits): runs, end of line, end of picture, deltas
// and literal runs padded to 16 bits. Rows are stored bottom-up; pixels no
// code reaches keep index 0, and pixels past a row's end are dropped.
bool DecodeRle(const uint8_t* p, size_t n, size_t base, bool four, BitmapImage* out, std::string* error) {
  const int w = out->width, h = out->height;
  // The buffer is zeroed first, so pixels no code reaches keep index 0.
  out->indices.assign(static_cast<size_t>(w) * h, 0);
  int x = 0, row = 0;  // row 0 is the bottom row
  size_t i = 0;
  // Codes past a row's end are dropped, however many a long file holds: x
  // stops one past the row, so it never runs past int.
  auto put = [&](uint8_t v) {
    // Row 0 is the bottom, so it is stored at h - 1 - row.
    if (x < w && row < h) out->indices[static_cast<size_t>(h - 1 - row) * w + x] = v;
    // x stops at w + 1, and later writes on that row are dropped.
    if (x <= w) ++x;
  };
  auto fail = [&](const char* what) { return Fail(error, what, base + i); };
  bool done = false;
  while (!done) {
    // Every code is two bytes; a file that ends inside one is refused.
    if (i + 2 > n) return fail("run-length data is short");
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      // In 4-bit data the two nibbles alternate, high first. For example, a count of 3 with value
      // 0xAB writes A, B, A.
      for (int k = 0; k < count && x <= w; ++k)
        put(four ? static_cast<uint8_t>(k % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of picture
        done = true;
        break;
      case 2:  // delta
        if (i + 2 > n) return fail("run-length delta is short");
        // A delta's x is capped at w + 1, as put does. Its row may pass the top, which ends
        // decoding below.
        x = std::min(x + p[i], w + 1);
        row += p[i + 1];
        i += 2;
        break;
      default: {  // literal pixels
        // A literal run of `value` pixels takes `value` bytes, or half as many rounded up for 4
        // bits, padded to an even count. For example, five 4-bit pixels take 3 bytes padded to 4.
        const size_t bytes = four ? (value + 1u) / 2 : value;
        const size_t padded = (bytes + 1) & ~size_t{1};
        if (i + padded > n) return fail("run-length literal run is short");
        for (int k = 0; k < value && x <= w; ++k)
          put(four ? static_cast<uint8_t>(k % 2 ? p[i + k / 2] & 15 : p[i + k / 2] >> 4) : p[i + k]);
        i += padded;
        break;
      }
    }
    // Decoding also ends once the rows pass the top, even without an end-of-picture code.
    if (row >= h) done = true;
  }
  out->pixels.resize(out->indices.size());
  // Colours are filled after decoding. An index past the table gives black through PaletteColour.
  for (size_t k = 0; k < out->indices.size(); ++k) out->pixels[k] = PaletteColour(*out, out->indices[k]);
  return true;
}

}  // namespace

bool ParseBitmap(const uint8_t* data, size_t size, BitmapImage* image, std::string* error) {
  Reader r(data, size);
  if (!r.Has(0, 14)) return Fail(error, "file header is short", size);
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a bitmap (no \"BM\")", 0);
  // offBits is where the pixel data starts, counted from the file's first byte.
  const uint32_t offBits = r.U32(10);
  if (!r.Has(14, 4)) return Fail(error, "info header is short", size);
  const uint32_t headerSize = r.U32(14);
  int64_t width, height;
  int bitCount;
  uint32_t compression = kRGB, clrUsed = 0;
  size_t paletteEntrySize = 4;
  uint32_t masks[3] = {0, 0, 0};
  bool haveMasks = false;
  // In the core header the width is unsigned 16-bit and the height signed 16-bit.
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte colours
    if (!r.Has(14, 12)) return Fail(error, "info header is short", size);
    width = r.U16(18);
    height = static_cast<int16_t>(r.U16(20));
    if (r.U16(22) != 1) return Fail(error, "planes is not 1", 22);
    bitCount = r.U16(24);
    paletteEntrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
             headerSize == 124) {
    // The whole declared header must be present before any field in it is read.
    if (!r.Has(14, headerSize)) return Fail(error, "info header is short", size);
    width = static_cast<int32_t>(r.U32(18));
    height = static_cast<int32_t>(r.U32(22));
    if (r.U16(26) != 1) return Fail(error, "planes is not 1", 26);
    bitCount = r.U16(28);
    compression = r.U32(30);
    clrUsed = r.U32(46);
    // In V2 and later headers the masks sit at bytes 54..65, right after the 40-byte fields.
    if (headerSize >= 52) {  // V2 and later carry the masks inside the header
      masks[0] = r.U32(54);
      masks[1] = r.U32(58);
      masks[2] = r.U32(62);
      haveMasks = true;
    }
  } else {
    return Fail(error, "unknown info header size", 14);
  }
  const bool topDown = height < 0;
  // Height is 64-bit, so negating the most negative 32-bit height cannot overflow before the size
  // checks.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
    return Fail(error, "bad width or height", 18);
  if (width * height > kMaxBitmapPixels) return Fail(error, "too many pixels", 18);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return Fail(error, "unsupported bits per pixel", headerSize == 12 ? 24 : 28);
  const bool rle = compression == kRLE8 || compression == kRLE4;
  // Run-length data needs 8 bits for RLE8 or 4 bits for RLE4, and bottom-up rows.
  if (rle && (bitCount != (compression == kRLE8 ? 8 : 4) || topDown))
    return Fail(error, "run-length compression does not fit the bits per pixel", 30);
  if (rle) {
    // Decoded below.
  } else if (compression == kBitFields) {
    if (bitCount != 16 && bitCount != 32) return Fail(error, "bit fields need 16 or 32 bits", 30);
    if (!haveMasks) {
      // With a 40-byte header, the three masks follow it in 12 extra bytes.
      size_t at = 14 + headerSize;
      if (!r.Has(at, 12)) return Fail(error, "bit-field masks are short", size);
      masks[0] = r.U32(at);
      masks[1] = r.U32(at + 4);
      masks[2] = r.U32(at + 8);
    }
  } else if (compression != kRGB) {
    return Fail(error, "unsupported compression", 30);
  } else if (bitCount == 16) {
    // Plain 16-bit data uses 5 bits per channel.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }

  BitmapImage out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.bitCount = bitCount;

  // Colour table: after the header (and the masks when they follow it).
  if (bitCount <= 8) {
    const size_t maxEntries = size_t{1} << bitCount;
    // A count of 0, or one past 2^bitCount, means a full table. For example, 8 bits with clrUsed
    // 16 read 16 entries.
    size_t count = clrUsed == 0 || clrUsed > maxEntries ? maxEntries : clrUsed;
    // The table starts after the header, skipping the 12 mask bytes when they follow it.
    size_t at = 14 + headerSize + (compression == kBitFields && !haveMasks ? 12 : 0);
    if (!r.Has(at, count * paletteEntrySize)) return Fail(error, "colour table is short", size);
    out.palette.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = r.At(at + i * paletteEntrySize);
      out.palette[i] = BITMAPCOLOR{p[0], p[1], p[2], 0};
    }
  }

  if (rle) {
    // Pixel data must start after the headers and inside the file.
    if (offBits < 14 + headerSize || offBits > size) return Fail(error, "pixel data is short", size);
    std::string rleError;
    if (!DecodeRle(data + offBits, size - offBits, offBits, compression == kRLE4, &out, &rleError)) {
      if (error) *error = rleError;
      return false;
    }
    *image = std::move(out);
    return true;
  }

  // Each row is padded to 4 bytes. For example, width 10 at 4 bits is 40 bits, which gives 8
  // bytes, and width 3 at 24 bits gives 12 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
  const uint64_t bytes = stride * static_cast<uint64_t>(height);
  // offBits is checked against size first, so size - offBits cannot wrap around.
  if (offBits < 14 + headerSize || offBits > size || bytes > size - offBits)
    return Fail(error, "pixel data is short", offBits > size ? size : offBits);

  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  out.pixels.resize(w * h);
  if (bitCount <= 8) out.indices.resize(w * h);
  const Field fr = MakeField(masks[0]), fg = MakeField(masks[1]), fb = MakeField(masks[2]);
  for (size_t row = 0; row < h; ++row) {
    const uint8_t* src = r.At(offBits + static_cast<size_t>(stride) * row);
    // Bottom-up files fill the output from the last row, so the output is always top row first.
    const size_t y = topDown ? row : h - 1 - row;
    uint32_t* dst = &out.pixels[y * w];
    if (bitCount <= 8) {
      uint8_t* idx = &out.indices[y * w];
      const int perByte = 8 / bitCount;
      const unsigned mask = (1u << bitCount) - 1;
      for (size_t x = 0; x < w; ++x) {
        // The leftmost pixel sits in the high bits. For example, at 4 bits an even x shifts by 4
        // and an odd x by 0; at 1 bit, x % 8 == 0 shifts by 7.
        const unsigned shift = static_cast<unsigned>(8 - bitCount * (1 + static_cast<int>(x % perByte)));
        const uint8_t i = static_cast<uint8_t>((src[x / perByte] >> shift) & mask);
        idx[x] = i;
        // An index past the table shows black, as GDI draws it.
        if (i < out.palette.size()) {
          const BITMAPCOLOR& c = out.palette[i];
          dst[x] = static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
        } else {
          dst[x] = 0;
        }
      }
    } else if (bitCount == 24 && compression == kRGB) {
      // 24-bit pixels are stored as blue, green, red.
      for (size_t x = 0; x < w; ++x)
        dst[x] = static_cast<uint32_t>(src[x * 3 + 2]) << 16 | static_cast<uint32_t>(src[x * 3 + 1]) << 8 |
                 src[x * 3];
    } else if (bitCount == 32 && compression == kRGB) {
      // The fourth byte of a plain 32-bit pixel is ignored.
      for (size_t x = 0; x < w; ++x)
        dst[x] = static_cast<uint32_t>(src[x * 4 + 2]) << 16 | static_cast<uint32_t>(src[x * 4 + 1]) << 8 |
                 src[x * 4];
    } else {  // 16 bits, or 32 with masks
      for (size_t x = 0; x < w; ++x) {
        // Both sizes are read little-endian, and each channel is then scaled through its mask
        // field.
        uint32_t p = bitCount == 16 ? static_cast<uint32_t>(src[x * 2] | src[x * 2 + 1] << 8)
                                    : static_cast<uint32_t>(src[x * 4]) | static_cast<uint32_t>(src[x * 4 + 1]) << 8 |
                                          static_cast<uint32_t>(src[x * 4 + 2]) << 16 |
                                          static_cast<uint32_t>(src[x * 4 + 3]) << 24;
        dst[x] = static_cast<uint32_t>(Expand(p, fr)) << 16 | static_cast<uint32_t>(Expand(p, fg)) << 8 |
                 Expand(p, fb);
      }
    }
  }
  *image = std::move(out);
  return true;
}

bool ReadBitmapFile(std::string_view storedPath, BitmapImage* image) {
  std::string name(storedPath);
  // Database entries and built-in surfaces without a picture have no file
  // name: there is nothing to read and nothing worth a report line.
  if (name.empty()) return false;
  std::vector<uint8_t> bytes;
  // A file that cannot be read is reported by name.
  if (!plat::ReadWholeFile(storedPath, bytes)) {
    WriteReport("Bitmap %s : cannot be read", name.c_str());
    return false;
  }
  std::string error;
  // A parse failure is reported with the message and offset from Fail.
  if (!ParseBitmap(bytes.data(), bytes.size(), image, &error)) {
    WriteReport("Bitmap %s : %s", name.c_str(), error.c_str());
    return false;
  }
  return true;
}
