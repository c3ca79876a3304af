#include "platform/video_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>
#include <type_traits>

namespace plat::detail {

namespace {

// The few Xlib calls, from the library SDL itself loaded (the program does
// not link it).
struct Xlib {
  void* handle = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*Free)(void*) = nullptr;
  Window (*RootOf)(Display*) = nullptr;
  Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
  Bool (*TranslateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  int (*MoveWindow)(Display*, Window, int, int) = nullptr;
  int (*Sync)(Display*, Bool) = nullptr;
  Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;

  bool Load() {
    if (handle) return true;
    handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    auto get = [this](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      return fn != nullptr;
    };
    return get(InternAtom, "XInternAtom") && get(GetWindowProperty, "XGetWindowProperty") && get(Free, "XFree") &&
           get(RootOf, "XDefaultRootWindow") && get(QueryTree, "XQueryTree") &&
           get(TranslateCoordinates, "XTranslateCoordinates") && get(MoveWindow, "XMoveWindow") &&
           get(Sync, "XSync") && get(GetWindowAttributes, "XGetWindowAttributes");
  }
};

Xlib g_xlib;  // window thread only; kept loaded for the run

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

bool OnX11(SDL_Window* window, X11Window* out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  if (!g_xlib.Load()) return false;
  out->display = info.info.x11.display;
  out->window = info.info.x11.window;
  return true;
}

// The window's top-left on the screen and that of the frame a window
// manager reparented it into (the window itself when there is none).
bool Origins(const X11Window& w, int* clientX, int* clientY, int* frameX, int* frameY) {
  Display* d = w.display;
  const Window root = g_xlib.RootOf(d);
  Window child = 0;
  if (!g_xlib.TranslateCoordinates(d, w.window, root, 0, 0, clientX, clientY, &child)) return false;
  Window top = w.window;
  for (int depth = 0; depth < 16; ++depth) {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!g_xlib.QueryTree(d, top, &r, &parent, &children, &count)) return false;
    if (children) g_xlib.Free(children);
    if (parent == 0 || parent == root) break;
    top = parent;
  }
  return g_xlib.TranslateCoordinates(d, top, root, 0, 0, frameX, frameY, &child);
}

}  // namespace

bool ClientOrigin(SDL_Window* window, int* x, int* y) {
  X11Window w;
  int fx = 0, fy = 0;
  return OnX11(window, &w) && Origins(w, x, y, &fx, &fy);
}

bool PlaceClientAt(SDL_Window* window, int x, int y) {
  X11Window w;
  int cx = 0, cy = 0, fx = 0, fy = 0;
  if (!OnX11(window, &w) || !Origins(w, &cx, &cy, &fx, &fy)) return false;
  if (cx == x && cy == y) return true;
  // A window manager takes a move of its client as one of the frame's
  // top-left (north-west gravity): the frame goes where the client is
  // wanted less the frame's left and top edges.
  g_xlib.MoveWindow(w.display, w.window, x - (cx - fx), y - (cy - fy));
  g_xlib.Sync(w.display, False);
  return true;
}

bool ClientSize(SDL_Window* window, int* width, int* height) {
  X11Window w;
  XWindowAttributes a{};
  if (!OnX11(window, &w) || !g_xlib.GetWindowAttributes(w.display, w.window, &a)) return false;
  *width = a.width;
  *height = a.height;
  return true;
}

bool Maximized(SDL_Window* window, bool* maximized) {
  X11Window w;
  if (!OnX11(window, &w)) return false;
  *maximized = false;
  // Without a window manager the state holds only what SDL asked for
  // before the window was shown, which nobody carried out.
  if (WithoutWindowManager(window)) return true;
  Display* d = w.display;
  // Atoms nobody has named yet are on no window.
  const Atom state = g_xlib.InternAtom(d, "_NET_WM_STATE", True);
  const Atom vert = g_xlib.InternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", True);
  const Atom horz = g_xlib.InternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", True);
  if (state == 0 || vert == 0 || horz == 0) return true;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = g_xlib.GetWindowProperty(d, w.window, state, 0, 64, False, AnyPropertyType, &type, &format,
                                              &count, &after, &data);
  if (status == Success && data && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    bool v = false, h = false;
    for (unsigned long i = 0; i < count; ++i) {
      v = v || atoms[i] == vert;
      h = h || atoms[i] == horz;
    }
    *maximized = v && h;
  }
  if (data) g_xlib.Free(data);
  return true;
}

bool WithoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  if (!g_xlib.Load()) return false;
  Display* d = info.info.x11.display;
  // A window manager that follows the desktop conventions names its check
  // window on the root window.
  const Atom check = g_xlib.InternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return true;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = g_xlib.GetWindowProperty(d, g_xlib.RootOf(d), check, 0, 1, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data);
  const bool named = status == Success && data && count == 1;
  if (data) g_xlib.Free(data);
  return !named;
}

}  // namespace plat::detail
