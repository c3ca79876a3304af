// The demo's databases and System.dat: the music and sounds, the effects
// the stages play, the hero's animations, and the game's menus, texts,
// status line, lives and rankings.
#include <iterator>
#include <string>

#include "demo_game.h"
#include "records/database.h"
#include "records/system_data.h"

namespace demo {

namespace {

template <class T>
T& Entry(cCheckedVector<T>& list, int n) {
  if (list.Size() <= n) list.resize(static_cast<size_t>(n) + 1);
  return list.At(n);
}

void SetMedia(cCheckedVector<cBgmData>& list, int n, const char* name, const char* file) {
  Entry(list, n).m_strName = name;
  Entry(list, n).m_strFile = file;
}

void SetMedia(cCheckedVector<cSoundData>& list, int n, const char* name, const char* file) {
  Entry(list, n).m_strName = name;
  Entry(list, n).m_strFile = file;
}

// An effect image: `frames` cells of w x h side by side, each shown for
// `tenths` tenths of a second.
void SetEffect(cDatabase& db, int n, const char* name, const char* file, int w, int h, int frames, int tenths) {
  cEffectData& e = Entry(db.m_vecEffect, n);
  e.m_strName = name;
  e.m_strFile = file;
  e.m_nCellWidth = w;
  e.m_nCellHeight = h;
  e.m_vecFrame.resize(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    e.m_vecFrame.At(f).m_nGraphic = f;
    e.m_vecFrame.At(f).m_nTime = tenths;
  }
}

template <class T>
void SetKind(cCheckedVector<T>& list, int n, const char* name, int kind, std::initializer_list<int> params) {
  T& e = Entry(list, n);
  e.m_strName = name;
  e.m_nKind = kind;
  int i = 0;
  for (int p : params) e.m_nParam[i++] = p;
}

void WriteAnimations(cDatabase& db) {
  // Animation set 0, which every chara plays: moving on the ground or in
  // flight alternates the sheet's columns 0 and 1 (the two steps of a walk,
  // the wings up and down) a tenth of a second each; standing shows column
  // 0, hovering flaps on. The sheet draws an invincible chara or a block
  // chara (the helpers, the moving platforms) as any other, so the set adds
  // nothing to their graphic: the offsets a new set has would show cells
  // beyond the sheet's eight columns.
  cAnimeSetData& set = db.m_vecAnimeSet.At(0);
  set.m_nInvincibleOffset = 0;
  set.m_nBlockCharaOffset = 0;
  set.m_nFlightOffset = 0;
  for (int entry : {1, 2, 3}) {
    cCheckedVector<cAnimeFrameData>& frames = set.m_vecAnime.At(entry).m_vecFrame;
    frames.resize(2);
    for (int f = 0; f < 2; ++f) {
      frames.At(f).m_nGraphic = f;
      frames.At(f).m_nTime = 1;
    }
  }
  // Animations 1 and 2, which the hero's jump and shot commands play: the
  // jumping pose for half a second, the shooting pose for two tenths. Each
  // is one held frame, shown from the command's start.
  const struct {
    const char* name;
    int column, tenths;
  } poses[] = {{"Jump", kHeroJumpColumn, 5}, {"Shot", kHeroShotColumn, 2}};
  for (int k = 0; k < 2; ++k) {
    cAnimeData& anime = Entry(db.m_vecAnime, k + 1);
    anime.m_strName = poses[k].name;
    anime.m_vecFrame.resize(1);
    anime.m_vecFrame.At(0).m_nGraphic = poses[k].column;
    anime.m_vecFrame.At(0).m_nTime = poses[k].tenths;
    anime.m_vecFrame.At(0).m_nLock = 1;
  }
}

bool WriteDatabases() {
  cDatabase db;
  SetMedia(db.m_vecBgm, kBgmTitle, "Title", "bgm\\Title.mid");
  SetMedia(db.m_vecBgm, kBgmWorldMap, "WorldMap", "bgm\\WorldMap.mid");
  SetMedia(db.m_vecBgm, kBgmChallenge, "Challenge", "bgm\\Challenge.mid");
  SetMedia(db.m_vecBgm, kBgmOption, "Option", "bgm\\Option.mid");
  // The first stage's tune has the name of the player's own stage slot.
  SetMedia(db.m_vecBgm, kBgmMeadow, "Meadow", "bgm\\Stage.mid");
  SetMedia(db.m_vecBgm, kBgmSky, "Sky", "bgm\\Sky.mid");
  SetMedia(db.m_vecBgm, kBgmCastle, "Castle", "bgm\\Castle.mid");
  SetMedia(db.m_vecBgm, kBgmEnding, "Ending", "bgm\\Ending.mid");
  SetMedia(db.m_vecSound, kSoundCoin, "Coin", "wave\\Coin.wav");
  SetMedia(db.m_vecSound, kSoundShot, "Shot", "wave\\Shot.wav");
  SetMedia(db.m_vecSound, kSoundLife, "Life", "wave\\Life.wav");
  SetMedia(db.m_vecSound, kSoundPower, "Power", "wave\\Power.wav");
  SetMedia(db.m_vecSound, kSoundHit, "Hit", "wave\\Hit.wav");
  SetMedia(db.m_vecSound, kSoundExplosion, "Explosion", "wave\\Explosion.wav");
  SetMedia(db.m_vecSound, kSoundJump, "Jump", "wave\\Jump.wav");

  SetEffect(db, kEffectSpark, "Spark", "bmp\\effect\\Spark.bmp", 32, 32, 4, 1);
  SetEffect(db, kEffectExplosion, "Explosion", "bmp\\effect\\Explosion.bmp", 64, 64, 8, 1);
  // The hero thrown up and falling out of a tall picture, over a second:
  // the life is lost when its death has lasted the second as well.
  SetEffect(db, kEffectHeroFall, "HeroFall", "bmp\\effect\\HeroFall.bmp", 48, 288, 10, 1);
  SetEffect(db, kEffectSparkle, "Sparkle", "bmp\\effect\\Sparkle.bmp", 64, 64, 6, 1);

  // A hurt or powered-up hero blinks for 1.5 s; a beaten boss bursts into
  // four quarters flying 64 pixels apart; other charas split into sliding
  // stripes.
  SetKind(db.m_vecCharaEffect, kCharaEffectBlink, "Blink", 6, {15, 3});
  SetKind(db.m_vecCharaEffect, kCharaEffectBurst, "Burst", 1, {20, 0, 64});
  SetKind(db.m_vecCharaEffect, kCharaEffectSplit, "Split", 2, {4, 0, 24, 4});
  // A sideways shake of 6 pixels, 4 swings in 0.4 s.
  SetKind(db.m_vecScrEffect, kScrEffectShake, "Shake", 2, {4, 6, 4});

  WriteAnimations(db);
  if (!db.SaveAll("data\\database")) return false;
  // Saving a stage or a command drops music and sound numbers its database
  // does not list: the stages written next must see these entries.
  g_Database = db;
  return true;
}

std::string SystemSoundFile(int id) { return "wave\\System" + std::string(id < 10 ? "0" : "") + std::to_string(id) + ".wav"; }

bool WriteSystemData() {
  cSystemData system;
  system.m_strTitle = "Tarvamo4 Demo";
  for (int id = 0; id < kSystemSoundCount; ++id) system.m_vecSoundFile.At(id) = SystemSoundFile(id);
  // The option rows in the order of the kinds they edit (colour set, music,
  // sound volume, ranking entry, ranking name, back), each named for it.
  const char* const optionCaptions[] = {"カラーセット", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"};
  for (int kind = 0; kind < static_cast<int>(std::size(optionCaptions)); ++kind) {
    system.m_vecOptionMenu.At(kind).m_strCaption = optionCaptions[kind];
    system.m_vecOptionMenu.At(kind).m_bEnable = 1;
  }
  // Music for each scene: the title, the world map and its menu, the
  // challenge list, the options.
  const int sceneMusic[] = {kBgmTitle, kBgmWorldMap, kBgmChallenge, kBgmOption};
  for (int slot = 0; slot < 4; ++slot) {
    system.m_vecBgm.At(slot) = sceneMusic[slot];
    system.m_vecBgmLoop.At(slot) = 1;
  }
  system.m_nChallengeStages = kStageCount;
  // The challenge list counts stages ("ステージ1" ...), not worlds.
  system.m_vecText.At(0) = "ステージ";
  // The stage stays behind the pause menu.
  system.m_bPauseHideStage = 0;
  // A beaten chara stays until its death effect has played.
  system.m_bKeepDeadChara = 1;
  // Three lives in story and challenge play and for a free stage; a 1-up
  // item gives one more. Replays never run out.
  for (int mode = 0; mode < 4; ++mode) {
    system.m_vecStartLives.At(mode) = mode == 3 ? 99 : 3;
    system.m_vecInfiniteLives.At(mode) = mode == 3 ? 1 : 0;
  }
  // Story stages rank the score; the challenge list the score and the time
  // left, against the clock.
  for (int kind = 0; kind < 5; ++kind) {
    system.m_vecModeRanking.At(0).m_vecKind.At(kind) = kind == 0 ? 1 : 0;
    system.m_vecModeRanking.At(1).m_vecKind.At(kind) = kind <= 1 ? 1 : 0;
  }
  // The status line: the score, the life gauge (its warning colour at one
  // hit left) and the lives, each named; the stage score and the second
  // gauge, which the demo does not use, are left out. Every coin and enemy
  // adds to the score at once, so the score line counts up as the hero
  // plays.
  const struct {
    int show;
    const char* name;
    int digits;
  } status[kStatusEntryCount] = {{1, "スコア ", 6}, {0, "", 0}, {1, "ＨＰ ", 0}, {0, "", 0}, {1, "のこり ", 2}};
  for (int i = 0; i < kStatusEntryCount; ++i) {
    cSystemStatusData& s = system.m_vecStatus.At(i);
    s.m_bShow = status[i].show;
    s.m_bIcon = 0;
    s.m_strName = status[i].name;
    s.m_nDigits = status[i].digits;
    s.m_bShowValue = 0;
  }
  system.m_vecStatus.At(2).m_nWarn = 1;
  system.m_vecStatus.At(2).m_bWarnPercent = 0;
  // DirectDraw picked in the start-up dialog plays in the window at the
  // desktop's depth; 8-bit colour is for full screen (Bpp=8).
  system.m_nDDDepth = 0;
  for (int k = 0; k < system.m_vecStartOption.Size(); ++k)
    if (system.m_vecStartOption.At(k).m_strName == "ShowFps") system.m_vecStartOption.At(k).m_nValue = 0;
  return system.SaveToFile("data\\System.dat");
}

}  // namespace

bool WriteDemoSettings() { return WriteDatabases() && WriteSystemData(); }

}  // namespace demo
