// The demo game the project maker writes, played as a new player plays it,
// in the real program run headless. One script goes from the title over
// the world map through the three stages (a pause, a fall into a pit and
// its retry on the way), the boss and the ending back to the title, and
// saves from the world-map menu; a second one goes through the options,
// the challenge list, a challenge stage and the save list. One run of each
// gives the play's state log and a screenshot of each screen: the
// play-through's course, the pictures (golden hashes, each looked at before
// // it was pinned), and the contrast of every text with the pixels around
// it. The same scripts in 8-bit DirectDraw show the same colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/bitmap_file.h"
#include "records/progress_data.h"
#include "records/system_data.h"
#include "records/worldmap_data.h"
#include "support/headless_runner.h"
#include "support/png_image.h"
#include "support/replay_runs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using t4test::PngImage;
using t4test::ReadLines;
using t4test::RunProgram;
using t4test::TempFolder;

namespace {

std::string MakerPath() { return (fs::path(T4_PLAYER_PATH).parent_path() / "tarvamo4-mkproject").string(); }

constexpr const char* kDirect3D32 = "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nShowFps=0\r\nExit\r\n";
constexpr const char* kDirectDraw8 = "Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\nShowFps=0\r\nExit\r\n";

// The play-through. Title: new story. Map: three steps east onto stage 1,
// whose question opens; up to "ステージに挑む", yes. Stage 1 (play from frame
// 165): paused at 185 and continued with button 2 at 225; then run east
// shooting into the first pit; the retry question (587) takes "リトライ"; the
// stage again from 707, run east with button 2 held (shots), jumping over
// the pits and the bricks, to the goal pole (2111). The results are left
// with button 1; on the map button 3 shows and hides the stage's ranking,
// button 2 opens the world-map menu: save, slot 1, yes; back to the map.
// Two steps east, two north onto stage 2 (from 2776): wait at each gap for
// its moving platform, ride it and jump off, climb on the lift to the high
// clouds and the extra life, to the goal (4789). Five steps east onto stage
// 3 (from 5134): run east shooting (the power-up at its start makes the
// shot three-way), jumping over the pits, to the boss, who falls (6467);
// its clear (6648) leads on to the ending, whose words close with button 1
// (6953); three seconds later the title is back.
constexpr const char* kPlayThrough =
    "15 Z\n45 RIGHT\n49 RIGHT\n53 RIGHT\n60 UP\n65 Z\n"
    "185 SPACE\n225 X\n"
    "235-625 RIGHT X\n627 Z\n"
    "707-2207 RIGHT X\n989-1002 RIGHT X Z\n1143-1156 RIGHT X Z\n1621-1634 RIGHT X Z\n1684-1697 RIGHT X Z\n"
    "2231 Z\n2310 C\n2340 C\n2360 X\n2410 Z\n2440 Z\n2470 UP\n2476 Z\n2500 X\n2530 DOWN\n2536 DOWN\n2542 Z\n"
    "2630 RIGHT\n2636 RIGHT\n2642 RIGHT\n2648 UP\n2654 UP\n2670 UP\n2676 Z\n"
    "2766-2898 RIGHT X\n2899-3044 X\n3045-3058 RIGHT X Z\n3059-3084 RIGHT X\n3085-3229 X\n3230-3243 RIGHT X Z\n"
    "3244-3539 RIGHT X\n3540-3751 X\n3752-3765 RIGHT X Z\n3766-3793 RIGHT X\n3794-3913 X\n3914-3927 RIGHT X Z\n"
    "3928-4046 RIGHT X\n4047-4060 RIGHT X Z\n4061-4108 RIGHT X\n4109-4258 X\n4259-4272 RIGHT X Z\n4273-4298 RIGHT X\n"
    "4299-4393 X\n4394-4405 RIGHT X\n4406-4419 RIGHT X Z\n4420-4830 RIGHT X\n"
    "4909 Z\n4988 RIGHT\n4994 RIGHT\n5000 RIGHT\n5006 RIGHT\n5012 RIGHT\n5028 UP\n5034 Z\n"
    "5134-6690 RIGHT X\n5394-5407 RIGHT X Z\n5522-5535 RIGHT X Z\n6162-6175 RIGHT X Z\n6338-6351 RIGHT X Z\n"
    "6782 Z\n6953 Z\n";
constexpr int kPlayThroughFrames = 7216;

// The menus: five down to the options and in; back; up three to the
// challenge list and stage 1 on it (play from 320); paused at 350, up to
// "しゅうりょう", yes: the title; up to "つづきから": the save list; back.
constexpr const char* kMenus =
    "20 DOWN\n24 DOWN\n28 DOWN\n32 DOWN\n36 DOWN\n40 Z\n100 X\n140 UP\n144 UP\n148 UP\n152 Z\n220 Z\n"
    "350 SPACE\n380 UP\n386 Z\n440 UP\n446 Z\n490 X\n";
constexpr int kMenusFrames = 520;

// A screen of a run: its frame, what it shows, the golden hash of its
// screenshot in Direct3D at 32 bits (PictureHash).
struct Screen {
  int frame;
  const char* what;
  uint64_t hash;
};

struct Script {
  const char* name;
  const char* keys;
  int frames;
  std::vector<Screen> screens;
};

const Script kScripts[] = {
    {"play-through",
     kPlayThrough,
     kPlayThroughFrames,
     {
         {14, "the title: its picture, the menu on its panel, the cursor", 0x317ccfe129b9d5b6ull},
         {58, "the world map: the island, the hero on stage 1's flag, its name, the question", 0x2ea403f5d570857bull},
         {120, "stage 1 starts: meadow, coins, bricks, the status line, \"START!\"", 0x35864c46bdd3689eull},
         {190, "the pause menu over the stage, the hint window above", 0x1be735517c2f02e9ull},
         {300, "stage 1: the hero running and shooting, the key hint in its window", 0x78e81d02914d8c64ull},
         {550, "the lost hero thrown up out of the dark pit", 0x0ee22695f87170b8ull},
         {600, "the retry question over the stage", 0x08841659a65d73d4ull},
         {1500, "stage 1 further on: a brick ledge with coins, the hero shooting", 0x9b7576588fc49f7aull},
         {2200, "stage 1 cleared: the goal pole, \"CLEAR!\", the results, the ranking hint", 0xd58ab0171ff0e78aull},
         {2305, "the map again: stage 1 cleared, its name and best score", 0x11323131de3b26f4ull},
         {2320, "the map with stage 1's ranking", 0x5ddff18a4dea572full},
         {2400, "the world-map menu with the total score", 0x9e29797a9155c9a4ull},
         {2440, "the save slots", 0x22373575aff27a44ull},
         {2465, "the save question", 0x8bab62ef8f61bb9aull},
         {2490, "the save slots, slot 1 saved", 0x5545e2a840772c92ull},
         {2760, "stage 2 starts: the sky road, \"START!\"", 0x888e9e99c8554b12ull},
         {3200, "stage 2: the hero riding a moving platform", 0x4af8faf68162a56eull},
         {3850, "stage 2: the lift going up", 0x3f6f8b0da8b6cf82ull},
         {4880, "stage 2 cleared", 0x227b1a83a2c14164ull},
         {5500, "stage 3: the castle, a flyer, coins on a ledge, the three-way shot", 0x85323c7ef977b6c0ull},
         {6000, "stage 3 further on: a flyer, two hoppers, the three-way shot", 0x51a7ce3a0872ed83ull},
         {6556, "the beaten boss bursting apart", 0xa8d83deaf7cf6994ull},
         {6736, "stage 3 cleared, the boss gone", 0xe17d68f20b1fa340ull},
         {6916, "the ending's words over the evening", 0x86584ff2c7eb525aull},
         {6976, "the ending: \"おわり\"", 0x0168302029bfaf04ull},
         {7206, "the title again", 0x317ccfe129b9d5b6ull},
     }},
    {"menus",
     kMenus,
     kMenusFrames,
     {
         {80, "the options", 0x270c9afa9bfdbe37ull},
         {190, "the challenge list", 0x7e54410d93c5eaccull},
         {340, "a challenge stage with its time limit", 0xabe2aadc2d061978ull},
         {370, "the challenge stage's pause menu", 0x5a38686129ea4735ull},
         {470, "the save list over the title", 0x4bbb554893cba68dull},
     }},
};

// The 8-bit and 32-bit pictures agree within this mean difference per
// colour channel (of 255).
constexpr double kMaxMeanChannelDifference = 8.0;

// WCAG 2 relative luminance and contrast ratio.
double Luminance(uint32_t rgb) {
  auto lin = [](uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(rgb >> 16) + 0.7152 * lin(rgb >> 8) + 0.0722 * lin(rgb);
}
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class DemoGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    auto made = RunProgram(MakerPath(), {*folder_ / "demo"}, folder_->path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  std::string Project() const { return *folder_ / "demo"; }

  // Plays `script` with `player` and `ini` in a fresh copy of the project
  // (named `name`), a screenshot of each of its screens (shot_<frame>.png);
  // the copy's folder.
  std::string Play(const std::string& player, const std::string& name, const Script& script, const char* ini) {
    const std::string copy = *folder_ / name;
    std::error_code ec;
    fs::copy(Project(), copy, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_TRUE(t4test::WriteFile(copy + "/System.ini", ini));
    EXPECT_TRUE(t4test::WriteFile(copy + "/input.txt", script.keys));
    // No --frame-hashes: hashing every frame would cost more than the play
    // itself; the screens are hashed from their screenshots.
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(script.frames),
                                     "--input", "input.txt", "--state-log", "state.jsonl", "--project", copy};
    for (const Screen& s : script.screens) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(s.frame) + ":shot_" + std::to_string(s.frame) + ".png");
    }
    auto r = RunProgram(player, args, copy, std::chrono::seconds(300),
                        // A lock of its own: other players may run beside the test.
                        {"T4_INSTANCE_LOCK=" + *folder_ / (name + ".lock")});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return copy;
  }

  // Plays `keys` for `frames` in a fresh copy of the project, the mixer's
  // output in sound.wav; `change` alters the copy first.
  std::string PlayWithSound(const char* name, const std::string& keys, int frames,
                            const std::function<void(const std::string&)>& change = {}) {
    const std::string copy = *folder_ / name;
    std::error_code ec;
    fs::copy(Project(), copy, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_TRUE(t4test::WriteFile(copy + "/System.ini", kDirect3D32));
    EXPECT_TRUE(t4test::WriteFile(copy + "/input.txt", keys));
    if (change) change(copy);
    auto r = RunProgram(t4test::PlayerPath(),
                        {"--headless", "--frames", std::to_string(frames), "--input", "input.txt", "--state-log",
                         "state.jsonl", "--audio-out", "sound.wav", "--project", copy},
                        copy, std::chrono::seconds(120), {"T4_INSTANCE_LOCK=" + copy + ".lock"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return copy;
  }

  static TempFolder* folder_;
};
TempFolder* DemoGame::folder_ = nullptr;

// The first presented frame (from 1) whose sound differs between two
// --audio-out dumps (a 44-byte header, then 735 stereo 16-bit samples a
// frame); 0 when they agree.
long FirstFrameWhoseSoundDiffers(const std::string& a, const std::string& b) {
  constexpr size_t kHeader = 44, kFrameBytes = 735 * 4;
  const size_t n = std::min(a.size(), b.size());
  for (size_t at = kHeader; at < n; ++at)
    if (a[at] != b[at]) return static_cast<long>((at - kHeader) / kFrameBytes) + 1;
  return 0;
}

// From the title onto stage 1 (as the play-through), one shot there.
constexpr const char* kToStage1 = "15 Z\n45 RIGHT\n49 RIGHT\n53 RIGHT\n60 UP\n65 Z\n";
constexpr int kShotFrame = 200;
constexpr int kStage1Frames = 240;

PngImage Shot(const std::string& run, int frame) {
  PngImage image;
  EXPECT_TRUE(t4test::ReadPng(run + "/shot_" + std::to_string(frame) + ".png", &image)) << frame;
  return image;
}

std::string Hex(uint64_t hash) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A picture's 64-bit FNV-1a hash over the red, green and blue bytes of its
// pixels, row after row.
std::string PictureHash(const PngImage& image) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : image.pixels)
    for (int shift : {16, 8, 0}) {
      h ^= p >> shift & 0xFF;
      h *= 1099511628211ull;
    }
  return Hex(h);
}

// Stage play sessions of the state log: runs of consecutive frames, a new
// one after each stage ended (state -1).
std::vector<std::vector<t4test::PlayLine>> Sessions(const std::vector<t4test::PlayLine>& lines) {
  std::vector<std::vector<t4test::PlayLine>> out;
  long last = -2;
  for (const t4test::PlayLine& l : lines) {
    if (l.frame != last + 1 || (!out.empty() && !out.back().empty() && out.back().back().state == -1)) out.emplace_back();
    out.back().push_back(l);
    last = l.frame;
  }
  return out;
}

bool Has(const std::vector<t4test::PlayLine>& s, long state) {
  return std::any_of(s.begin(), s.end(), [state](const t4test::PlayLine& l) { return l.state == state; });
}

long FirstFrame(const std::vector<t4test::PlayLine>& s, long state) {
  for (const t4test::PlayLine& l : s)
    if (l.state == state) return l.frame;
  return -1;
}

// The charas a state-log line lists, in list order: where they are and
// their life.
struct Chara {
  double x, y;
  long life;
};
std::vector<Chara> Charas(const t4test::PlayLine& l) {
  std::vector<Chara> out;
  const size_t start = l.rest.find("\"charas\":[");
  const size_t end = l.rest.find(']', start);
  for (size_t at = l.rest.find('{', start); at < end; at = l.rest.find('{', at + 1)) {
    const std::string c = l.rest.substr(at, l.rest.find('}', at) - at);
    auto number = [&c](const char* name) {
      const size_t n = c.find(std::string("\"") + name + "\":");
      return n == std::string::npos ? 0.0 : std::strtod(c.c_str() + n + std::strlen(name) + 3, nullptr);
    };
    out.push_back({number("x"), number("y"), static_cast<long>(number("life"))});
  }
  return out;
}

// The hero's y in world pixels (its whole part), -1 before the stage is set.
long HeroY(const t4test::PlayLine& l) {
  const size_t hero = l.rest.find("\"hero\":{");
  return hero == std::string::npos ? -1 : t4test::StateLogInt(l.rest.substr(hero), "y");
}

// The text colour of the demo: entry 241 of its palette bitmap, which
// holds entry i at (i % 16, 8 + i / 16). The three fonts draw every text in
// it, and no picture of the demo uses it.
uint32_t TextColour(const std::string& project) {
  BitmapImage palette;
  EXPECT_TRUE(ReadBitmapFile(project + "/bmp/plt/Palette.bmp", &palette));
  return palette.width == 16 ? palette.At(241 % 16, 8 + 241 / 16) : 0;
}

}  // namespace

TEST_F(DemoGame, TheFirstStagePlaysItsTuneAndTheHerosShotSound) {
  const std::string shot = std::to_string(kShotFrame) + " X\n";
  const std::string played = PlayWithSound("played", std::string(kToStage1) + shot, kStage1Frames);
  const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(played + "/state.jsonl");
  ASSERT_FALSE(lines.empty());
  const long stageStart = lines.front().frame;
  ASSERT_LT(stageStart, kShotFrame);
  const std::string sound = t4test::ReadFile(played + "/sound.wav");
  ASSERT_EQ(sound.size(), 44u + kStage1Frames * 735u * 4u);

  // Without the stage's music file the run sounds the same until the stage
  // starts its tune, after the map's choice (frame 65) and by its first frame.
  const std::string silent = PlayWithSound("no-tune", std::string(kToStage1) + shot, kStage1Frames,
                                           [](const std::string& copy) { fs::remove(copy + "/bgm/Stage.mid"); });
  const long tune = FirstFrameWhoseSoundDiffers(sound, t4test::ReadFile(silent + "/sound.wav"));
  EXPECT_GT(tune, 65);
  EXPECT_LE(tune, stageStart);

  // Without the key the run sounds the same until the shot is fired.
  const std::string still = PlayWithSound("no-shot", kToStage1, kStage1Frames);
  EXPECT_EQ(FirstFrameWhoseSoundDiffers(sound, t4test::ReadFile(still + "/sound.wav")), kShotFrame);

  // Built-in entries without a picture are no bitmaps that failed; every
  // bitmap line names its file.
  const std::string report = t4test::ReadFile(played + "/Report_Game.txt");
  EXPECT_EQ(report.find("Bitmap  :"), std::string::npos) << report;
}

// In every DirectDraw mode the world map and a stage start create only the
// surfaces they have pictures or sizes for: a background slot without a
// picture is no surface, and no memory error is reported for it.
TEST_F(DemoGame, DirectDrawModesReportNoSurfaceErrorsOnTheMapAndAtAStage) {
  const struct {
    const char* name;
    const char* ini;
    const char* depth;  // the report's line for the mode chosen
  } modes[] = {
      {"dd8", kDirectDraw8, "Bpp : 8\n"},
      {"dd16", "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\nShowFps=0\r\nExit\r\n", "Bpp : 16\n"},
      {"dd32", "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nShowFps=0\r\nExit\r\n", "Bpp : 32\n"},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    const std::string run = PlayWithSound(mode.name, kToStage1, kStage1Frames, [&](const std::string& copy) {
      EXPECT_TRUE(t4test::WriteFile(copy + "/System.ini", mode.ini));
    });
    // The stage was reached and played.
    const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(run + "/state.jsonl");
    EXPECT_TRUE(Has(lines, 2));
    const std::string report = t4test::ReadFile(run + "/Report_Game.txt");
    EXPECT_NE(report.find(mode.depth), std::string::npos) << report;
    EXPECT_EQ(report.find("CreateSurface"), std::string::npos) << report;
  }
}

TEST_F(DemoGame, ItsWorldMapJoinsThreeStagesThatAreAlsoTheChallengeList) {
  cSystemData system;
  ASSERT_TRUE(system.LoadFromFile((Project() + "/default/System.dat").c_str()));
  EXPECT_EQ(system.m_nChallengeStages, 3);
  cWorldMapData map;
  ASSERT_TRUE(map.LoadFromFile((Project() + "/default/WorldMap.dat").c_str()));
  ASSERT_EQ(map.m_vecNode.Size(), 3);
  // Stage 3 begins a series whose second stage is the ending; clearing it
  // (through the ending) goes back to the title.
  const char* const files[] = {"Stage1", "Stage2", "Stage3-1"};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const cWorldStageData& e = map.m_vecNode[static_cast<size_t>(n - 1)].m_vecStage[0];
    EXPECT_EQ(e.m_nClearFlag, n);
    EXPECT_EQ(e.m_nAfterClear, n == 3 ? kAfterClearTitle : kAfterClearNothing);
    EXPECT_EQ(e.m_strStageFile, std::string("data\\stg4\\") + files[n - 1] + ".stg4");
    EXPECT_TRUE(fs::is_regular_file(Project() + "/default/stg4/" + files[n - 1] + ".stg4_778"));
    EXPECT_TRUE(fs::is_regular_file(Project() + "/default/stg4/c0" + std::to_string(n) + "-1.stg4_778"));
  }
  EXPECT_TRUE(fs::is_regular_file(Project() + "/default/stg4/Stage3-2.stg4_778"));
  EXPECT_FALSE(fs::exists(Project() + "/default/stg4/c03-2.stg4_778")) << "the challenge has no ending";
}

// The play-through in the sanitizer build, Direct3D at 32 bits: its course
// in the state log, the save it made, its golden pictures, and the
// contrast of every text on every screen of both scripts.
TEST_F(DemoGame, PlaysFromTheTitleThroughTheStagesAndTheEndingBackToTheTitle) {
  const std::string run = Play(t4test::PlayerPath(), "asan", kScripts[0], kDirect3D32);
  const auto sessions = Sessions(t4test::ReadPlayLines(run + "/state.jsonl"));
  // Stage 1, 2, 3, the ending.
  ASSERT_EQ(sessions.size(), 4u);
  // Stage 1 was paused, lost once (the retry question) and cleared; the
  // lost hero's death lasted a second before the question.
  const auto& stage1 = sessions[0];
  EXPECT_TRUE(Has(stage1, 3));
  EXPECT_TRUE(Has(stage1, 5));
  EXPECT_TRUE(Has(stage1, 4));
  // The hero fell out of the bottom of the screen (the stage's 15 rows and
  // the 320-pixel margin below the hero's 32) and lay still there.
  const long question = FirstFrame(stage1, 5);
  long lost = -1;
  for (const t4test::PlayLine& l : stage1)
    if (lost < 0 && l.frame < question && HeroY(l) >= 320 + 15 * 32 - 32) lost = l.frame;
  ASSERT_GT(lost, 0) << "the hero fell";
  EXPECT_GE(question - lost, 55);
  EXPECT_TRUE(Has(sessions[1], 4));
  // Stage 3: the boss (its life of 24, the largest) falls; it stays, dead,
  // while it bursts apart (2 s), and is gone before the stage is cleared
  // 3 s after its fall. It is followed from frame to frame as the chara
  // nearest to where it was.
  const auto& stage3 = sessions[2];
  ASSERT_FALSE(stage3.empty());
  std::vector<Chara> charas = Charas(stage3.front());
  ASSERT_FALSE(charas.empty());
  Chara boss = *std::max_element(charas.begin(), charas.end(),
                                 [](const Chara& a, const Chara& b) { return a.life < b.life; });
  ASSERT_EQ(boss.life, 24);
  long fell = -1, dead = 0, gone = -1;
  for (const t4test::PlayLine& l : stage3) {
    charas = Charas(l);
    const Chara* near = nullptr;
    for (const Chara& c : charas)
      if (std::abs(c.x - boss.x) < 40 && std::abs(c.y - boss.y) < 40) near = &c;
    if (!near) {
      if (gone < 0) gone = l.frame;
      continue;
    }
    boss = *near;
    if (boss.life == 0) {
      if (fell < 0) fell = l.frame;
      ++dead;
    }
  }
  ASSERT_GT(fell, 0) << "the boss fell";
  EXPECT_GE(dead, 100);
  const long cleared = FirstFrame(stage3, 4);
  EXPECT_GT(gone, fell);
  EXPECT_LT(gone, cleared);
  EXPECT_GE(cleared - fell, 180);
  // The ending: its host alone besides the hero, played and ended.
  const auto& ending = sessions[3];
  EXPECT_EQ(Charas(ending.front()).size(), 1u);
  EXPECT_TRUE(Has(ending, 2));
  EXPECT_TRUE(Has(ending, 4));
  // After it the title again, as at the start.
  EXPECT_EQ(Shot(run, kPlayThroughFrames - 10).pixels, Shot(run, 14).pixels);

  // The world-map menu's save holds stage 1 cleared and the hero on its
  // point: (6, 7) of the island, which lies 6 columns and 2 rows into the
  // sea.
  const cWorldMapData before = g_WorldMap;
  ASSERT_TRUE(g_WorldMap.LoadFromFile((run + "/data/WorldMap.dat").c_str()));
  cProgressData saved;
  const bool loaded = saved.LoadFromFile((run + "/user_data/story/Story01.dat").c_str());
  g_WorldMap = before;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(saved.m_vecWorldFlag.At(1), 1);
  EXPECT_EQ(saved.m_vecWorldFlag.At(2), 0);
  EXPECT_EQ(saved.m_nMapX, 12);
  EXPECT_EQ(saved.m_nMapY, 9);
  EXPECT_GT(saved.m_nScore, 0);
  const std::string report = t4test::ReadFile(run + "/Report_Game.txt");
  EXPECT_EQ(report.find("err V["), std::string::npos) << report;

  const std::string menus = Play(t4test::PlayerPath(), "asan-menus", kScripts[1], kDirect3D32);
  const uint32_t ink = TextColour(Project());
  for (const Script& script : kScripts) {
    const std::string folder = &script == &kScripts[0] ? run : menus;
    for (const Screen& screen : script.screens) {
      SCOPED_TRACE(std::string(script.name) + " frame " + std::to_string(screen.frame) + ": " + screen.what);
      const PngImage shot = Shot(folder, screen.frame);
      EXPECT_EQ(PictureHash(shot), Hex(screen.hash));
      // Every text pixel against each of its neighbours that is not text.
      double worst = 21;
      int textPixels = 0, worstX = -1, worstY = -1;
      for (int y = 1; y + 1 < shot.height; ++y)
        for (int x = 1; x + 1 < shot.width; ++x) {
          if (shot.At(x, y) != ink) continue;
          ++textPixels;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const uint32_t behind = shot.At(x + dx, y + dy);
              if (behind == ink) continue;
              const double c = Contrast(ink, behind);
              if (c < worst) {
                worst = c;
                worstX = x + dx;
                worstY = y + dy;
              }
            }
        }
      EXPECT_GE(worst, 4.5) << "at (" << worstX << ", " << worstY << ")";
      // The title shows its menu as a picture; every other screen has text.
      if (screen.frame != 14 && screen.frame != kPlayThroughFrames - 10) {
        EXPECT_GT(textPixels, 50);
      }
    }
  }
}

// The same scripts in 8-bit DirectDraw and in Direct3D at 32 bits, with the
// release build when there is one: each screen in 8-bit colour shows the
// colours of the 32-bit one, the demo's pictures being drawn on its
// palette. The release build's 32-bit frames are the sanitizer build's.
TEST_F(DemoGame, EveryScreenShowsTheSameColoursIn8BitDirectDraw) {
  const char* release = std::getenv("T4_RELEASE_PLAYER");
  const std::string player = release && *release ? release : t4test::PlayerPath();
  for (const Script& script : kScripts) {
    const std::string full = Play(player, std::string(script.name) + "-32", script, kDirect3D32);
    const std::string eight = Play(player, std::string(script.name) + "-8", script, kDirectDraw8);
    for (const Screen& screen : script.screens) {
      SCOPED_TRACE(std::string(script.name) + " frame " + std::to_string(screen.frame) + ": " + screen.what);
      const PngImage a = Shot(full, screen.frame), b = Shot(eight, screen.frame);
      EXPECT_EQ(PictureHash(a), Hex(screen.hash));
      ASSERT_EQ(a.pixels.size(), b.pixels.size());
      double sum = 0;
      for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {16, 8, 0})
          sum += std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF));
      EXPECT_LT(sum / (3.0 * static_cast<double>(a.pixels.size())), kMaxMeanChannelDifference);
    }
  }
}

// Stage 1's first coin is the first item the stage builds. Taken, it shows
// its popup over the hero like every other coin: a run whose popup icons
// are blank (the item sheet's empty top row drawn instead) looks the same
// until the frame the first coin goes, and differs from that frame on.
TEST_F(DemoGame, TheFirstCoinOfStage1ShowsItsPopup) {
  const char* const walk = "15 Z\n45 RIGHT\n49 RIGHT\n53 RIGHT\n60 UP\n65 Z\n165-320 RIGHT\n";
  // Every frame's hash, the state log too; `blankIcons` copies the item
  // sheet over the popup icons' sheet first.
  auto play = [&](const std::string& name, bool blankIcons) {
    const std::string copy = *folder_ / name;
    std::error_code ec;
    fs::copy(Project(), copy, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec);
    if (blankIcons)
      fs::copy_file(copy + "/bmp/Item.bmp", copy + "/bmp/Item_Mini.bmp", fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec);
    EXPECT_TRUE(t4test::WriteFile(copy + "/System.ini", kDirect3D32));
    EXPECT_TRUE(t4test::WriteFile(copy + "/input.txt", walk));
    auto r = RunProgram(t4test::PlayerPath(),
                        {"--headless", "--frames", "330", "--input", "input.txt", "--frame-hashes", "hashes.txt",
                         "--state-log", "state.jsonl", "--project", copy},
                        copy, std::chrono::seconds(120), {"T4_INSTANCE_LOCK=" + copy + ".lock"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return copy;
  };
  const std::string shown = play("popup", false), blank = play("no-popup", true);
  const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(shown + "/state.jsonl");
  ASSERT_FALSE(lines.empty());
  auto items = [](const t4test::PlayLine& l) {
    const size_t at = l.rest.find("\"items\":[");
    const size_t end = l.rest.find(']', at);
    long n = 0;
    for (size_t i = at; at != std::string::npos && i < end; ++i) n += l.rest[i] == '{' ? 1 : 0;
    return n;
  };
  long taken = -1;
  for (const t4test::PlayLine& l : lines)
    if (items(l) < items(lines.front())) {
      taken = l.frame;
      break;
    }
  ASSERT_GT(taken, 0) << "no coin was taken";
  const std::vector<std::string> a = ReadLines(shown + "/hashes.txt"), b = ReadLines(blank + "/hashes.txt");
  ASSERT_EQ(a.size(), 330u);
  ASSERT_EQ(b.size(), a.size());
  long differs = -1;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      differs = static_cast<long>(i) + 1;
      break;
    }
  EXPECT_EQ(differs, taken);
}
