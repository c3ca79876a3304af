// The small game the project maker writes: three story stages joined by a
// road on a world map, an ending, the same stages against the clock as the
// challenge list, their pictures on a palette of their own, music and
// sounds. Every writer works in the current directory (the project folder)
// and goes through the program's own Save. The numbers below tie the
// databases, the pictures and the stages together.
#pragma once
#include <string>
#include <vector>

namespace demo {

class PictureSet;

// Stage n (1, 2) of the story is data\stg4\Stage<n>.stg4_778; stage 3 is
// the first of a series, data\stg4\Stage3-1.stg4_778, whose second stage,
// Stage3-2, is the ending. Challenge stage n is data\stg4\c0<n>-1.stg4_778:
// the story stage with a time limit (and no ending).
inline constexpr int kStageCount = 3;

// Graphics of bmp\Block.bmp (cell (a / 15, a % 15) of 32 x 32).
enum BlockGraphic {
  kBlockGrass = 1,   // ground with grass on top
  kBlockSoil = 2,    // ground below it
  kBlockBrick = 3,   // raised bricks
  kBlockBonus = 4,   // a golden block
  kBlockStone = 5,   // the castle's wall
  kBlockFloor = 6,   // the castle's floor
  kBlockCloud = 7,   // a cloud to stand on
  kBlockBridge = 8,  // a wooden ledge
};

// Rows of bmp\Character1.bmp (graphic n is row n; the animation walks its
// columns: 0 and 1 for a step or a wing beat).
enum CharaGraphic {
  kCharaHero = 1,
  kCharaWalker = 2,
  kCharaFlyer = 3,
  kCharaPlatform = 4,
  kCharaBoss = 5,
  kCharaHopper = 6,
  kCharaNone = 7,  // empty row: the invisible helpers
};
// The hero's poses: standing in column 0, striding in column 1 (the walk
// alternates the two), jumping and shooting in the columns the animations
// of its jump (Anime 1) and shot (Anime 2) show.
inline constexpr int kHeroJumpColumn = 2, kHeroShotColumn = 3;
inline constexpr int kJumpAnime = 1, kShotAnime = 2;

// Items of bmp\Item.bmp (two 32 x 32 frames side by side) and their small
// icons in bmp\Item_Mini.bmp.
enum ItemGraphic {
  kItemCoin = 1,
  kItemGoalTop = 2,  // the top of the goal pole, with its flag
  kItemGoalPole = 3,
  kItemLife = 4,     // one more life
  kItemPower = 5,    // the three-way shot and a full life gauge
};

// Rows of bmp\Shot.bmp.
enum ShotGraphic { kShotHero = 1, kShotBoss = 2, kShotPower = 3 };

// Database entries.
enum EffectEntry { kEffectSpark = 1, kEffectExplosion = 2, kEffectHeroFall = 3, kEffectSparkle = 4 };
enum CharaEffectEntry { kCharaEffectBlink = 1, kCharaEffectBurst = 2, kCharaEffectSplit = 3 };
inline constexpr int kScrEffectShake = 1;
enum SoundEntry {
  kSoundCoin = 1,
  kSoundShot = 2,
  kSoundLife = 3,
  kSoundPower = 4,
  kSoundHit = 5,
  kSoundExplosion = 6,
  kSoundJump = 7,
};
enum BgmEntry {
  kBgmTitle = 1,
  kBgmWorldMap = 2,
  kBgmChallenge = 3,
  kBgmOption = 4,
  kBgmMeadow = 5,
  kBgmSky = 6,
  kBgmCastle = 7,
  kBgmEnding = 8,
};

// The stages' background pictures, and the ending's picture.
inline constexpr const char* kMeadowBack = "bmp\\back\\Meadow.bmp";
inline constexpr const char* kSkyBack = "bmp\\back\\Sky.bmp";
inline constexpr const char* kCastleBack = "bmp\\back\\Castle.bmp";
inline constexpr const char* kEndingBack = "bmp\\back\\Ending.bmp";

// The databases (data\database), data\System.dat (title, menus, texts,
// status line, lives, music of each scene, the challenge list) and the
// player's options.
bool WriteDemoSettings();

// The generated sounds (wave\) and tunes (bgm\) the databases name.
bool WriteDemoSounds();

// data\WorldMap.dat: a road from the start past the three stage points,
// each cleared stage setting its world flag 1..3; the last one's clear
// leads through the ending back to the title.
bool WriteDemoWorldMap();

// The stages: story, ending and challenge.
bool WriteDemoStages();

// Every picture the demo shows, drawn into `pictures`: the built-in sheets
// the player cuts (cursors, marks, gauges, windows, banners, title, map,
// blocks, charas, items, shots) and the backgrounds and effects the
// databases and stages name. The game's name and the title menu's words
// come as System.dat holds them (CP932).
void DrawDemoPictures(PictureSet& pictures, const std::string& titleCp932, const std::vector<std::string>& menuCp932);
void DrawDemoScenery(PictureSet& pictures);

}  // namespace demo
