// A damaged stage tune never stops the game: the demo game is played from
// the title onto stage 1 with each damaged song in place of its
// "bgm\Stage.mid". The music plays or fails with its report line, and the
// stage goes on to the run's last frame and closes in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_runner.h"
#include "writers/midi_bytes.h"
#include "support/replay_runs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace music_test;

namespace {

// From the title onto stage 1 (new story, three steps east, up, yes).
constexpr const char* kToStage1 = "15 Z\n45 RIGHT\n49 RIGHT\n53 RIGHT\n60 UP\n65 Z\n";
constexpr int kFrames = 240;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string Kept(const char* name) {
  return t4test::ReadFile((fs::path(T4_SOURCE_DIR) / "tests" / "fuzz_corpus" / "midi" / name).string());
}

std::string MakerPath() { return (fs::path(T4_PLAYER_PATH).parent_path() / "tarvamo4-mkproject").string(); }

const Bytes kNote = Ev(0, {0x90, 0x3C, 0x64}) + Ev(96, {0x80, 0x3C, 0x00});
const Bytes kTempo0 = Ev(0, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x00});

struct Song {
  const char* name;
  std::string bytes;
  // Lines the report log must hold (UTF-8); none for a song that plays.
  std::vector<std::string> report;
};

class DamagedMusic : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new t4test::TempFolder;
    auto made = t4test::RunProgram(MakerPath(), {*folder_ / "demo"}, folder_->path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(
        t4test::WriteFile(*folder_ / "demo/System.ini", "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nShowFps=0\r\nExit\r\n"));
    ASSERT_TRUE(t4test::WriteFile(*folder_ / "demo/input.txt", kToStage1));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // Plays the demo with `song` as the stage's tune; checks the run and
  // returns its report log.
  std::string PlayWith(const Song& song) {
    const std::string copy = *folder_ / song.name;
    std::error_code ec;
    fs::copy(*folder_ / "demo", copy, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_TRUE(t4test::WriteFile(copy + "/bgm/Stage.mid", song.bytes));
    auto r = t4test::RunPlayer({"--headless", "--frames", std::to_string(kFrames), "--input", "input.txt",
                                "--state-log", "state.jsonl", "--project", copy},
                               copy, std::chrono::seconds(60), {"T4_INSTANCE_LOCK=" + copy + ".lock"});
    EXPECT_FALSE(r.timedOut);
    // 0, not 2: every game thread ended within its grace after the close.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(copy + "/state.jsonl");
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      EXPECT_LT(lines.front().frame, 100);  // the stage began ...
      EXPECT_EQ(lines.back().frame, kFrames);  // ... and was still drawn on the last frame
      EXPECT_EQ(lines.back().state, 2);        // in play
    }
    return t4test::ReadFile(copy + "/Report_Game.txt");
  }

  static t4test::TempFolder* folder_;
};
t4test::TempFolder* DamagedMusic::folder_ = nullptr;

const std::string kNoLength = t4test::U8(u8"Midi bgm\\Stage.mid Init 曲の長さが0です");
std::string CutAt(size_t size) {
  return t4test::U8(u8"Midi bgm\\Stage.mid Init データが途中で切れています(") + std::to_string(size) + ")";
}

TEST_F(DamagedMusic, EachSongPlaysOrFailsWithItsReportLineAndTheStageGoesOn) {
  const std::vector<Song> songs = {
      // A valid header, then a track whose length says 123 bytes where 17
      // follow: all it holds comes at tick 0.
      {"cut-track", Kept("bad-cut-track-claims-123-bytes.mid"), {CutAt(39), kNoLength}},
      // A note on overwritten by a meta event whose length runs past the file.
      {"overwritten", Kept("bad-note-overwritten-by-meta.mid"), {CutAt(145), kNoLength}},
      {"no-events", Text(Header(0, 1, 96) + Track(EndOfTrack())), {kNoLength}},
      {"only-meta-at-0", Text(Header(0, 1, 96) + Track(Ev(0, {0xFF, 0x03, 0x01, 'a'}) + EndOfTrack())), {kNoLength}},
      {"ends-at-once", Text(Header(1, 2, 96) + Track(EndOfTrack()) + Track(EndOfTrack())), {kNoLength}},
      // Songs that have length play, however odd.
      {"only-meta-with-time", Text(Header(0, 1, 96) + Track(Ev(96, {0xFF, 0x01, 0x01, 'a'}) + EndOfTrack())), {}},
      {"tempo-0", Text(Header(0, 1, 96) + Track(kTempo0 + kNote + EndOfTrack())), {}},
      // A microsecond a beat of 32,767 ticks: a pass takes no sample frame.
      {"fastest-tempo",
       Text(Header(0, 1, 0x7FFF) + Track(Ev(0, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x01}) + kNote + EndOfTrack())),
       {}},
      {"first-track-ends-at-once", Text(Header(1, 2, 96) + Track(EndOfTrack()) + Track(kNote + EndOfTrack())), {}},
      {"length-says-2-GiB",
       Text(Bytes{'M', 'T', 'h', 'd'} + BE32(6) + BE16(0) + BE16(1) + BE16(96) + Bytes{'M', 'T', 'r', 'k'} +
            BE32(0x7FFFFFFF) + kNote + EndOfTrack()),
       {}},
      {"end-far-past-the-last-note", Text(Header(0, 1, 96) + Track(kNote + EndOfTrack(0x0FFFFFFF))), {}},
      {"division-0", Text(Header(0, 1, 0) + Track(kNote + EndOfTrack())),
       {t4test::U8(u8"Midi bgm\\Stage.mid Property パラメータが無効です。")}},
  };
  for (const Song& song : songs) {
    SCOPED_TRACE(song.name);
    const std::string report = PlayWith(song);
    for (const std::string& line : song.report) EXPECT_NE(report.find(line), std::string::npos) << report;
    if (song.report.empty()) {
      EXPECT_EQ(report.find("Midi "), std::string::npos) << report;
    }
  }
}

}  // namespace
