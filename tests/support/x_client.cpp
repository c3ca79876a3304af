/*
 * XClient opens libX11 with dlopen and looks up each function into the Lib table, so tests need no
 * link-time X dependency. Load must succeed before Open, and Open before any other call, because
 * every method uses lib_'s pointers and the shared display dpy_. On top of that the client lists
 * windows, reads their geometry, titles and properties, and grabs their pixels. It also asks the
 * window manager for state changes and sends key and button events, either synthetic ones through
 * XSendEvent or real ones through XTest.
 */
#include "support/x_client.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>
#include <type_traits>

// Last: Xlib's macros (None, Status, Bool) must not meet other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace t4test {

using namespace std::chrono_literals;

// Function pointers filled by Load; the two XTest ones are filled by HasKeyboard.
struct XClient::Lib {
  void* handle = nullptr;
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  Window (*RootOf)(Display*) = nullptr;
  Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
  Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
  Bool (*TranslateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  XImage* (*GetImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  KeyCode (*KeysymToKeycode)(Display*, KeySym) = nullptr;
  Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*WarpPointer)(Display*, Window, Window, int, int, unsigned, unsigned, int, int) = nullptr;
  int (*Sync)(Display*, Bool) = nullptr;
  int (*Free)(void*) = nullptr;
  XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
  Status (*FetchName)(Display*, Window, char**) = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*ChangeKeyboardMapping)(Display*, int, int, KeySym*, int) = nullptr;
  char* (*GetAtomName)(Display*, Atom) = nullptr;
  // From libXtst, loaded when a test first types.
  void* xtst = nullptr;
  Bool (*QueryXTest)(Display*, int*, int*, int*, int*) = nullptr;
  int (*FakeKeyEvent)(Display*, unsigned, Bool, unsigned long) = nullptr;
};

XClient::XClient() : lib_(new Lib) {}

// The display is closed while libX11 is still loaded, because CloseDisplay lives in it.
XClient::~XClient() {
  Close();
  if (lib_->xtst) dlclose(lib_->xtst);
  if (lib_->handle) dlclose(lib_->handle);
  delete lib_;
}

bool XClient::Load() {
  Lib& x = *lib_;
  // The handle is kept, so a later Load reuses it.
  if (!x.handle) x.handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x.handle) return false;
  // Casts each dlsym result to the pointer's own type. The && chain stops at the first missing
  // symbol and Load returns false.
  auto get = [&x](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(x.handle, name));
    return fn != nullptr;
  };
  return get(x.OpenDisplay, "XOpenDisplay") && get(x.CloseDisplay, "XCloseDisplay") &&
         get(x.RootOf, "XDefaultRootWindow") && get(x.QueryTree, "XQueryTree") &&
         get(x.GetWindowAttributes, "XGetWindowAttributes") &&
         get(x.TranslateCoordinates, "XTranslateCoordinates") && get(x.GetImage, "XGetImage") &&
         get(x.KeysymToKeycode, "XKeysymToKeycode") && get(x.SendEvent, "XSendEvent") &&
         get(x.WarpPointer, "XWarpPointer") && get(x.Sync, "XSync") && get(x.Free, "XFree") &&
         get(x.SetErrorHandler, "XSetErrorHandler") && get(x.FetchName, "XFetchName") &&
         get(x.InternAtom, "XInternAtom") && get(x.GetWindowProperty, "XGetWindowProperty") &&
         get(x.ChangeKeyboardMapping, "XChangeKeyboardMapping") && get(x.GetAtomName, "XGetAtomName");
}

// The handler, set for the whole process through Xlib, returns 0 and so ignores each X error. Any
// display already open is closed first.
bool XClient::Open(const std::string& display) {
  // A window that goes away between listing and looking at it is no reason
  // to end the test process, as Xlib's own handler would.
  lib_->SetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Close();
  dpy_ = lib_->OpenDisplay(display.c_str());
  return dpy_ != nullptr;
}

void XClient::Close() {
  if (dpy_) lib_->CloseDisplay(static_cast<Display*>(dpy_));
  dpy_ = nullptr;
}

// Lists only direct children of the root that are viewable. QueryTree also overwrites root, which
// is not used afterwards.
std::vector<XWindowId> XClient::TopWindows() {
  std::vector<XWindowId> out;
  Display* d = static_cast<Display*>(dpy_);
  Window root = lib_->RootOf(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!lib_->QueryTree(d, root, &root, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (lib_->GetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
  }
  if (children) lib_->Free(children);
  return out;
}

// Returns 0 when no window has a known geometry. On equal areas the first one stays. long keeps
// width times height from overflowing.
XWindowId XClient::LargestWindow() {
  XWindowId best = 0;
  long bestArea = 0;
  for (XWindowId w : TopWindows()) {
    int x = 0, y = 0, width = 0, height = 0;
    if (Geometry(w, &x, &y, &width, &height) && long{width} * height > bestArea) {
      bestArea = long{width} * height;
      best = w;
    }
  }
  return best;
}

// The position is where the window's (0, 0) falls on the root. The size comes from its attributes.
bool XClient::Geometry(XWindowId w, int* x, int* y, int* width, int* height) {
  Display* d = static_cast<Display*>(dpy_);
  XWindowAttributes a{};
  if (!lib_->GetWindowAttributes(d, w, &a)) return false;
  Window child = 0;
  if (!lib_->TranslateCoordinates(d, w, lib_->RootOf(d), 0, 0, x, y, &child)) return false;
  *width = a.width;
  *height = a.height;
  return true;
}

// Empty when the window has no name.
std::string XClient::Title(XWindowId w) {
  char* name = nullptr;
  std::string out;
  if (lib_->FetchName(static_cast<Display*>(dpy_), w, &name) && name) out = name;
  if (name) lib_->Free(name);
  return out;
}

XWindowId XClient::FindTitled(const std::string& title) {
  Display* d = static_cast<Display*>(dpy_);
  std::vector<Window> todo{lib_->RootOf(d)};
  while (!todo.empty()) {
    const Window w = todo.back();
    todo.pop_back();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!lib_->QueryTree(d, w, &root, &parent, &children, &count)) continue;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (!lib_->GetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
      if (Title(children[i]) == title) {
        const Window found = children[i];
        lib_->Free(children);
        return found;
      }
      todo.push_back(children[i]);
    }
    if (children) lib_->Free(children);
  }
  return 0;
}

// True when the root's _NET_SUPPORTING_WM_CHECK holds exactly one item.
bool XClient::HasWindowManager() {
  return Longs(lib_->RootOf(static_cast<Display*>(dpy_)), "_NET_SUPPORTING_WM_CHECK").size() == 1;
}

// With True as its last argument, InternAtom returns 0 for an atom that was never made, so there
// is no such property and the result is empty. At most 1024 items are read, and only 32-bit data
// is used.
std::vector<unsigned long> XClient::Longs(XWindowId w, const std::string& property) {
  Display* d = static_cast<Display*>(dpy_);
  std::vector<unsigned long> out;
  const Atom name = lib_->InternAtom(d, property.c_str(), True);
  if (name == 0) return out;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (lib_->GetWindowProperty(d, w, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) lib_->Free(data);
  return out;
}

// Walks up the parents until the next one is the root and returns that window; a direct child of
// the root comes back unchanged. If QueryTree fails, the last window reached is returned.
XWindowId XClient::TopLevelOf(XWindowId w) {
  Display* d = static_cast<Display*>(dpy_);
  const Window root = lib_->RootOf(d);
  Window top = w;
  for (;;) {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!lib_->QueryTree(d, top, &r, &parent, &children, &count)) return top;
    if (children) lib_->Free(children);
    if (parent == 0 || parent == root) return top;
    top = parent;
  }
}

// An atom without a name gives an empty string.
std::vector<std::string> XClient::AtomNames(XWindowId w, const std::string& property) {
  Display* d = static_cast<Display*>(dpy_);
  std::vector<std::string> out;
  for (unsigned long atom : Longs(w, property)) {
    char* name = lib_->GetAtomName(d, atom);
    out.push_back(name ? name : "");
    if (name) lib_->Free(name);
  }
  return out;
}

// A _NET_WM_STATE client message goes to the root window with the redirect and notify masks, where
// the window manager receives it. Action 1 adds the state and 0 removes it. A second state is sent
// as 0 when other is empty. Sync flushes the request before returning.
void XClient::RequestState(XWindowId w, bool add, const std::string& state, const std::string& other) {
  Display* d = static_cast<Display*>(dpy_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = lib_->InternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = add ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(lib_->InternAtom(d, state.c_str(), False));
  e.xclient.data.l[2] = other.empty() ? 0 : static_cast<long>(lib_->InternAtom(d, other.c_str(), False));
  // Asked by the user, through a pager or the window's own buttons.
  e.xclient.data.l[3] = 2;
  lib_->SendEvent(d, lib_->RootOf(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  lib_->Sync(d, False);
}

// Takes the first four values of _NET_WORKAREA; false when there are fewer.
bool XClient::WorkArea(int* x, int* y, int* width, int* height) {
  const std::vector<unsigned long> area = Longs(lib_->RootOf(static_cast<Display*>(dpy_)), "_NET_WORKAREA");
  if (area.size() < 4) return false;
  *x = static_cast<int>(area[0]);
  *y = static_cast<int>(area[1]);
  *width = static_cast<int>(area[2]);
  *height = static_cast<int>(area[3]);
  return true;
}

// Reads the whole window through XGetImage and keeps the low 24 bits of each pixel.
bool XClient::Grab(XWindowId w, XPicture* p) {
  Display* d = static_cast<Display*>(dpy_);
  XWindowAttributes a{};
  if (!lib_->GetWindowAttributes(d, w, &a)) return false;
  XImage* img = lib_->GetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                               AllPlanes, ZPixmap);
  if (!img) return false;
  p->width = a.width;
  p->height = a.height;
  p->rgb.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      p->rgb[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
          static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
  XDestroyImage(img);
  return true;
}

namespace {

// A key or button event of the window, as the server would send it.
template <class Event>
void Address(Event& e, int type, Display* d, Window w, Window root) {
  // CurrentTime and same_screen are set as for an event on the pointer's own screen.
  e.type = type, e.display = d, e.window = w;
  e.root = root, e.time = CurrentTime, e.same_screen = True;
}

}  // namespace

// Sends with propagate True, flushes, then waits 30 ms before the caller's next event.
void XClient::Deliver(XWindowId w, long mask, void* event) {
  Display* d = static_cast<Display*>(dpy_);
  lib_->SendEvent(d, w, True, mask, static_cast<XEvent*>(event));
  lib_->Sync(d, False);
  std::this_thread::sleep_for(30ms);
}

// A synthetic press then release, using the keycode the current mapping gives the keysym, with no
// modifier state.
void XClient::SendKey(XWindowId w, unsigned long keysym) {
  Display* d = static_cast<Display*>(dpy_);
  for (int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    Address(e.xkey, type, d, w, lib_->RootOf(d));
    e.xkey.keycode = lib_->KeysymToKeycode(d, keysym);
    Deliver(w, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
}

// Loads libXtst once. A failed dlopen leaves xtst null, so the next call tries again. True only
// when both symbols were found, a display is open, and the server has XTEST.
bool XClient::HasKeyboard() {
  Lib& x = *lib_;
  if (!x.xtst) {
    x.xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x.xtst) return false;
    x.QueryXTest = reinterpret_cast<decltype(x.QueryXTest)>(dlsym(x.xtst, "XTestQueryExtension"));
    x.FakeKeyEvent = reinterpret_cast<decltype(x.FakeKeyEvent)>(dlsym(x.xtst, "XTestFakeKeyEvent"));
  }
  int event = 0, error = 0, major = 0, minor = 0;
  return x.QueryXTest && x.FakeKeyEvent && dpy_ &&
         x.QueryXTest(static_cast<Display*>(dpy_), &event, &error, &major, &minor);
}

// Returns 0 when no key carries the keysym.
unsigned XClient::KeyPrinting(unsigned long keysym) {
  return lib_->KeysymToKeycode(static_cast<Display*>(dpy_), keysym);
}

// The XTest event comes from the server as real input, so it goes wherever the keyboard focus is,
// not to a chosen window.
void XClient::PressKey(unsigned keycode, bool down) {
  Display* d = static_cast<Display*>(dpy_);
  lib_->FakeKeyEvent(d, keycode, down ? True : False, CurrentTime);
  lib_->Sync(d, False);
}

// Rebinds one keycode to two keysyms, the plain one first and the shifted one second.
void XClient::MapKey(unsigned keycode, unsigned long plain, unsigned long shifted) {
  Display* d = static_cast<Display*>(dpy_);
  KeySym signs[2] = {plain, shifted};
  lib_->ChangeKeyboardMapping(d, static_cast<int>(keycode), 2, signs, 1);
  lib_->Sync(d, False);
}

// Warps the pointer relative to w, since the source window is None. The release carries
// Button1Mask because the button is down at that moment.
void XClient::Click(XWindowId w, int x, int y) {
  Display* d = static_cast<Display*>(dpy_);
  // The pointer really moves there (the server tells the window), then the
  // button goes down and up on it.
  lib_->WarpPointer(d, None, w, 0, 0, 0, 0, x, y);
  lib_->Sync(d, False);
  std::this_thread::sleep_for(100ms);
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent e{};
    Address(e.xbutton, type, d, w, lib_->RootOf(d));
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    Deliver(w, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
  }
}

}  // namespace t4test
