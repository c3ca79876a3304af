// Animations that flows' commands carry, as a player sees them: the real
// program run headless on a stage whose charas stand while their flows run,
// the cell each chara shows in each play frame told by its colour on the
// generated sheets.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "records/database.h"
#include "records/stage_data.h"
#include "support/headless_runner.h"
#include "support/png_image.h"
#include "support/replay_runs.h"
#include "support/temp_folder.h"
#include "writers/flow_writer.h"
#include "writers/project_writer.h"
#include "writers/sheet_writer.h"
#include "writers/stage_writer.h"

namespace {

// Anime.dat entries 1-3: {cell, tenths of a second, lock} per frame.
struct FrameDef {
  int cell, tenths, lock;
};
const std::vector<FrameDef> kAnimes[] = {
    {{1, 5, 0}, {2, 5, 0}, {3, 5, 0}},   // 30 + 30 + 30 frames: 90 before any pose
    {{4, 10, 0}, {5, 5, 0}, {6, 5, 0}},  // 60 + 30 + 30: 120
    {{5, 5, 0}, {6, 5, 0}, {7, 3, 1}},   // 30 + 30, then an 18-frame pose: 60
};

// Play frames from..to show animation value `value` (0: the chara's own
// standing animation, whose one frame is cell 0).
struct Shown {
  int from, to, value;
};

// A chara standing at cell (x, 13) with one flow: a wait of `firstTenths`
// (none when 0), then a wait of `animatedTenths` carrying Anime.dat entry
// `anime`, then a wait for good.
struct Case {
  const char* what;
  int x;
  int firstTenths, animatedTenths, anime;
  std::vector<Shown> shown;
};

constexpr int kSubSteps = 2;
constexpr int kPlayFrames = 140;

// Worked from the schedule with N = 2 (a tenth lasts 12 sub-steps, F frames
// make G = 2F sub-steps), the new entry's tick advanced by its skip, and one
// Step a frame that ends a step once its tick reaches the step's duration.
// A flow starts in play frame 1, its sub-step s falls in play frame s / 2 + 1,
// and an entry made in play frame p is first stepped when p is drawn, so
// the step it starts on loses one frame more than its ticks spent ahead.
const Case kCases[] = {
    // Nothing before it: skip = min(90, 180 / 2) = 90, length 0. Tick 90
    // ends frame 1 at once; frames 2 and 3 play in full (30 each); the
    // entry, its frames left below 0 from the first frame, is the one shown
    // until its pattern ends.
    {"on the first command", 4, 0, 5, 1, {{1, 30, 2}, {31, 60, 3}, {61, kPlayFrames, 0}}},
    // After 4 tenths (48 sub-steps): skip = min(120, (240 - 48) / 2) = 96,
    // length 24: past the 60 ticks of frame 1, which ends at once; frames 2
    // and 3 in full, shown on after the 24 frames left have run out.
    {"longer than the command before it", 7, 4, 5, 2, {{1, 30, 5}, {31, 60, 6}, {61, kPlayFrames, 0}}},
    // After 15 tenths (180 sub-steps): skip = (240 - 180) / 2 = 30, length
    // 90: frame 1 keeps 60 - 30 - 1 = 29 of its frames, the rest play in
    // full, and it is gone by the command's start (sub-step 180, play frame
    // 91).
    {"a little longer than the command before it", 10, 15, 5, 2,
     {{1, 29, 4}, {30, 59, 5}, {60, 89, 6}, {90, kPlayFrames, 0}}},
    // Nothing before it: F = 60 (the frames before the locked one), skip 60,
    // length 0; hold frames 10 x 6 = 60 make the pose 18 + 59 = 77 frames.
    {"with a held pose, on the first command", 13, 0, 10, 3, {{1, 30, 6}, {31, 107, 7}, {108, kPlayFrames, 0}}},
    // After 15 tenths (180 sub-steps) the 120 sub-steps fit: the entry
    // starts at sub-step 60 (play frame 31) with no skip, length 60, and
    // reaches its pose as the command starts (sub-step 180, play frame 91;
    // one frame early by the above); hold frames 4 x 6 = 24 make the pose
    // 18 + 23 = 41 frames.
    {"with a held pose, ending as its command starts", 16, 15, 4, 3,
     {{1, 30, 0}, {31, 59, 5}, {60, 89, 6}, {90, 130, 7}, {131, kPlayFrames, 0}}},
};

// The charas' graphic 1 is row 1 of "bmp\Character1.bmp", 8 cells of 32
// pixels to a row: value v shows generated cell 8 + v.
uint32_t ColourOf(int value) { return SheetCellColor(8 + value); }

class FlowAnimationPlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }

  void WriteAnimes() {
    cDatabase db;
    db.m_vecAnime.resize(4);
    for (size_t i = 0; i < 3; ++i) {
      cAnimeData& a = db.m_vecAnime[i + 1];
      a.m_vecFrame.assign(kAnimes[i].size(), cAnimeFrameData());
      for (size_t k = 0; k < kAnimes[i].size(); ++k) {
        a.m_vecFrame[k].m_nGraphic = kAnimes[i][k].cell;
        a.m_vecFrame[k].m_nTime = kAnimes[i][k].tenths;
        a.m_vecFrame[k].m_nLock = kAnimes[i][k].lock;
      }
    }
    ASSERT_TRUE(db.SaveAll(dir / "data/database"));
  }

  void WriteStage() {
    cStageData stage = MakeFloorStage(1, "Stage1");
    stage.SetHitLevel(kSubSteps);
    for (const Case& c : kCases) {
      cFlow& flow = t4test::AddFlow(PlaceChara(stage, c.x, 13), 0);
      if (c.firstTenths) t4test::AddWaitTenths(flow, c.firstTenths);
      t4test::AddWaitTenths(flow, c.animatedTenths).m_sAnime = static_cast<int16_t>(c.anime);
      t4test::AddWaitTenths(flow, 6000);
    }
    // Saving checks the animation numbers against the databases in memory.
    const cCheckedVector<cAnimeData> saved = g_Database.m_vecAnime;
    g_Database.m_vecAnime.resize(4);
    const bool written = ::WriteStage(dir / "data/stg4/Stage1.stg4_778", stage);
    g_Database.m_vecAnime = saved;
    ASSERT_TRUE(written);
  }

  t4test::TempFolder dir;
};

}  // namespace

TEST_F(FlowAnimationPlay, EachFrameOfACommandsAnimationShowsWhenTheScheduleSays) {
  WriteAnimes();
  WriteStage();
  // Every presented frame is captured: play starts after the fade-in.
  constexpr int kFrames = kPlayFrames + 40;
  std::vector<std::string> args = {"--headless", "--frames", std::to_string(kFrames), "--state-log", "state.jsonl",
                                   "--test-play"};
  for (int f = 1; f <= kFrames; ++f)
    args.insert(args.end(), {"--screenshot", std::to_string(f) + ":f" + std::to_string(f) + ".png"});
  args.push_back("data\\stg4\\Stage1.stg4");
  const t4test::RunResult r = t4test::RunPlayer(args, dir.path(), std::chrono::seconds(120));
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<long> play = t4test::FirstAttemptPlayFrames(t4test::ReadPlayLines(dir / "state.jsonl"));
  ASSERT_GE(play.size(), static_cast<size_t>(kPlayFrames));

  for (int p = 1; p <= kPlayFrames; ++p) {
    const long frame = play[static_cast<size_t>(p - 1)];
    t4test::PngImage image;
    ASSERT_TRUE(t4test::ReadPng(dir / ("f" + std::to_string(frame) + ".png"), &image)) << frame;
    for (const Case& c : kCases) {
      int want = -1;
      for (const Shown& s : c.shown)
        if (p >= s.from && p <= s.to) want = s.value;
      // Clear of the cell's index in its top-left corner.
      EXPECT_EQ(image.At(c.x * 32 + 20, 13 * 32 + 20), ColourOf(want)) << c.what << ", play frame " << p;
    }
  }
}
