// The demo's own pictures of the front end and the player's built-in sheets
// outside the stages, laid out where the player cuts each part: the small
// sheet of cursors, marks, icons, the world-map hero and the gauges
// (bmp\Accessory.bmp), the window skin, the status bar, the banner words,
// the title picture and its menu words, and the world map's chips and
// stage points.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "demo_art.h"
#include "demo_game.h"
#include "demo_palette.h"

namespace demo {

void DrawHero(Sheet& s, int x, int y, HeroFacing facing, HeroPose pose) {
  const bool side = facing == HeroFacing::Right || facing == HeroFacing::Left;
  s.Rect(x + 9, y + 3, 14, 5, kRed);  // cap
  s.Rect(x + 10, y + 2, 12, 1, kRed);
  if (facing == HeroFacing::Right) s.Rect(x + 20, y + 6, 6, 2, kDarkRed);  // its peak
  if (facing == HeroFacing::Left) s.Rect(x + 6, y + 6, 6, 2, kDarkRed);
  s.Rect(x + 10, y + 8, 12, 8, facing == HeroFacing::Up ? kBrown : kSkin);  // face or hair
  if (pose == HeroPose::Hurt) {
    // Crossed eyes and an open mouth.
    for (int d = 0; d < 3; ++d) {
      s.Put(x + 12 + d, y + 10 + d, kInk);
      s.Put(x + 14 - d, y + 10 + d, kInk);
      s.Put(x + 17 + d, y + 10 + d, kInk);
      s.Put(x + 19 - d, y + 10 + d, kInk);
    }
    s.Rect(x + 14, y + 14, 4, 2, kDarkRed);
  } else if (facing == HeroFacing::Down) {
    s.Rect(x + 13, y + 10, 1, 2, kInk);
    s.Rect(x + 18, y + 10, 1, 2, kInk);
  } else if (facing == HeroFacing::Right) {
    s.Rect(x + 19, y + 10, 1, 2, kInk);
  } else if (facing == HeroFacing::Left) {
    s.Rect(x + 12, y + 10, 1, 2, kInk);
  }
  s.Rect(x + 9, y + 16, 14, 8, kBlue);  // body
  s.Rect(x + 9, y + 22, 14, 2, kNavy);  // belt
  if (pose == HeroPose::Jump || pose == HeroPose::Hurt) {
    s.Rect(x + 6, y + 9, 3, 8, kSkin);  // hands up
    s.Rect(x + 23, y + 9, 3, 8, kSkin);
    s.Rect(x + 10, y + 24, 12, 3, kBrown);  // knees up
    s.Rect(x + 9, y + 27, 6, 2, kInk);
    s.Rect(x + 17, y + 27, 6, 2, kInk);
    return;
  }
  if (pose == HeroPose::Shoot) {
    s.Rect(x + 1, y + 17, 8, 3, kSkin);  // the arm ahead (left)
    s.Rect(x + 23, y + 17, 2, 5, kSkin);
    s.Disc(x + 2, y + 18, 2, kWhite, kYellow);
  } else {
    s.Rect(x + 7, y + 17, 2, 5, kSkin);  // hands
    s.Rect(x + 23, y + 17, 2, 5, kSkin);
  }
  const bool step = pose == HeroPose::Step;
  const int left = step ? 3 : 0, right = step || pose == HeroPose::Stand || !side ? 0 : 3;
  s.Rect(x + 10, y + 24, 5, 5 - left, kBrown);  // legs
  s.Rect(x + 17, y + 24, 5, 5 - right, kBrown);
  s.Rect(x + 9, y + 29 - left, 6, 2, kInk);  // shoes
  s.Rect(x + 17, y + 29 - right, 6, 2, kInk);
}

// Shapes that leave a 640-pixel-wide picture on one side come back on the
// other, so the picture tiles without a seam.
void WrappedEllipse(Sheet& s, int cx, int cy, int rx, int ry, uint32_t c) {
  for (int shift : {-640, 0, 640}) s.Ellipse(cx + shift, cy, rx, ry, c);
}

void Cloud(Sheet& s, int cx, int cy, int size) {
  WrappedEllipse(s, cx, cy + size / 4, size, size / 3, 0xE0ECFC);
  WrappedEllipse(s, cx - size / 2, cy, size / 2, size / 3, kCloudWhite);
  WrappedEllipse(s, cx + size / 3, cy - size / 5, size * 3 / 5, size * 2 / 5, kCloudWhite);
}

namespace {

// A small red heart in a 16 x 16 cell.
void Heart(Sheet& s, int x, int y) {
  s.Disc(x + 5, y + 6, 4, kRed, kDarkRed);
  s.Disc(x + 10, y + 6, 4, kRed, kDarkRed);
  for (int r = 0; r < 6; ++r) s.Rect(x + 2 + r, y + 8 + r, 12 - 2 * r, 1, r == 5 ? kDarkRed : kRed);
  s.Rect(x + 4, y + 4, 2, 2, kWhite);
}

// The hero's head in a 16 x 16 cell: the life icon.
void HeroHead(Sheet& s, int x, int y) {
  s.Rect(x + 3, y + 2, 10, 4, kRed);
  s.Rect(x + 10, y + 5, 4, 2, kDarkRed);
  s.Rect(x + 3, y + 6, 10, 7, kSkin);
  s.Rect(x + 10, y + 8, 1, 2, kInk);
  s.Rect(x + 4, y + 13, 8, 2, kBlue);
}

// 128 x 208: cursors and marks in the top row, icons below, the hero's
// walk from y 64, the gauges from y 128: the frame 50 x 16, the fill (a
// bar 10 pixels high inside the frame) and the fill in its warning colour,
// 16 rows apart, the life gauge at x 0 and the second gauge at x 64.
Sheet Accessory() {
  Sheet s(128, 208);
  s.Arrow(4, 4, 24, 24, kYellow, kInk);   // (0, 0) the menu cursor
  s.Arrow(66, 2, 12, 12, kYellow, kInk);  // (64, 0) the list cursor
  s.Disc(88, 8, 5, kOrange, kInk);         // (80, 0) the chosen item's mark
  s.Disc(111, 15, 13, kGreen, kInk);       // (96, 0) a cleared stage: a check
  for (int i = 0; i < 6; ++i) {
    s.Rect(103 + i, 14 + i, 2, 2, kWhite);
    s.Rect(109 + i, 19 - i * 2, 2, 2, kWhite);
  }
  s.Disc(7, 39, 6, kYellow, kOrange);  // (0, 32) the score: a coin
  s.Rect(5, 36, 2, 6, kWhite);
  s.Rect(20, 34, 2, 12, kInk);  // (16, 32) the stage score: a flag
  s.Rect(22, 34, 8, 6, kRed);
  Heart(s, 32, 32);                    // (32, 32) the life gauge
  s.Disc(55, 40, 6, kLightGreen, kGreen);  // (48, 32) the second gauge
  HeroHead(s, 64, 32);                 // (64, 32) the lives
  HeroHead(s, 0, 48);                  // (0, 48) the lives on the map
  s.Arrow(18, 50, 12, 12, kOrange, kInk);  // (16, 48) the ranking mark
  for (int f = 0; f < 4; ++f) {
    const HeroPose pose = f % 2 == 1 ? HeroPose::Step : HeroPose::Stand;
    DrawHero(s, 32 * f, 64, f < 2 ? HeroFacing::Down : HeroFacing::Up, pose);
    DrawHero(s, 32 * f, 96, f < 2 ? HeroFacing::Right : HeroFacing::Left, pose);
  }
  for (int x : {0, 64}) {
    s.Rect(x, 128, 50, 16, kLightGrey);  // the frame
    s.Rect(x + 1, 129, 48, 14, 0x181828);
    const uint32_t fill = x == 0 ? 0x38C848 : 0x38A0E8, light = x == 0 ? 0xA0F0A0 : 0xA0D8F8;
    s.Rect(x + 2, 147, 46, 10, fill);  // the fill
    s.Rect(x + 2, 147, 46, 2, light);
    s.Rect(x + 2, 163, 46, 10, kRed);  // the warning fill
    s.Rect(x + 2, 163, 46, 2, kOrange);
  }
  return s;
}

// The windows' skin, what every window shows inside its frame (the menus,
// the questions, the save slots, messages, the option and challenge
// screens, rankings): a deep blue panel, lighter at the top, with faint
// diagonal lines. Dark enough that white text reads on every pixel of it.
Sheet WindowSkin() {
  Sheet s(640, 480);
  s.Gradient(0, 480, 0x2A3E9A, 0x0E1846, 10);
  for (int y = 0; y < 480; ++y)
    for (int x = (y % 8); x < 640; x += 8) s.Put(x, y, Sheet::Mix(s.At(x, y), 0x000000, 1, 4));
  return s;
}

// The status bar (the player cuts 640 x 20 from the top left), opaque, so
// the score and gauge stand on the same dark blue wherever the view is.
Sheet StatusBar() {
  Sheet s(640, 64);
  s.Rect(0, 0, 640, 19, 0x101838);
  s.Rect(0, 19, 640, 1, 0x6070B0);
  return s;
}

// The banner words and the big digits: "STAGE" (0, 0), "REPLAY" (0, 32)
// and "CLEAR!" (0, 64) 128 x 32, "GAME OVER" (0, 96) 144 x 32, "START!"
// (160, 0) 80 x 32, and the digits 0-9 in 32 x 32 cells from (0, 128) (the
// stage number) and (0, 160) (the time limit).
Sheet BannerWords() {
  Sheet s(320, 192);
  s.Text("STAGE", 28, 6, 2, kYellow, kInk);
  s.Text("REPLAY", 28, 4, 34, kYellow, kInk);
  s.Text("CLEAR!", 28, 6, 66, kYellow, kInk);
  s.Text("GAME OVER", 24, 4, 100, kRed, kWhite);
  s.Text("START!", 24, 162, 4, kWhite, kInk);
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    s.Text(digit, 28, 32 * d + 9, 130, kYellow, kInk);
    s.Text(digit, 28, 32 * d + 9, 162, kWhite, kInk);
  }
  return s;
}

// The title picture: sky, clouds and hills, a castle far away, the hero and
// an enemy on the grass, the game's name; a dark panel for the menu, which
// the title scene draws at (160, 240), 7 rows of 32 with the cursor in the
// first 32 pixels.
Sheet Title(std::string_view name) {
  Sheet s(640, 480);
  s.Gradient(0, 360, 0x3A6CD8, 0xB8DCF8, 12);
  s.Disc(540, 80, 34, 0xFFF0A0, 0xFFE070);
  Cloud(s, 90, 70, 44);
  Cloud(s, 330, 200, 36);
  Cloud(s, 560, 190, 30);
  // The castle on the far hill.
  s.Ellipse(520, 360, 170, 90, 0x6C9CC8);
  for (int tx : {470, 560}) {
    s.Rect(tx, 230, 26, 80, 0x8090B0);
    for (int k = 0; k < 3; ++k) s.Rect(tx + k * 10, 222, 6, 8, 0x8090B0);
  }
  s.Rect(480, 262, 100, 60, 0x8090B0);
  s.Rect(520, 290, 20, 32, 0x404860);
  s.Ellipse(120, 400, 230, 120, 0x58A848);
  s.Ellipse(470, 420, 260, 110, 0x4C9840);
  s.Rect(0, 424, 640, 56, 0x3A2412);
  s.Rect(0, 424, 640, 8, 0x48B038);
  s.Rect(0, 432, 640, 2, 0x2F8A2A);
  DrawHero(s, 60, 392, HeroFacing::Right, HeroPose::Stand);
  // The menu's panel.
  s.Rect(148, 232, 300, 242, kFrameColor);
  s.Rect(150, 234, 296, 238, 0x16205A);
  const int w = Sheet::TextWidth(name, 56);
  s.Text(name, 56, (640 - w) / 2, 70, kYellow, kInk, 3);
  const std::string sub = "デモゲーム";
  s.Text(sub, 24, (640 - Sheet::TextWidth(sub, 24)) / 2, 146, kWhite, kInk);
  return s;
}

// The title menu's words, one 32-pixel row a kind (row = kind), on the key.
Sheet MenuWords(const std::vector<std::string>& captions) {
  Sheet s(256, 32 * static_cast<int>(captions.size()));
  for (size_t k = 0; k < captions.size(); ++k) s.Text(captions[k], 24, 8, 32 * static_cast<int>(k) + 4, kWhite, kInk);
  return s;
}

// The map's chips, five a row: 0 sea, 1 grass, 2 forest, 3 mountain, 4
// sand (not passable), then road (passable) for every kind from 5 on.
Sheet MapChips() {
  Sheet s(160, 320);
  for (int k = 0; k < 50; ++k) {
    const int x = (k % 5) * 32, y = (k / 5) * 32;
    switch (k) {
      case 0:
        s.Rect(x, y, 32, 32, 0x2060C0);
        for (int w = 0; w < 3; ++w) s.Rect(x + 4 + 8 * w, y + 8 + 9 * w, 8, 2, 0x80B0F0);
        break;
      case 1:
        s.Rect(x, y, 32, 32, 0x58B048);
        for (int t = 0; t < 4; ++t) s.Rect(x + 5 + 7 * t, y + 6 + 5 * (t % 3), 2, 4, 0x3C8030);
        break;
      case 2:
        s.Rect(x, y, 32, 32, 0x58B048);
        s.Ellipse(x + 10, y + 12, 8, 9, 0x2C7028);
        s.Ellipse(x + 22, y + 18, 8, 9, 0x2C7028);
        s.Rect(x + 9, y + 20, 2, 6, kBrown);
        s.Rect(x + 21, y + 26, 2, 5, kBrown);
        break;
      case 3:
        s.Rect(x, y, 32, 32, 0x58B048);
        for (int r = 0; r < 24; ++r) s.Rect(x + 16 - r / 2 - 2, y + 4 + r, r + 4, 1, r < 6 ? kWhite : 0x8C7860);
        break;
      case 4: s.Rect(x, y, 32, 32, 0xE8D090); break;
      default:
        s.Rect(x, y, 32, 32, 0x58B048);
        s.Rect(x + 2, y + 2, 28, 28, 0xD8B070);
        for (int d = 0; d < 3; ++d) s.Rect(x + 6 + 9 * d, y + 10 + 6 * (d % 2), 3, 2, 0xB89050);
        break;
    }
  }
  return s;
}

// Stage points, one 32-pixel row a stage: the meadow's flag, the sky
// road's cloud, the castle; column 0 not cleared yet, column 32 cleared
// (the same with a gold star).
Sheet StagePoints() {
  Sheet s(64, 320);
  for (int col = 0; col < 2; ++col) {
    const int x = 32 * col;
    s.Ellipse(x + 16, 26, 12, 4, kGrey);  // row 0: a flag on a stone
    s.Rect(x + 10, 4, 2, 22, kInk);
    s.Rect(x + 12, 4, 12, 8, kRed);
    s.Ellipse(x + 16, 32 + 20, 13, 7, 0xE0ECFC);  // row 1: a cloud
    s.Ellipse(x + 11, 32 + 15, 7, 6, kCloudWhite);
    s.Ellipse(x + 20, 32 + 13, 8, 7, kCloudWhite);
    s.Rect(x + 6, 64 + 10, 20, 20, 0x8090B0);  // row 2: the castle
    for (int k = 0; k < 3; ++k) s.Rect(x + 6 + 8 * k, 64 + 6, 4, 4, 0x8090B0);
    s.Rect(x + 13, 64 + 20, 6, 10, 0x404860);
    s.Rect(x + 14, 64 + 1, 2, 6, kInk);
    s.Rect(x + 16, 64 + 1, 6, 4, kRed);
    if (col == 1)
      for (int row = 0; row < 3; ++row)
        for (int r = 0; r < 6; ++r) {
          s.Rect(x + 25 - r, 32 * row + 2 + r, 2 * r + 1, 1, kYellow);
          s.Rect(x + 25 - r, 32 * row + 13 - r, 2 * r + 1, 1, kYellow);
        }
  }
  return s;
}

}  // namespace

void DrawDemoPictures(PictureSet& pictures, const std::string& titleCp932, const std::vector<std::string>& menuCp932) {
  pictures.Add("bmp\\Accessory.bmp", Accessory());
  pictures.Add("bmp\\Window.bmp", WindowSkin());
  pictures.Add("bmp\\StatusWindow.bmp", StatusBar());
  pictures.Add("bmp\\Word.bmp", BannerWords());
  pictures.Add("bmp\\Title.bmp", Title(titleCp932));
  pictures.Add("bmp\\GameMode.bmp", MenuWords(menuCp932));
  pictures.Add("bmp\\WorldMapChip.bmp", MapChips());
  pictures.Add("bmp\\WorldEvent.bmp", StagePoints());
  // The sheets the player loads whatever a game draws from them: the debug
  // sheet, the marks over charas and items, the icon letters of the fonts.
  // The demo shows none of them, so they hold nothing but the transparent
  // colour.
  pictures.Add("bmp\\Debug.bmp", Sheet(16, 16));
  pictures.Add("bmp\\Mark.bmp", Sheet(32, 32));
  pictures.Add("bmp\\Symbol.bmp", Sheet(16, 16));
}

}  // namespace demo
