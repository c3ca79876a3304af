// The colours the demo's pictures share and the hero, who appears on the
// map, on the stages and in its fall (demo_art.cpp, demo_scenery.cpp).
#pragma once
#include <cstdint>

#include "demo_sheet.h"

namespace demo {

// Black is the sheets' transparent colour: the art outlines with a dark ink.
inline constexpr uint32_t kInk = 0x202028, kWhite = 0xF8F8F8, kYellow = 0xF8D030, kOrange = 0xF08020,
                          kRed = 0xD83020, kDarkRed = 0x8C1C14, kSkin = 0xF8C098, kBlue = 0x3060D0,
                          kNavy = 0x1C2C70, kGreen = 0x30B040, kLightGreen = 0x90E070, kGrey = 0x606068,
                          kLightGrey = 0xB0B0B8, kBrown = 0x804020, kPurple = 0x8040C0, kCloudWhite = 0xFCFCFC;

// The hero in a 32 x 32 cell: cap, face, body and legs.
enum class HeroFacing { Down, Up, Right, Left };
enum class HeroPose { Stand, Step, Jump, Shoot, Hurt };
void DrawHero(Sheet& s, int x, int y, HeroFacing facing, HeroPose pose);

// An ellipse that, leaving a 640-pixel-wide picture on one side, comes back
// on the other, so the picture tiles without a seam; a white cloud of such
// ellipses about `size` pixels wide on each side of (cx, cy).
void WrappedEllipse(Sheet& s, int cx, int cy, int rx, int ry, uint32_t c);
void Cloud(Sheet& s, int cx, int cy, int size);

}  // namespace demo
