// A test's own connection to an X server (a VirtualDisplay): it finds the
// player's windows, reads their pictures and sends them keys and clicks,
// as a window manager would pass them on. The few Xlib calls are taken from
// the library SDL itself loads, so the tests need no X development files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace t4test {

struct XPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint32_t At(int x, int y) const {
    return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// An X window id (0: none).
using XWindowId = unsigned long;

class XClient {
 public:
  XClient();
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // False when libX11 is not installed.
  bool Load();
  // Connects to the server (":N"), leaving the one opened before.
  bool Open(const std::string& display);
  // Leaves the server; before it stops, or Xlib ends the process.
  void Close();

  // The viewable top-level windows, in stacking order (bottom first).
  std::vector<XWindowId> TopWindows();
  // The viewable top-level window of the largest area, or 0.
  XWindowId LargestWindow();
  // Where the window lies on the screen and its size.
  bool Geometry(XWindowId w, int* x, int* y, int* width, int* height);
  // The window's title (WM_NAME), "" when it has none.
  std::string Title(XWindowId w);
  // The viewable window titled `title` anywhere below the root (a window
  // manager puts the program's window inside a frame of its own), or 0.
  XWindowId FindTitled(const std::string& title);
  // True once a window manager that follows the desktop conventions runs
  // (it names its check window on the root window).
  bool HasWindowManager();
  // The top-level window holding w: the frame a window manager put around
  // it, or w itself.
  XWindowId TopLevelOf(XWindowId w);
  // The names of the atoms a window's property holds (the state a window
  // manager gives it, the actions it allows on it), in order; none when the
  // window has no such property.
  std::vector<std::string> AtomNames(XWindowId w, const std::string& property);
  // Asks the window manager, as a title-bar button or a pager does, to add
  // or remove one or two states of the window (_NET_WM_STATE_...).
  void RequestState(XWindowId w, bool add, const std::string& state, const std::string& other = "");
  // The desktop's usable area as the window manager gives it; false before
  // it has said.
  bool WorkArea(int* x, int* y, int* width, int* height);
  bool Grab(XWindowId w, XPicture* p);
  // A key (an X keysym) pressed and released in the window. X gives a sent
  // event to that window and its parents only: under a window manager it
  // must be the program's own window (FindTitled), not the frame around it
  // (TopWindows, LargestWindow), which passes nothing on.
  void SendKey(XWindowId w, unsigned long keysym);

  // The server's own keyboard, as a player types on it: a key goes to the
  // window that has the focus, and the server knows it is held. False when
  // the server or libXtst lacks the XTEST extension.
  bool HasKeyboard();
  // The keycode of the key that prints `keysym` (unshifted first), 0 for
  // none, as this connection first read the keyboard (MapKey's changes are
  // not read back).
  unsigned KeyPrinting(unsigned long keysym);
  // The key pressed, or released.
  void PressKey(unsigned keycode, bool down);
  // The key prints `plain`, and `shifted` with Shift, as on a keyboard of
  // another layout; every client is told the keyboard changed.
  void MapKey(unsigned keycode, unsigned long plain, unsigned long shifted);
  // The pointer moved to (x, y) of the window, the left button pressed and
  // released there.
  void Click(XWindowId w, int x, int y);

 private:
  // Sends the event (an XEvent) to the window and waits for the server.
  void Deliver(XWindowId w, long mask, void* event);
  // A property of 32-bit items; none when the window has no such property.
  std::vector<unsigned long> Longs(XWindowId w, const std::string& property);

  struct Lib;
  Lib* lib_;
  void* dpy_ = nullptr;
};

}  // namespace t4test
