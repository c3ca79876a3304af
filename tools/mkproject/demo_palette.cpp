#include "demo_palette.h"

#include <set>

#include "platform/files.h"
#include "writers/bmp_bytes.h"
#include "writers/sheet_writer.h"

namespace demo {

namespace {

bool IsFixed(int entry) { return entry == 0 || entry == kFillEntry || entry == kFrameEntry || entry == kTextEntry; }

bool WriteBytes(const std::string& stored, const std::vector<uint8_t>& bytes) {
  return plat::WriteFileAtomic(stored, bytes.data(), bytes.size());
}

}  // namespace

void PictureSet::Add(const std::string& stored, Sheet sheet) { m_pictures.emplace_back(stored, std::move(sheet)); }

bool PictureSet::Build(std::string* error) {
  m_palette.assign(256, 0);
  m_palette[kFillEntry] = kFillColor;
  m_palette[kFrameEntry] = kFrameColor;
  m_palette[kTextEntry] = kTextColor;
  m_index.clear();
  for (int e = 0; e < 256; ++e)
    if (IsFixed(e)) m_index.emplace(m_palette[static_cast<size_t>(e)], static_cast<uint8_t>(e));
  std::set<uint32_t> used;
  for (const auto& [name, sheet] : m_pictures) used.insert(sheet.Pixels().begin(), sheet.Pixels().end());
  // The fonts' colour is theirs alone: on a screenshot, the pixels of that
  // colour are the texts the player drew.
  if (used.count(kTextColor)) {
    if (error) *error = "a picture uses the text colour";
    return false;
  }
  int next = 1;
  for (uint32_t c : used) {
    if (m_index.count(c)) continue;
    while (next < 256 && IsFixed(next)) ++next;
    if (next >= 256) {
      if (error) *error = "the pictures use " + std::to_string(used.size()) + " colours, more than the palette holds";
      return false;
    }
    m_palette[static_cast<size_t>(next)] = c;
    m_index.emplace(c, static_cast<uint8_t>(next++));
  }
  // The free entries give the 8-bit blends (translucent charas, the screen
  // tint) colours to land near: steps of a colour cube, never black, which
  // the 24-bit modes would take for transparent.
  static const uint32_t kSteps[] = {0x33, 0x80, 0xCC};
  int k = 0;
  for (; next < 256; ++next) {
    if (IsFixed(next)) continue;
    const uint32_t r = kSteps[k % 3], g = kSteps[k / 3 % 3], b = kSteps[k / 9 % 3];
    m_palette[static_cast<size_t>(next)] = r << 16 | g << 8 | b;
    ++k;
  }
  return true;
}

bool PictureSet::Write() const {
  for (const auto& [name, sheet] : m_pictures) {
    bmptest::Spec spec;
    spec.width = sheet.Width();
    spec.height = sheet.Height();
    spec.bitCount = 8;
    spec.palette = m_palette;
    spec.rows.assign(static_cast<size_t>(sheet.Height()), std::vector<uint32_t>(static_cast<size_t>(sheet.Width())));
    for (int y = 0; y < sheet.Height(); ++y)
      for (int x = 0; x < sheet.Width(); ++x)
        spec.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = m_index.at(sheet.At(x, y));
    if (!WriteBytes(name, bmptest::Build(spec))) return false;
  }
  return WriteBytes("bmp\\plt\\Palette.bmp", PaletteBitmap(m_palette)) && WriteBlendTables(".", 0, 23, m_palette);
}

}  // namespace demo
