// How charas look to a player: the real program, run headless, drawing the
// generated sheets whose every cell has a colour of its own, so the pixels
// of a frame tell which cell a chara shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "records/chara_data.h"
#include "records/database.h"
#include "records/ed_move.h"
#include "records/effect_data.h"
#include "records/kinds.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "support/headless_runner.h"
#include "support/png_image.h"
#include "support/replay_runs.h"
#include "support/temp_folder.h"
#include "writers/flow_writer.h"
#include "writers/project_writer.h"
#include "writers/sheet_writer.h"
#include "writers/stage_writer.h"

namespace {

using t4test::TempFolder;

constexpr const char* kD3D32 = "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n";
constexpr const char* kDD32 = "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n";

class CharaDrawPlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }

  // System.dat with the highlight switch and a colour-cycle step of 254:
  // a channel runs 0, 254, and then stays at 254 (each step up from 254
  // reaches 255 and turns, each step down reaches 0 and turns).
  void WriteSystem(int highlight) {
    cSystemData system;
    ASSERT_TRUE(system.LoadFromFile((dir / "data/System.dat").c_str()));
    system.m_bGraphicOffset = highlight;
    system.m_nCycleStep = 254;
    ASSERT_TRUE(system.SaveToFile((dir / "data/System.dat").c_str()));
  }

  // Runs a test play of Stage1 in the mode of `ini` for `frames` frames and
  // reads back frame `frames`.
  t4test::PngImage LastFrame(const char* ini, int frames) {
    t4test::PngImage image;
    EXPECT_TRUE(t4test::WriteFile(dir / "System.ini", ini));
    const std::string last = std::to_string(frames);
    const t4test::RunResult r = t4test::RunPlayer({"--headless", "--frames", last, "--screenshot", last + ":last.png",
                                                   "--test-play", "data\\stg4\\Stage1.stg4"},
                                                  dir.path(), std::chrono::seconds(120));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(t4test::ReadPng(dir / "last.png", &image));
    return image;
  }

  TempFolder dir;
};

// The colour of the cell in column `column` of row `row` of
// bmp\Character1.bmp, the generated sheet of 8 x 8 cells.
uint32_t CharaCell(int row, int column) { return SheetCellColor(row * 8 + column); }

// A colour with the Direct3D highlight "add (254, 0, 0)" on it.
uint32_t RedAdded(uint32_t color) {
  const uint32_t red = std::min<uint32_t>(255, (color >> 16 & 0xFF) + 254);
  return red << 16 | (color & 0xFFFF);
}

// The anime set's offsets come with the conditions they are for, whatever
// System.dat's switch says: that switch only lets Direct3D highlight an
// invincible chara. Anime set 0 adds 1 while invincible, 2 for a block
// chara and 4 in flight; each chara stands on its own row of the sheet and
// shows column 0 of it, plus the offsets.
TEST_F(CharaDrawPlay, GraphicOffsetsAlwaysApplyAndTheSwitchOnlyHighlightsInDirect3D) {
  cDatabase db;
  cAnimeSetData& set = db.m_vecAnimeSet.At(0);
  set.m_nInvincibleOffset = 1;
  set.m_nBlockCharaOffset = 2;
  set.m_nFlightOffset = 4;
  ASSERT_TRUE(db.SaveAll(dir / "data/database"));

  cStageData stage = MakeFloorStage(1, "Stage1");
  PlaceChara(stage, 4, 13, 2);
  cCharaData& invincible = PlaceChara(stage, 7, 13, 3);
  invincible.m_byInvincible = kInvincibleShotsHit;
  invincible.m_byInvincibleColor = 3;  // highlight entry 3 adds (v, 0, 0)
  PlaceChara(stage, 10, 13, 4).m_bBlockChara = 1;
  PlaceChara(stage, 13, 10, 5).m_byFlight = kFlightThrough;
  cCharaData& both = PlaceChara(stage, 16, 13, 6);
  both.m_byInvincible = kInvincibleShotsPass;
  both.m_bBlockChara = 1;
  ASSERT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage));

  struct Chara {
    const char* what;
    int cellX, cellY;
    uint32_t color;  // drawn without a highlight
    bool highlighted;
  };
  const Chara charas[] = {
      {"plain", 4, 13, CharaCell(2, 0), false},
      {"invincible", 7, 13, CharaCell(3, 1), true},
      {"block chara", 10, 13, CharaCell(4, 2), false},
      {"in flight", 13, 10, CharaCell(5, 4), false},
      // Its invincible colour is 0: no highlight.
      {"invincible block chara", 16, 13, CharaCell(6, 1 + 2), false},
  };
  struct Run {
    const char* mode;
    const char* ini;
    int highlight;  // System.dat's switch
    bool highlights;
  };
  const Run runs[] = {
      {"Direct3D, switch off", kD3D32, 0, false},
      {"Direct3D, switch on", kD3D32, 1, true},
      {"DirectDraw, switch on", kDD32, 1, false},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.mode);
    WriteSystem(run.highlight);
    // Well into play: the colour cycle has long given entry 3 its 254.
    const t4test::PngImage frame = LastFrame(run.ini, 90);
    ASSERT_EQ(frame.width, 640);
    for (const Chara& c : charas) {
      // Inside the cell, clear of the index the sheet writes in its corner.
      const uint32_t want = c.highlighted && run.highlights ? RedAdded(c.color) : c.color;
      EXPECT_EQ(frame.At(c.cellX * 32 + 16, c.cellY * 32 + 20), want) << c.what;
    }
  }
}

// The chara effect the tests below run: "拡大" from 32 to 212 pixels over 3
// seconds, a step of (212 - 32) / (30 x 6) = 1 pixel a frame. Each draw
// shows the chara at the effect's width and then steps it: the 181st draw
// shows 212 and its step passes the end, so the 182nd draw is the plain
// sprite and the picture changes no more.
constexpr int kZoom = 1;
constexpr int kZoomDraws = 181;

// A chara runs the zoom on itself and at once stops the game for 2 seconds
// (a game wait of 20 tenths: 120 frozen frames before the play frame that
// started it is drawn), then comes into view. What nobody sees of a chara,
// a hidden one or one off the screen, keeps running in the frozen frames:
// its effect ends 181 frames after the first frozen frame, as it would
// without the wait, and not 120 frames later.
TEST_F(CharaDrawPlay, TheEffectsOfHiddenAndOffScreenCharasRunOnThroughAGameWait) {
  cDatabase db;
  db.m_vecCharaEffect.resize(kZoom + 1);
  cCharaEffectData& zoom = db.m_vecCharaEffect.At(kZoom);
  zoom.m_nKind = 11;
  zoom.m_nParam[0] = 30;
  zoom.m_nParam[1] = 32;
  zoom.m_nParam[2] = 212;
  ASSERT_TRUE(db.SaveAll(dir / "data/database"));

  enum Case { kHidden, kOffScreen };
  for (Case which : {kHidden, kOffScreen}) {
    SCOPED_TRACE(which == kHidden ? "hidden, shown after the wait" : "off the screen, coming in after the wait");
    cStageData stage = MakeTestStage(40, 15, "Stage1");
    for (int x = 0; x < 40; ++x) PlaceBlock(stage, x, 14);
    PlaceHero(stage, 1, 13);
    // The view shows cells 0 to 19.
    cCharaData& c = PlaceChara(stage, which == kHidden ? 10 : 22, 7, 2);
    c.m_byFlight = kFlightThrough;
    cFlow& flow = t4test::AddFlow(c, 0);
    cFlowCmd& run = t4test::AddCommand(flow, kCmdRunCharaEffect);
    run.m_vecParam = {kZoom, 0, 0};  // forward, once
    run.m_bParallel = 1;             // the wait starts in the same step
    t4test::AddGameWait(flow, 20);
    if (which == kHidden) {
      c.m_bTransparent = 1;
      // "ステータスの操作2": its own hidden status becomes 0.
      t4test::AddCommand(flow, kCmdStatusOp2).m_vecParam = {0, 1, 0};
    } else {
      // It came into play with a hidden chara of its activation group that
      // stands on the screen; after the wait it flies 300 pixels left, into
      // view.
      c.m_bGroup = 1;
      c.m_sGroup = 1;
      cCharaData& helper = PlaceChara(stage, 12, 7, 3);
      helper.m_byFlight = kFlightThrough;
      helper.m_bTransparent = 1;
      helper.m_bGroup = 1;
      helper.m_sGroup = 1;
      t4test::AddStraightMove(flow, kMoveDirLeft, 100, 5);
    }
    t4test::AddWaitTenths(flow, 9999);
    const cDatabase saved = g_Database;
    g_Database = db;  // saving keeps only the effect numbers the list knows
    const bool written = WriteStage(dir / "data/stg4/Stage1.stg4_778", stage);
    g_Database = saved;
    ASSERT_TRUE(written);

    const t4test::RunResult r =
        t4test::RunPlayer({"--headless", "--frames", "400", "--state-log", "state.jsonl", "--frame-hashes",
                           "hashes.txt", "--test-play", "data\\stg4\\Stage1.stg4"},
                          dir.path(), std::chrono::seconds(120));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The wait: the run of frames that show one play frame, its 120 frozen
    // frames and then the play frame's own.
    const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(dir / "state.jsonl");
    size_t first = 0;
    while (first + 1 < lines.size() && !(lines[first].state == 2 && lines[first + 1].play == lines[first].play))
      ++first;
    ASSERT_LT(first + 1, lines.size());
    size_t length = 1;
    while (first + length < lines.size() && lines[first + length].play == lines[first].play) ++length;
    EXPECT_EQ(length, 120u + 1u);
    const long waitStart = lines[first].frame;
    // The effect's end: the first frame of the picture that stays.
    const std::vector<std::string> hashes = t4test::ReadFrameHashes(dir / "hashes.txt");
    ASSERT_EQ(hashes.size(), 400u + 1u);
    long still = 400;
    while (still > 1 && hashes[static_cast<size_t>(still - 1)] == hashes[static_cast<size_t>(still)]) --still;
    EXPECT_EQ(still, waitStart + kZoomDraws);
  }
}

}  // namespace
