// Inside the platform layer only: the virtual-key code Windows would report
// for a key or mouse button SDL reports.
#pragma once
#include <SDL.h>

#include "platform/video.h"

namespace plat::detail {

// The layout of the keyboard SDL reads now: Japanese when the key beside L
// prints ':' or the key right of P prints '@', British when the key left of
// Return prints '#'.
KeyLayout CurrentKeyLayout();

// The code of the key at `sc`, -1 for a key Windows has no code for.
// `numLock` decides the keypad's digits: with it off, they report the
// editing and arrow keys they carry (5 reports VK_CLEAR).
int VirtualKeyFromScancode(SDL_Scancode sc, KeyLayout layout, bool numLock);

// VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1/2 for SDL's buttons, -1 else.
int VirtualKeyFromMouseButton(int button);

}  // namespace plat::detail
