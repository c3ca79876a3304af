// Window placement. A real window asks SDL; a headless run keeps a virtual
// placement on a virtual desktop, so that saving and restoring it behaves
// the same and can be tested.
//
// Positions are those of the client area's top-left. The frame around it
// belongs to the window manager and its size is unknown until the window is
// shown: a position asked for while the window is hidden puts the frame
// there (the window manager keeps the frame's top-left where the window was
// asked to be), so it is put right once the window is shown and the frame
// can be measured. A position read at close and set at the next start then
// round-trips exactly, with a window manager or without.
#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/video.h"
#include "platform/video_window.h"
#include "platform/video_x11.h"

namespace plat {
namespace {

constexpr int kVirtualDesktopW = 1920;
constexpr int kVirtualDesktopH = 1080;

struct VirtualPlacement {
  std::mutex lock;
  int x = (kVirtualDesktopW - 640) / 2, y = (kVirtualDesktopH - 480) / 2;
  int width = 640, height = 480;
  // The client size before maximising, given back when the window is restored.
  int normalW = 640, normalH = 480;
  bool maximized = false;
  bool minimized = false;
  bool resizable = false;
  int maxW = 0, maxH = 0;  // the largest client a maximised window gets; 0 none
} g_virtual;

// The real window, or null when the virtual placement answers.
SDL_Window* Real() { return IsHeadless() ? nullptr : detail::SdlWindow(); }

// Where the client area was asked to be while the window was hidden
// (window thread only).
struct PendingPlace {
  bool pending = false;
  int x = 0, y = 0;
} g_pendingPlace;

}  // namespace

namespace detail {
void ResetVirtualPlacement(int clientWidth, int clientHeight) {
  std::lock_guard<std::mutex> g(g_virtual.lock);
  g_virtual.width = g_virtual.normalW = clientWidth;
  g_virtual.height = g_virtual.normalH = clientHeight;
  g_virtual.x = (kVirtualDesktopW - clientWidth) / 2;
  g_virtual.y = (kVirtualDesktopH - clientHeight) / 2;
  g_virtual.maximized = g_virtual.minimized = g_virtual.resizable = false;
  g_virtual.maxW = g_virtual.maxH = 0;
}
void VirtualWindowShown() {
  std::lock_guard<std::mutex> g(g_virtual.lock);
  g_virtual.minimized = false;
}
void DropPendingPlace() { g_pendingPlace.pending = false; }
void PlaceShownWindow() {
  SDL_Window* w = Real();
  if (!w || !g_pendingPlace.pending) return;
  g_pendingPlace.pending = false;
  const Uint32 flags = SDL_GetWindowFlags(w);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) return;
  PlaceClientAt(w, g_pendingPlace.x, g_pendingPlace.y);
}
}  // namespace detail

void GetDesktopSize(int* width, int* height) {
  *width = kVirtualDesktopW;
  *height = kVirtualDesktopH;
  if (IsHeadless()) return;
  SDL_Rect r;
  SDL_Window* w = detail::SdlWindow();
  int display = w ? SDL_GetWindowDisplayIndex(w) : 0;
  if (display < 0) display = 0;
  if (SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0) {
    *width = r.w;
    *height = r.h;
  }
}

bool GetWindowPos(HWND, int* x, int* y) {
  if (SDL_Window* w = Real()) {
    // From the server where it can tell: SDL's copy lags until its events are read.
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) && detail::ClientOrigin(w, x, y)) return true;
    SDL_GetWindowPosition(w, x, y);
    return true;
  }
  if (!IsHeadless()) {
    *x = *y = 0;
    return false;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  // Maximised, the window lies at the desktop's top-left (the virtual one
  // has no frame); its own place is kept for when it is restored.
  *x = g_virtual.maximized ? 0 : g_virtual.x;
  *y = g_virtual.maximized ? 0 : g_virtual.y;
  return true;
}

void SetWindowPos(HWND, int x, int y) {
  if (SDL_Window* w = Real()) {
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) {
      g_pendingPlace = {true, x, y};
    } else if (detail::PlaceClientAt(w, x, y)) {
      return;
    }
    SDL_SetWindowPosition(w, x, y);
    return;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  g_virtual.x = x;
  g_virtual.y = y;
}

bool GetClientSize(HWND, int* width, int* height) {
  if (SDL_Window* w = Real()) {
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) && detail::ClientSize(w, width, height)) return true;
    SDL_GetWindowSize(w, width, height);
    return true;
  }
  if (!IsHeadless()) {
    *width = 640;
    *height = 480;
    return false;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  *width = g_virtual.width;
  *height = g_virtual.height;
  return true;
}

void SetClientSize(HWND, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (SDL_Window* w = Real()) {
    SDL_SetWindowSize(w, width, height);
    return;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  if (g_virtual.maximized) {
    // As a real window does: the size is the one it gets back when restored.
    g_virtual.normalW = width;
    g_virtual.normalH = height;
    return;
  }
  g_virtual.width = width;
  g_virtual.height = height;
}

void SetResizable(HWND, bool resizable) {
  if (SDL_Window* w = Real()) {
    SDL_SetWindowResizable(w, resizable ? SDL_TRUE : SDL_FALSE);
    return;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  g_virtual.resizable = resizable;
}

void SetClientSizeLimits(HWND, int minW, int minH, int maxW, int maxH) {
  if (SDL_Window* w = Real()) {
    SDL_SetWindowMinimumSize(w, std::max(minW, 1), std::max(minH, 1));
    // SDL takes 0 x 0 as no largest size.
    SDL_SetWindowMaximumSize(w, std::max(maxW, 0), std::max(maxH, 0));
    return;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  g_virtual.maxW = std::max(maxW, 0);
  g_virtual.maxH = std::max(maxH, 0);
}

void MaximizeWindow(HWND) {
  // Window managers maximise only a window they may resize; a fixed one is
  // not asked, as nobody would carry the request out.
  if (SDL_Window* w = Real()) {
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE) SDL_MaximizeWindow(w);
    return;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  if (g_virtual.maximized || !g_virtual.resizable) return;
  g_virtual.normalW = g_virtual.width;
  g_virtual.normalH = g_virtual.height;
  g_virtual.maximized = true;
  g_virtual.minimized = false;
  g_virtual.width = g_virtual.maxW ? std::min(kVirtualDesktopW, g_virtual.maxW) : kVirtualDesktopW;
  g_virtual.height = g_virtual.maxH ? std::min(kVirtualDesktopH, g_virtual.maxH) : kVirtualDesktopH;
}

void MinimizeWindow(HWND) {
  if (SDL_Window* w = Real()) {
    SDL_MinimizeWindow(w);
    return;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  g_virtual.minimized = true;
}

bool IsZoomed(HWND) {
  if (SDL_Window* w = Real()) {
    // SDL marks the window maximised as soon as it asks, whether or not
    // anybody carries the request out; the server knows.
    bool maximized = false;
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) && detail::Maximized(w, &maximized)) return maximized;
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0;
  }
  std::lock_guard<std::mutex> g(g_virtual.lock);
  return IsHeadless() && g_virtual.maximized;
}

bool IsIconic(HWND) {
  if (SDL_Window* w = Real()) return (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
  std::lock_guard<std::mutex> g(g_virtual.lock);
  return IsHeadless() && g_virtual.minimized;
}

}  // namespace plat
