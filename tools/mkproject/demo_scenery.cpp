// The pictures of the demo's stages: blocks, charas, items and their small
// icons, shots, the effects the databases name and the four backgrounds
// (meadow, sky, castle, the ending's evening). Backgrounds are 640 pixels
// wide and tile sideways without a seam; their bottom rows are dark, so
// the hint the results draw at the bottom of the screen reads over a pit
// as well as over the ground.
#include <string>

#include "demo_art.h"
#include "demo_game.h"
#include "demo_palette.h"

namespace demo {

namespace {

constexpr uint32_t kGrass = 0x48B038, kGrassDark = 0x2F8A2A, kSoil = 0x3A2412, kSoilDark = 0x2A180A,
                   kSoilLight = 0x5A3418, kBrick = 0xB86434, kBrickLight = 0xDE9660, kMortar = 0x5C2E16,
                   kStone = 0x5A6078, kStoneLight = 0x7C84A0, kStoneDark = 0x383C50, kWood = 0xC08040,
                   kWoodDark = 0x7C4C24, kGold = 0xF0B030, kCloudShade = 0xC8D8F0, kPitDark = 0x120A04;

// Dark soil with a few darker specks; (x, y) is the cell's top left, the
// soil starting `top` rows into it.
void Soil(Sheet& s, int x, int y, int top) {
  s.Rect(x, y + top, 32, 32 - top, kSoil);
  const int specks[6][2] = {{4, 6}, {20, 3}, {12, 14}, {27, 18}, {6, 24}, {18, 27}};
  for (const auto& p : specks)
    if (p[1] >= top) s.Rect(x + p[0], y + p[1], 3, 2, kSoilDark);
}

// Blocks in 32 x 32 cells, graphic a at ((a / 15) x 32, (a % 15) x 32).
Sheet Blocks() {
  Sheet s(320, 480);
  for (int a = 1; a <= 8; ++a) {
    const int x = 0, y = 32 * a;
    switch (a) {
      case kBlockGrass:
        Soil(s, x, y, 8);
        s.Rect(x, y, 32, 6, kGrass);
        s.Rect(x, y + 6, 32, 2, kGrassDark);
        for (int k = 0; k < 4; ++k) s.Rect(x + 3 + 8 * k, y + 8, 3, 2, kGrassDark);
        s.Rect(x, y + 10, 32, 1, kSoilLight);
        break;
      case kBlockSoil: Soil(s, x, y, 0); break;
      case kBlockBrick:
        for (int yy = 0; yy < 32; ++yy)
          for (int xx = 0; xx < 32; ++xx) {
            const int row = yy / 8, bx = (xx + (row % 2) * 8) % 16, by = yy % 8;
            s.Put(x + xx, y + yy, (bx == 0 || by == 0) ? kMortar : (by == 1 ? kBrickLight : kBrick));
          }
        break;
      case kBlockBonus:
        s.Rect(x, y, 32, 32, kInk);
        s.Rect(x + 1, y + 1, 30, 30, kGold);
        s.Rect(x + 1, y + 1, 30, 2, kYellow);
        for (int cx : {4, 26})
          for (int cy : {4, 26}) s.Rect(x + cx, y + cy, 2, 2, kInk);
        s.Disc(x + 16, y + 16, 7, kYellow, kOrange);
        break;
      case kBlockStone:
      case kBlockFloor:
        for (int yy = 0; yy < 32; ++yy)
          for (int xx = 0; xx < 32; ++xx) {
            const int row = yy / 16, bx = (xx + (row % 2) * 16) % 32, by = yy % 16;
            s.Put(x + xx, y + yy, (bx == 0 || by == 0) ? kStoneDark : (by == 1 ? kStoneLight : kStone));
          }
        if (a == kBlockFloor) {
          s.Rect(x, y, 32, 4, kStoneLight);
          s.Rect(x, y + 4, 32, 1, kStoneDark);
        }
        break;
      case kBlockCloud:
        s.Ellipse(x + 16, y + 18, 15, 11, kCloudShade);
        s.Ellipse(x + 10, y + 13, 9, 8, kWhite);
        s.Ellipse(x + 21, y + 12, 10, 9, kWhite);
        break;
      case kBlockBridge:
        s.Rect(x, y, 32, 32, kWoodDark);
        s.Rect(x + 1, y + 1, 30, 14, kWood);
        s.Rect(x + 1, y + 17, 30, 14, kWood);
        s.Rect(x + 1, y + 1, 30, 2, kBrickLight);
        s.Rect(x + 1, y + 17, 30, 2, kBrickLight);
        break;
    }
  }
  return s;
}

constexpr int RowY(int graphic) { return graphic * 32; }

// The enemies, facing left (the program mirrors them), in a 32 x 32 cell;
// `step` is the other half of their walk or wing beat.
void Walker(Sheet& s, int x, int y, bool step) {
  s.Ellipse(x + 16, y + 12, 13, 10, 0xA04818);
  s.Rect(x + 5, y + 9, 22, 2, 0xC86830);
  s.Rect(x + 9, y + 18, 14, 8, 0xF0D8B0);
  s.Rect(x + 11, y + 19, 3, 4, kInk);
  s.Rect(x + 18, y + 19, 3, 4, kInk);
  s.Rect(x + 6 + (step ? 2 : 0), y + 26, 8, 5, kInk);
  s.Rect(x + 18 - (step ? 2 : 0), y + 26, 8, 5, kInk);
}

void Flyer(Sheet& s, int x, int y, bool step) {
  s.Ellipse(x + 16, y + 16, 8, 7, kPurple);
  s.Rect(x + 10, y + 13, 3, 3, kWhite);
  s.Put(x + 10, y + 14, kInk);
  s.Rect(x + 13, y + 21, 6, 2, kYellow);
  for (int w = 0; w < 8; ++w) {
    const int dy = step ? w / 2 : -w / 2;
    s.Rect(x + 7 - w, y + 14 + dy, 1, 4, 0x6030A0);
    s.Rect(x + 24 + w, y + 14 + dy, 1, 4, 0x6030A0);
  }
}

void Hopper(Sheet& s, int x, int y, bool step) {
  s.Ellipse(x + 16, y + 18, 12, 11, 0x2C9C6C);
  s.Ellipse(x + 16, y + 22, 8, 6, 0x9CE0B0);
  s.Disc(x + 10, y + 10, 4, kWhite, kInk);
  s.Disc(x + 22, y + 10, 4, kWhite, kInk);
  s.Rect(x + 9, y + 10, 2, 2, kInk);
  s.Rect(x + 21, y + 10, 2, 2, kInk);
  s.Rect(x + 4, y + 27 - (step ? 3 : 0), 8, 4, 0x1C6C4C);
  s.Rect(x + 20, y + 27 - (step ? 3 : 0), 8, 4, 0x1C6C4C);
}

void Boss(Sheet& s, int x, int y, bool step) {
  s.Ellipse(x + 16, y + 17, 15, 14, 0xC02020);
  s.Ellipse(x + 16, y + 22, 10, 7, 0xE05040);
  s.Rect(x + 3, y + 1, 4, 8, kWhite);
  s.Rect(x + 25, y + 1, 4, 8, kWhite);
  s.Rect(x + 7, y + 10, 6, 5, kYellow);
  s.Rect(x + 19, y + 10, 6, 5, kYellow);
  s.Rect(x + 8, y + 12, 2, 2, kInk);
  s.Rect(x + 20, y + 12, 2, 2, kInk);
  s.Rect(x + 8, y + 20, 16, 4, kInk);
  for (int t = 0; t < 4; ++t) s.Rect(x + 9 + 4 * t, y + 20, 2, 2, kWhite);
  s.Rect(x + 6 + (step ? 2 : 0), y + 29, 8, 3, kInk);
  s.Rect(x + 18 - (step ? 2 : 0), y + 29, 8, 3, kInk);
}

// The charas of bmp\Character1.bmp facing left (the program mirrors them),
// one row a graphic. The demo's animation alternates columns 0 and 1 while
// a chara moves and shows column 0 at rest: the hero stands in column 0,
// strides in column 1, jumps in column 2 and shoots in column 3 (its later
// columns walk on); the others take their two steps in even and odd
// columns. Row 7, the invisible helpers', stays empty.
Sheet Charas() {
  Sheet s(256, 480);
  for (int col = 0; col < 8; ++col) {
    const bool step = col % 2 == 1;
    const int x = col * 32;
    HeroPose pose = step ? HeroPose::Step : HeroPose::Stand;
    if (col == kHeroJumpColumn) pose = HeroPose::Jump;
    if (col == kHeroShotColumn) pose = HeroPose::Shoot;
    DrawHero(s, x, RowY(kCharaHero), HeroFacing::Left, pose);
    Walker(s, x, RowY(kCharaWalker), step);
    Flyer(s, x, RowY(kCharaFlyer), step);
    // The moving platform: a wooden plank with a rivet at each end.
    // A plank 24 pixels high on the cell's bottom, where a chara's block box
    // lies, so the hero stands on its top edge.
    s.Rect(x, RowY(kCharaPlatform) + 8, 32, 24, kWoodDark);
    s.Rect(x + 1, RowY(kCharaPlatform) + 9, 30, 22, kWood);
    s.Rect(x + 1, RowY(kCharaPlatform) + 9, 30, 3, kBrickLight);
    s.Rect(x + 3, RowY(kCharaPlatform) + 18, 3, 3, kInk);
    s.Rect(x + 26, RowY(kCharaPlatform) + 18, 3, 3, kInk);
    Boss(s, x, RowY(kCharaBoss), step);
    Hopper(s, x, RowY(kCharaHopper), step);
  }
  return s;
}

// Items, two 32 x 32 frames side by side, graphic a at ((a / 15) x 64,
// (a % 15) x 32).
Sheet Items() {
  Sheet s(320, 480);
  for (int frame = 0; frame < 2; ++frame) {
    const int x = 32 * frame;
    int y = 32 * kItemCoin;  // a coin, turning
    s.Ellipse(x + 16, y + 16, frame ? 6 : 10, 12, kOrange);
    s.Ellipse(x + 16, y + 16, frame ? 4 : 8, 10, kYellow);
    s.Rect(x + 15, y + 9, 2, 14, kOrange);
    y = 32 * kItemGoalTop;  // the pole's top: a gold ball and the flag
    s.Rect(x + 14, y + 8, 4, 24, kLightGrey);
    s.Rect(x + 14, y + 8, 1, 24, kWhite);
    s.Disc(x + 16, y + 5, 5, kYellow, kOrange);
    s.Rect(x + 18, y + 10 + frame, 13, 10, kGreen);
    s.Rect(x + 18, y + 10 + frame, 13, 2, kLightGreen);
    s.Disc(x + 25, y + 15 + frame, 2, kWhite, kWhite);
    y = 32 * kItemGoalPole;
    s.Rect(x + 14, y, 4, 32, kLightGrey);
    s.Rect(x + 14, y, 1, 32, kWhite);
    s.Rect(x + 17, y, 1, 32, kGrey);
    y = 32 * kItemLife;  // one more life: the hero's cap in a green ring
    s.Disc(x + 16, y + 16, 14, frame ? 0x60E060 : kGreen, kInk);
    s.Disc(x + 16, y + 16, 10, kWhite, kWhite);
    s.Rect(x + 9, y + 9, 14, 5, kRed);
    s.Rect(x + 10, y + 14, 12, 7, kSkin);
    s.Rect(x + 18, y + 16, 1, 2, kInk);
    s.Rect(x + 10, y + 21, 12, 3, kBlue);
    y = 32 * kItemPower;  // the power-up: a glowing orb with a star
    s.Disc(x + 16, y + 16, 13, frame ? kYellow : kOrange, kDarkRed);
    s.Disc(x + 16, y + 16, 8, kWhite, frame ? kOrange : kYellow);
    for (int r = 0; r < 5; ++r) {
      s.Rect(x + 16 - r, y + 9 + r, 2 * r + 1, 1, kRed);
      s.Rect(x + 16 - r, y + 23 - r, 2 * r + 1, 1, kRed);
    }
  }
  return s;
}

// The items' small icons, 16 x 16, graphic a at ((a / 15) x 32, (a % 15) x
// 16): what pops up over the hero when it takes an item.
Sheet ItemIcons() {
  Sheet s(320, 240);
  for (int x = 0; x < 32; x += 16) {
    int y = 16 * kItemCoin;
    s.Ellipse(x + 8, y + 8, 5, 6, kOrange);
    s.Ellipse(x + 8, y + 8, 3, 5, kYellow);
    y = 16 * kItemGoalTop;
    s.Rect(x + 3, y + 1, 2, 14, kLightGrey);
    s.Rect(x + 5, y + 2, 9, 6, kGreen);
    y = 16 * kItemGoalPole;
    s.Rect(x + 7, y, 2, 16, kLightGrey);
    y = 16 * kItemLife;
    s.Rect(x + 3, y + 3, 10, 4, kRed);
    s.Rect(x + 4, y + 7, 8, 6, kSkin);
    s.Rect(x + 9, y + 9, 1, 2, kInk);
    y = 16 * kItemPower;
    s.Disc(x + 8, y + 8, 6, kOrange, kDarkRed);
    s.Disc(x + 8, y + 8, 3, kWhite, kYellow);
  }
  return s;
}

// Shots in 16 x 16 cells, one row a graphic: round glowing balls, the
// hero's yellow, the boss's red, the power-up's orange and larger.
Sheet Shots() {
  Sheet s(128, 480);
  for (int col = 0; col < 8; ++col) {
    const int x = 16 * col + 8;
    s.Disc(x, 16 * kShotHero + 8, 5, kYellow, kOrange);
    s.Disc(x, 16 * kShotHero + 8, 2, kWhite, kWhite);
    s.Disc(x, 16 * kShotBoss + 8, 6, kRed, kDarkRed);
    s.Disc(x, 16 * kShotBoss + 8, 3, kYellow, kOrange);
    s.Disc(x, 16 * kShotPower + 8, 7, kOrange, kRed);
    s.Disc(x, 16 * kShotPower + 8, 4, kWhite, kYellow);
  }
  return s;
}

// An eight-pointed star of radius r around (cx, cy).
void Star(Sheet& s, int cx, int cy, int r, uint32_t c) {
  for (int d = -r; d <= r; ++d) {
    s.Put(cx + d, cy, c);
    s.Put(cx, cy + d, c);
    if (2 * (d < 0 ? -d : d) <= r) {
      s.Put(cx + d, cy + d, c);
      s.Put(cx + d, cy - d, c);
    }
  }
}

// A hit: a star burst growing and fading, 4 cells of 32 x 32.
Sheet Spark() {
  Sheet s(128, 32);
  for (int f = 0; f < 4; ++f) {
    Star(s, 32 * f + 16, 16, 5 + 3 * f, f < 2 ? kWhite : kYellow);
    s.Disc(32 * f + 16, 16, 3 - f / 2, kYellow, kWhite);
  }
  return s;
}

// The boss's explosion: a fireball growing and turning to smoke, 8 cells
// of 64 x 64.
Sheet Explosion() {
  Sheet s(512, 64);
  const int radius[8] = {8, 14, 20, 25, 28, 29, 29, 28};
  for (int f = 0; f < 8; ++f) {
    const int cx = 64 * f + 32;
    const uint32_t outer = f < 4 ? kRed : (f < 6 ? 0x705048 : 0x5C5C64);
    const uint32_t inner = f < 4 ? kOrange : (f < 6 ? 0x906858 : 0x7C7C84);
    s.Disc(cx, 32, radius[f], outer, kDarkRed);
    s.Disc(cx, 32, radius[f] * 2 / 3, inner, inner);
    if (f < 5) s.Disc(cx, 32, radius[f] / 3, kYellow, kWhite);
  }
  return s;
}

// The hero's fall: 10 cells of 48 x 288 centred on where the hero died; a
// burst, then the hero thrown up 72 pixels and falling out of the bottom.
Sheet HeroFall() {
  Sheet s(480, 288);
  const int rise[10] = {0, -40, -62, -72, -62, -40, -4, 46, 110, 190};
  for (int f = 0; f < 10; ++f) {
    const int x = 48 * f;
    if (f < 2) Star(s, x + 24, 144, 14 + 6 * f, kYellow);
    DrawHero(s, x + 8, 128 + rise[f], HeroFacing::Down, HeroPose::Hurt);
  }
  return s;
}

// The power-up's sparkle: stars circling out, 6 cells of 64 x 64.
Sheet Sparkle() {
  Sheet s(384, 64);
  const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 8; ++k) {
      const int r = 8 + 4 * f;
      Star(s, 64 * f + 32 + dx[(k + f) % 8] * r * (dy[k] ? 7 : 10) / 10,
           32 + dy[(k + f) % 8] * r * (dx[k] ? 7 : 10) / 10, 3, k % 2 ? kYellow : kWhite);
    }
  return s;
}

// Green hills sideways across the picture, their tops near `top`.
void Hills(Sheet& s, int top, uint32_t near, uint32_t far) {
  WrappedEllipse(s, 100, top + 70, 190, 90, far);
  WrappedEllipse(s, 420, top + 60, 220, 80, far);
  WrappedEllipse(s, 250, top + 110, 200, 90, near);
  WrappedEllipse(s, 580, top + 120, 180, 90, near);
}

// The meadow: a blue sky with clouds, far mountains, green hills, and below
// the ground's top (y 416, where the stages' ground starts) the dark of a
// deep hole, which only a pit shows: a gap in the ground must not look like
// a dip the hero could walk through.
Sheet Meadow() {
  Sheet s(640, 480);
  s.Gradient(0, 320, 0x4C8CE4, 0xC4E4FC, 10);
  for (int m = 0; m < 4; ++m)
    for (int r = 0; r < 90; ++r) {
      const int cx = 80 + 160 * m, half = r * 3 / 2;
      for (int shift : {-640, 0, 640}) s.Rect(cx - half + shift, 230 + r, 2 * half, 1, 0x8CA8D0);
    }
  Cloud(s, 80, 70, 40);
  Cloud(s, 300, 120, 30);
  Cloud(s, 500, 60, 46);
  Hills(s, 250, 0x4C9840, 0x68B858);
  s.Rect(0, 380, 640, 36, 0x4C9840);
  s.Gradient(416, 480, kSoilDark, kPitDark, 4);
  return s;
}

// The sky road: high up among the clouds, a sea of clouds far below.
Sheet Sky() {
  Sheet s(640, 480);
  s.Gradient(0, 400, 0x2850B8, 0x98C8F4, 10);
  Cloud(s, 60, 60, 30);
  Cloud(s, 240, 150, 44);
  Cloud(s, 450, 90, 36);
  Cloud(s, 600, 220, 28);
  // The sea of clouds far below, pale in the distance.
  for (int k = 0; k < 16; ++k) WrappedEllipse(s, 40 * k + 20, 318 + (k % 3) * 4, 30, 12, 0xB8CCE8);
  s.Rect(0, 324, 640, 76, 0xB8CCE8);
  s.Gradient(400, 480, 0x8094C0, 0x2C3466, 4);
  return s;
}

// The castle: dark stone walls with lit windows and torches.
Sheet Castle() {
  Sheet s(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int row = y / 24, bx = (x + (row % 2) * 24) % 48, by = y % 24;
      s.Put(x, y, (bx == 0 || by == 0) ? 0x1A1C2A : (by == 1 ? 0x3A3E56 : 0x2C3044));
    }
  for (int w = 0; w < 4; ++w) {
    const int x = 60 + 160 * w;
    s.Rect(x, 110, 40, 80, 0x141838);
    s.Ellipse(x + 20, 110, 20, 16, 0x141838);
    s.Rect(x + 18, 100, 4, 90, 0x2C3044);
    s.Rect(x, 148, 40, 4, 0x2C3044);
    s.Disc(x + 10, 125, 1, kWhite, kWhite);
    // A torch between the windows.
    s.Rect(x + 96, 220, 6, 24, kWoodDark);
    s.Ellipse(x + 99, 212, 6, 10, kOrange);
    s.Ellipse(x + 99, 214, 3, 6, kYellow);
  }
  // As under the meadow, the dark of a hole below the floor's top.
  s.Rect(0, 416, 640, 64, 0x14141E);
  return s;
}

// The ending's evening: the sky turning orange over the hills, the castle
// dark and quiet far away, the first stars.
Sheet Ending() {
  Sheet s(640, 480);
  s.Gradient(0, 380, 0x2A2060, 0xF09048, 12);
  s.Disc(470, 330, 40, 0xFFD070, 0xFFB050);
  for (int k = 0; k < 12; ++k) s.Rect(40 + 53 * k, 20 + (k * 37) % 110, 2, 2, kWhite);
  s.Ellipse(470, 390, 200, 70, 0x403050);
  for (int tx : {430, 510}) {
    s.Rect(tx, 270, 22, 70, 0x302440);
    for (int k = 0; k < 3; ++k) s.Rect(tx + k * 8, 262, 6, 8, 0x302440);
  }
  s.Rect(440, 300, 90, 50, 0x302440);
  Hills(s, 330, 0x285828, 0x386838);
  s.Rect(0, 420, 640, 60, kSoil);
  return s;
}

}  // namespace

void DrawDemoScenery(PictureSet& pictures) {
  pictures.Add("bmp\\Block.bmp", Blocks());
  pictures.Add("bmp\\Character1.bmp", Charas());
  pictures.Add("bmp\\Item.bmp", Items());
  pictures.Add("bmp\\Item_Mini.bmp", ItemIcons());
  pictures.Add("bmp\\Shot.bmp", Shots());
  pictures.Add("bmp\\effect\\Spark.bmp", Spark());
  pictures.Add("bmp\\effect\\Explosion.bmp", Explosion());
  pictures.Add("bmp\\effect\\HeroFall.bmp", HeroFall());
  pictures.Add("bmp\\effect\\Sparkle.bmp", Sparkle());
  pictures.Add(kMeadowBack, Meadow());
  pictures.Add(kSkyBack, Sky());
  pictures.Add(kCastleBack, Castle());
  pictures.Add(kEndingBack, Ending());
}

}  // namespace demo
