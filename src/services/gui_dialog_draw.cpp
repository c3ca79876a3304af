// Drawing of an open dialog over the frozen frame.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/fonts.h"
#include "platform/video.h"
#include "services/gui_dialog.h"
#include "services/gui_list.h"
#include "services/gui_window.h"

namespace {

// Opaque ARGB colours (alpha byte 0xFF) used by every piece drawn below; the caption bar and the
// selection highlight share one value.
constexpr uint32_t kFace = 0xFFD4D0C8u;
constexpr uint32_t kShadow = 0xFF808080u;
constexpr uint32_t kDark = 0xFF404040u;
constexpr uint32_t kLight = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kGreyInk = 0xFF808080u;
constexpr uint32_t kCaption = 0xFF0A246Au;
constexpr uint32_t kSelect = 0xFF0A246Au;
constexpr uint32_t kTrack = 0xFFECEAE6u;

// A view of a 32-bit pixel buffer whose rows are pitch pixels apart; every drawing call clips to
// [0, w) x [0, h), so controls partly off the frame are cut rather than written outside it.
struct Canvas {
  uint32_t* px;
  int w, h, pitch;

  void Fill(int x, int y, int cx, int cy, uint32_t c) const {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edges are clipped to the canvas, and when the rectangle lies wholly above or below
    // it the row loop does not run.
    int x1 = std::min(x + cx, w), y1 = std::min(y + cy, h);
    for (int yy = y0; yy < y1; ++yy)
      std::fill(px + static_cast<size_t>(yy) * pitch + x0, px + static_cast<size_t>(yy) * pitch + x1, c);
  }
  // A one-pixel border; the right and bottom edges are drawn last, so the top-right and
  // bottom-left corner pixels take bottomRight.
  void Frame(int x, int y, int cx, int cy, uint32_t topLeft, uint32_t bottomRight) const {
    Fill(x, y, cx, 1, topLeft);
    Fill(x, y, 1, cy, topLeft);
    Fill(x, y + cy - 1, cx, 1, bottomRight);
    Fill(x + cx - 1, y, 1, cy, bottomRight);
  }
  // A focus rectangle of every second pixel along each edge, starting at the top-left corner.
  void Dotted(int x, int y, int cx, int cy) const {
    for (int i = 0; i < cx; i += 2) {
      Fill(x + i, y, 1, 1, kInk);
      Fill(x + i, y + cy - 1, 1, 1, kInk);
    }
    for (int i = 0; i < cy; i += 2) {
      Fill(x, y + i, 1, 1, kInk);
      Fill(x + cx - 1, y + i, 1, 1, kInk);
    }
  }
  // Text whose cells start at (x, y), inked only inside the clip rectangle
  // [x0, x1) x [y0, y1) (and the canvas). Returns the advance.
  int Text(const std::string& cp932, int x, int y, uint32_t c, int x0 = 0, int y0 = 0, int x1 = 1 << 30,
           int y1 = 1 << 30) const {
    // Empty text returns an advance of 0 without rendering.
    if (cp932.empty()) return 0;
    // The clip is narrowed to the canvas, so the pixel loops below can write without further
    // bounds checks.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    plat::TextMask m = Font().Render(cp932);
    // Both loops start at the clip's first row and column relative to the text origin, and only
    // pixels marked as glyph ink are written; the rest keep what lies beneath.
    for (int yy = std::max(0, y0 - y); yy < m.height && y + yy < y1; ++yy)
      for (int xx = std::max(0, x0 - x); xx < m.width && x + xx < x1; ++xx)
        if (m.At(xx, yy) == plat::kGlyphInk) px[static_cast<size_t>(y + yy) * pitch + x + xx] = c;
    return m.width;
  }
  // A mask of rows of characters: each character's colour by a callback.
  template <typename ColourOf>
  void Pattern(int x, int y, const char* const* rows, int count, ColourOf colourOf) const {
    // Each row is a null-terminated string; a character whose callback returns false leaves its
    // pixel untouched, which is how the round shapes keep their corners transparent.
    for (int r = 0; r < count; ++r)
      for (int k = 0; rows[r][k]; ++k) {
        uint32_t c;
        if (colourOf(rows[r][k], &c)) Fill(x + k, y + r, 1, 1, c);
      }
  }
  // A raised face, as a push button's.
  void Raised(int x, int y, int cx, int cy) const {
    // The face is filled first, then an outer light/dark border and an inner face/shadow border
    // inside it.
    Fill(x, y, cx, cy, kFace);
    Frame(x, y, cx, cy, kLight, kDark);
    Frame(x + 1, y + 1, cx - 2, cy - 2, kFace, kShadow);
  }
  // A scroll arrow's button, the arrow up or down in its middle.
  void ArrowButton(int x, int y, int size, bool up, uint32_t c) const {
    static const char* const kUp[] = {"...#...", "..###..", ".#####.", "#######"};
    static const char* const kDown[] = {"#######", ".#####.", "..###..", "...#..."};
    Raised(x, y, size, size);
    // The 7x4 arrow is centred in the button, e.g. a 16-pixel button puts it at offset (4, 6).
    Pattern(x + (size - 7) / 2, y + (size - 4) / 2, up ? kUp : kDown, 4, [&](char ch, uint32_t* out) {
      *out = c;
      return ch == '#';
    });
  }
  static const plat::Font& Font() { return DialogFont(); }
};

// A list's scroll bar over (x, y, w, h): arrows at both ends and, when the
// list is longer than its rows, a thumb sized and placed as the rows in
// view are within the whole list.
void ScrollBar(const Canvas& cv, int x, int y, int w, int h, int first, int shown, int total) {
  // The list only counts as scrolling when some rows are shown and more exist than fit; otherwise
  // both arrows are greyed and no thumb is drawn.
  const bool scrolls = shown > 0 && total > shown;
  cv.Fill(x, y, w, h, kTrack);
  cv.ArrowButton(x, y, w, true, scrolls ? kInk : kGreyInk);
  cv.ArrowButton(x, y + h - w, w, false, scrolls ? kInk : kGreyInk);
  // The space between the two square arrow buttons; a bar too short for it gets no thumb.
  const int track = h - 2 * w;
  if (!scrolls || track <= 0) return;
  // The thumb's share of the track matches shown/total, at least 8 pixels and never longer than
  // the track: h=100, w=16 gives track 68, and 5 of 20 rows give a 17-pixel thumb.
  const int thumb = std::min(track, std::max(8, track * shown / total));
  // first is clamped to the last full page, so with 20 rows and 5 shown, first=15 puts the thumb
  // at 51, ending exactly at the track's end; total - shown is positive here because scrolls
  // holds.
  const int at = (track - thumb) * std::clamp(first, 0, total - shown) / (total - shown);
  cv.Raised(x, y + w + at, w, thumb);
}

}  // namespace

void cDialog::Render(uint32_t* argb, int width, int height, int pitch) const {
  Canvas cv{argb, width, height, pitch};
  const sWindowLayout& l = Layout();
  int wx = PosX(), wy = PosY();
  // The caption height is the top frame minus the side frame width; a bar is drawn only when it is
  // more than 2 pixels.
  int frame = l.frameLeft, caption = l.frameTop - l.frameLeft;
  int ww = l.windowW, wh = l.windowH;
  cv.Fill(wx, wy, ww, wh, kFace);
  cv.Frame(wx, wy, ww, wh, kLight, kDark);
  if (caption > 2) {
    cv.Fill(wx + frame, wy + frame, ww - 2 * frame, caption - 2, kCaption);
    if (m_pResource && m_pResource->title)
      cv.Text(m_pResource->title, wx + frame + 4, wy + frame + 3, kLight, 0, 0, wx + ww - frame - 4);
  }
  // The client area's top-left corner on screen; item positions are pixels relative to it.
  int ox = wx + frame, oy = wy + frame + caption;
  for (size_t i = 0; i < m_Items.size(); ++i) {
    const cDialogItem& it = m_Items[i];
    int x = ox + it.x, y = oy + it.y;
    bool focused = static_cast<int>(i) == m_nFocus;
    uint32_t ink = it.enabled ? kInk : kGreyInk;
    // Centres a 12-pixel text line vertically, e.g. a control 14 high puts text 1 pixel down;
    // shorter controls keep it at the top rather than above.
    int textY = y + std::max(0, (it.cy - 12) / 2);
    switch (it.desc.kind) {
      case eItemKind::Static: {
        const int lineH = Canvas::Font().CellHeight();
        int ly = y;
        // One wrapped line per cell height; a line that starts below the control is skipped and a
        // partly fitting last line is cut by the clip.
        for (const std::string& line : WrapDialogText(it.text, it.cx)) {
          if (ly >= y + it.cy) break;
          cv.Text(line, x, ly, ink, x, y, x + it.cx, y + it.cy);
          ly += lineH;
        }
        break;
      }
      case eItemKind::List: {
        cv.Fill(x, y, it.cx, it.cy, kLight);
        cv.Frame(x, y, it.cx, it.cy, kShadow, kLight);
        cv.Frame(x + 1, y + 1, it.cx - 2, it.cy - 2, kDark, kFace);
        // The scroll bar sits inside the two-pixel sunken border, flush with the box's right edge
        // and spanning its full inner height.
        ScrollBar(cv, x + it.cx - 2 - kScrollBarSize, y + 2, kScrollBarSize, it.cy - 4, it.scroll.first,
                  it.scroll.shown, it.scroll.total);
        break;
      }
      case eItemKind::ListRow: {
        std::string_view row = it.text;
        const std::string_view mark = cListBox::kMark, pad = cListBox::kPad;
        // A row that starts with the mark is the selected one; it and the pad prefix are stripped
        // before drawing, so neither shows.
        const bool selected = row.substr(0, mark.size()) == mark;
        if (selected)
          row.remove_prefix(mark.size());
        else if (row.substr(0, pad.size()) == pad)
          row.remove_prefix(pad.size());
        if (selected) cv.Fill(x, y, it.cx, it.cy, kSelect);
        cv.Text(std::string(row), x + 2, textY, selected ? kLight : ink, x, y, x + it.cx, y + it.cy);
        break;
      }
      case eItemKind::Group: {
        // An etched frame whose top edge runs through the caption's middle.
        const int lineH = Canvas::Font().CellHeight();
        // The frame starts half a text line down so its top edge runs through the caption's
        // middle; its height is shortened by the same amount.
        int top = y + lineH / 2;
        int fh = it.cy - (top - y);
        cv.Frame(x, top, it.cx, fh, kShadow, kLight);
        cv.Frame(x + 1, top + 1, it.cx - 2, fh - 2, kLight, kShadow);
        if (!it.text.empty()) {
          // The caption is capped so it leaves 16 pixels of the frame width and is never negative;
          // a 2-pixel face patch on each side breaks the frame line around it.
          int tw = std::min(Canvas::Font().Measure(it.text).cx, std::max(0, it.cx - 16));
          cv.Fill(x + 6, y, tw + 4, lineH, kFace);
          cv.Text(it.text, x + 8, y, ink, x + 8, y, x + 8 + tw, y + it.cy);
        }
        break;
      }
      case eItemKind::Picture:
        // A bitmap without pixels, or whose buffer is shorter than width * height, draws nothing.
        if (const sDialogBitmap* bmp = it.desc.bitmap;
            bmp && bmp->width > 0 && bmp->height > 0 &&
            bmp->argb.size() >= static_cast<size_t>(bmp->width) * bmp->height) {
          int x0 = std::max(x, 0), x1 = std::min(x + bmp->width, width);
          // Rows are copied verbatim, alpha included, clipped to the frame on every side; when no
          // column is on screen the loop does not run.
          for (int yy = std::max(y, 0); yy < std::min(y + bmp->height, height) && x0 < x1; ++yy)
            std::copy_n(bmp->argb.data() + static_cast<size_t>(yy - y) * bmp->width + (x0 - x), x1 - x0,
                        argb + static_cast<size_t>(yy) * pitch + x0);
        }
        break;
      case eItemKind::Button:
      case eItemKind::DefButton: {
        bool isDefault = it.desc.kind == eItemKind::DefButton;
        // The default button gets an extra black border one pixel outside its own.
        if (isDefault) cv.Frame(x - 1, y - 1, it.cx + 2, it.cy + 2, kInk, kInk);
        cv.Frame(x, y, it.cx, it.cy, kLight, kDark);
        cv.Frame(x + 1, y + 1, it.cx - 2, it.cy - 2, kFace, kShadow);
        int tw = Canvas::Font().Measure(it.text).cx;
        // The label is centred horizontally on its measured width.
        cv.Text(it.text, x + (it.cx - tw) / 2, textY, ink);
        if (focused) cv.Dotted(x + 3, y + 3, it.cx - 6, it.cy - 6);
        break;
      }
      case eItemKind::CheckBox: {
        // A sunken square; checked, a tick.
        static const char* const kTick[] = {"......#", ".....##", "#...###", "##.###.",
                                            "#####..", ".###...", "..#...."};
        // A 13-pixel sunken square centred vertically; its 9x9 interior is white when enabled and
        // face-coloured when disabled.
        int by = y + std::max(0, (it.cy - 13) / 2);
        cv.Frame(x, by, 13, 13, kShadow, kLight);
        cv.Frame(x + 1, by + 1, 11, 11, kDark, kFace);
        cv.Fill(x + 2, by + 2, 9, 9, it.enabled ? kLight : kFace);
        if (it.check)
          cv.Pattern(x + 3, by + 3, kTick, 7, [&](char ch, uint32_t* c) {
            *c = ink;
            return ch == '#';
          });
        // The returned advance sizes the focus rectangle to the label alone, 2 pixels around it.
        int tw = cv.Text(it.text, x + 17, textY, ink);
        if (focused) cv.Dotted(x + 15, textY - 1, tw + 4, 14);
        break;
      }
      case eItemKind::Radio: {
        // A sunken round button; checked, a dot in its middle.
        static const char* const kRound[] = {
            "....ssss....", "..ssddddss..", ".sddwwwwdfl.", ".sdwwwwwwfl.", "sdwwwwwwwwfl", "sdwwwwwwwwfl",
            "sdwwwwwwwwfl", "sdwwwwwwwwfl", ".sdwwwwwwfl.", ".sdfwwwwffl.", "..llffffll..", "....llll....",
        };
        static const char* const kDot[] = {".##.", "####", "####", ".##."};
        int by = y + std::max(0, (it.cy - 12) / 2);
        // Letters pick border colours, 'w' the interior, which follows the enabled state; '.'
        // leaves the pixel as it is, so the corners show the dialog face.
        cv.Pattern(x, by, kRound, 12, [&](char ch, uint32_t* c) {
          switch (ch) {
            case 's': *c = kShadow; return true;
            case 'd': *c = kDark; return true;
            case 'l': *c = kLight; return true;
            case 'f': *c = kFace; return true;
            case 'w': *c = it.enabled ? kLight : kFace; return true;
            default: return false;
          }
        });
        if (it.check)
          cv.Pattern(x + 4, by + 4, kDot, 4, [&](char ch, uint32_t* c) {
            *c = ink;
            return ch == '#';
          });
        int tw = cv.Text(it.text, x + 17, textY, ink);
        if (focused) cv.Dotted(x + 15, textY - 1, tw + 4, 14);
        break;
      }
      case eItemKind::Edit: {
        cv.Fill(x, y, it.cx, it.cy, it.enabled ? kLight : kFace);
        cv.Frame(x, y, it.cx, it.cy, kShadow, kLight);
        int tx = x + 3;
        // The selection is ordered and clamped to the text's byte length, so a reversed or stale
        // range still splits the CP932 text into head, selection and tail.
        int a = std::clamp(std::min(it.selStart, it.selEnd), 0, static_cast<int>(it.text.size()));
        int b = std::clamp(std::max(it.selStart, it.selEnd), 0, static_cast<int>(it.text.size()));
        std::string head = it.text.substr(0, static_cast<size_t>(a));
        std::string mid = it.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
        std::string tail = it.text.substr(static_cast<size_t>(b));
        tx += cv.Text(head, tx, textY, ink);
        // The highlight is drawn only for the focused edit; unfocused, the selected bytes are
        // drawn as plain text.
        if (focused && !mid.empty()) {
          int mw = Canvas::Font().Measure(mid).cx;
          cv.Fill(tx, textY, mw, 12, kSelect);
          tx += cv.Text(mid, tx, textY, kLight);
        } else {
          tx += cv.Text(mid, tx, textY, ink);
        }
        // With an empty selection the caret is a 1-pixel bar at the end of head, since mid is
        // empty there.
        if (focused && a == b) cv.Fill(tx, textY, 1, 12, kInk);
        cv.Text(tail, tx, textY, ink);
        break;
      }
    }
  }
}

void cDialog::ShowFrame() {
  // A fresh copy of the frozen frame each time, so dimming is never applied twice and the previous
  // dialog image does not remain.
  std::vector<uint32_t> frame = m_Frozen;
  // The game behind the dialog is dimmed so that the dialog stands out (a
  // dialog in a window of its own covers all of it).
  if (!m_bOwnWindow)
    for (uint32_t& p : frame) p = 0xFF000000u | ((p >> 1) & 0x7F7F7Fu);
  // The frozen buffer is packed, so its pitch equals its width.
  Render(frame.data(), m_nFrozenW, m_nFrozenH, m_nFrozenW);
  plat::ShowDialogFrame(frame.data(), m_nFrozenW, m_nFrozenH, m_nFrozenW);
}
