// Inside the platform layer only: what the video part asks the X server
// itself, where SDL does not say.
#pragma once

struct SDL_Window;

namespace plat::detail {

// True when the window is on an X server that no window manager serves (a
// kiosk, a bare session): nobody would carry out a request for full screen.
// False on other video drivers and when it cannot be told.
bool WithoutWindowManager(SDL_Window* window);

// On X11: the client area's top-left on the screen, as the server has it
// now (SDL's own copy follows only once it has read the server's events).
bool ClientOrigin(SDL_Window* window, int* x, int* y);
// On X11: moves the window so that its client area's top-left lands at
// (x, y), the frame a window manager put around it counted. False on other
// drivers.
bool PlaceClientAt(SDL_Window* window, int x, int y);
// On X11: the client area's size as the server has it now (a window
// manager's maximise or restore reaches SDL's copy only with its events).
bool ClientSize(SDL_Window* window, int* width, int* height);
// On X11: whether a window manager keeps the window maximised (both ways),
// from the state it gives the window; without one nothing maximises it.
// False (nothing told) on other drivers.
bool Maximized(SDL_Window* window, bool* maximized);

}  // namespace plat::detail
