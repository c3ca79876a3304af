// Stage play as a player meets it, through the real program run headless on
// stages written by the test project writer: the banners, the pause menu,
// the time limit and the state log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "records/stage_data.h"
#include "records/system_data.h"
#include "records/ed_move.h"
#include "writers/flow_writer.h"
#include "support/headless_runner.h"
#include "support/temp_folder.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"

// Its own names, apart from those of the test files compiled with it.
namespace stage_play_test {

using t4test::ReadFile;
using t4test::ReadLines;
using t4test::RunPlayer;
using t4test::TempFolder;

namespace {

// One line of the state log, the fields the tests read.
struct StateLine {
  long frame = -1, play = -1, state = -1, time = -1, lives = -1, score = -1;
  bool hero = false;
  std::string heroText;  // the hero object as written
  double x = 0, y = 0;
  std::string rest;  // everything after "frame": a run's state without its frame number
};

long IntField(const std::string& line, const char* name) {
  const std::regex re(std::string("\"") + name + "\":(-?[0-9]+)");
  std::smatch m;
  return std::regex_search(line, m, re) ? std::stol(m[1]) : -1;
}

StateLine Parse(const std::string& line) {
  StateLine s;
  s.frame = IntField(line, "frame");
  s.play = IntField(line, "play");
  s.state = IntField(line, "state");
  s.time = IntField(line, "time");
  s.lives = IntField(line, "lives");
  s.score = IntField(line, "score");
  const std::regex hero("\"hero\":(\\{[^}]*\\})");
  std::smatch m;
  if (std::regex_search(line, m, hero)) {
    s.hero = true;
    s.heroText = m[1];
    s.x = std::strtod(s.heroText.c_str() + s.heroText.find("\"x\":") + 4, nullptr);
    s.y = std::strtod(s.heroText.c_str() + s.heroText.find("\"y\":") + 4, nullptr);
  }
  const size_t comma = line.find(',');
  s.rest = comma == std::string::npos ? line : line.substr(comma);
  return s;
}

class StagePlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProject(dir.path())); }

  // A 20 x 15 stage with a floor along row 14 and the hero at (1, 13).
  static cStageData FloorStage() {
    cStageData stage = MakeTestStage(20, 15, "Stage1");
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
    PlaceHero(stage, 1, 13);
    return stage;
  }
  void Write(cStageData& stage) { ASSERT_TRUE(WriteStage(dir / "data/stg4/Stage1.stg4_778", stage)); }

  // Runs the stage given on the command line for `frames` frames with the
  // input script `input` (may be empty); the state log's lines.
  std::vector<StateLine> Play(int frames, const std::string& input, bool testPlay, const char* log = "state.jsonl") {
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--state-log", log,
                                     "--frame-hashes", "hashes.txt"};
    if (testPlay) args.push_back("--test-play");
    if (!input.empty()) {
      EXPECT_TRUE(t4test::WriteFile(dir / "input.txt", input));
      args.push_back("--input");
      args.push_back("input.txt");
    }
    args.push_back("data\\stg4\\Stage1.stg4");
    result = RunPlayer(args, dir.path(), std::chrono::seconds(120));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<StateLine> lines;
    for (const std::string& l : ReadLines(dir / log)) lines.push_back(Parse(l));
    return lines;
  }

  // The report log holds the set-up's memory error box: whether it was shown.
  bool SetUpRanOutOfMemory() const {
    return ReadFile(dir / "Report_Game.txt").find(t4test::U8(u8"メモリ不足により、ステージの初期設定に失敗しました！")) !=
           std::string::npos;
  }
  // Runs the stage that set-up must refuse: the player ends in order, after
  // the memory error box.
  void ExpectSetUpRefused(const char* what) {
    result = RunPlayer({"--headless", "--frames", "120", "--test-play", "data\\stg4\\Stage1.stg4"}, dir.path(),
                       std::chrono::seconds(120));
    EXPECT_FALSE(result.timedOut) << what;
    EXPECT_TRUE(SetUpRanOutOfMemory()) << what;
  }

  static int FirstFrameIn(const std::vector<StateLine>& lines, int state) {
    for (const StateLine& l : lines)
      if (l.state == state) return static_cast<int>(l.frame);
    return -1;
  }
  static int FramesIn(const std::vector<StateLine>& lines, int state) {
    int n = 0;
    for (const StateLine& l : lines) n += l.state == state ? 1 : 0;
    return n;
  }

  TempFolder dir;
  t4test::RunResult result;
};

TEST_F(StagePlay, ATestPlayGoesStraightToPlayAndTheHeroStandsOnTheFloor) {
  cStageData stage = FloorStage();
  Write(stage);
  const std::vector<StateLine> lines = Play(150, "", true);
  // One line per presented frame, numbered as the frame hashes number them.
  ASSERT_EQ(lines.size(), 150u);
  ASSERT_EQ(ReadLines(dir / "hashes.txt").size(), 150u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].frame, static_cast<long>(i + 1));
  // Fade-in, one frame of the ready state without banners, then play (a
  // line shows the state its frame ended in: the first play frame is the
  // one after).
  const int play = FirstFrameIn(lines, 2);
  ASSERT_GT(play, 0);
  EXPECT_EQ(FramesIn(lines, 1), 1);
  EXPECT_EQ(lines.back().play, 150 - play);
  // The hero's box stands on row 14 (map row 24): its screen row never
  // changes, whatever the sub-steps do inside the pixel.
  for (const StateLine& l : lines) {
    ASSERT_TRUE(l.hero);
    if (l.state != 2) continue;
    EXPECT_GE(l.y, 744.0) << l.frame;
    EXPECT_LT(l.y, 745.0) << l.frame;
  }
  // A command-line stage: unlimited lives, no time limit.
  EXPECT_EQ(lines.back().lives, 999999);
  EXPECT_EQ(lines.back().time, 999);
}

TEST_F(StagePlay, FreePlayShowsTheStartBannerForItsFrames) {
  cStageData stage = FloorStage();
  stage.m_bStageBanner = 1;
  stage.m_bStartBanner = 1;
  Write(stage);
  const std::vector<StateLine> lines = Play(260, "", false);
  // The stage-number banner and then the start banner, each seen for 79
  // frames, and the frame that moves on to play.
  EXPECT_EQ(FramesIn(lines, 1), 79 + 79 + 1);
  EXPECT_EQ(FirstFrameIn(lines, 2), FirstFrameIn(lines, 1) + 159);
}

TEST_F(StagePlay, PauseAndContinueCarryOnFromTheSameState) {
  cStageData stage = FloorStage();
  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = 100;
  Write(stage);
  const std::vector<StateLine> plain = Play(200, "", true, "plain.jsonl");
  // Space opens the pause menu; X (cancel) closes it again.
  const std::vector<StateLine> paused = Play(200, "60 SPACE\n80 X\n", true, "paused.jsonl");
  // The key held in frame 60 is read by the step that makes frame 60.
  const int pauseAt = FirstFrameIn(paused, 3);
  ASSERT_EQ(pauseAt, 60);
  const int pausedFrames = FramesIn(paused, 3);
  EXPECT_GE(pausedFrames, 19);
  // The play state after the pause is the play state the plain run had at
  // the same play frame: the menu's frames (and the frame that closes it)
  // only shift it.
  std::map<long, std::string> plainByPlay;
  for (const StateLine& q : plain)
    if (q.state == 2) plainByPlay[q.play] = q.rest;
  int compared = 0;
  for (const StateLine& p : paused) {
    if (p.frame <= pauseAt + pausedFrames || p.state != 2) continue;
    auto it = plainByPlay.find(p.play);
    if (it == plainByPlay.end()) continue;
    EXPECT_EQ(p.rest, it->second) << "frame " << p.frame;
    ++compared;
  }
  EXPECT_GT(compared, 80);
  EXPECT_EQ(paused.back().play, plain.back().play - pausedFrames - 1);
}

TEST_F(StagePlay, TheTimeLimitRunsOutTheHeroDiesAndTheStageStartsAgain) {
  cStageData stage = FloorStage();
  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = 2;
  Write(stage);
  const std::vector<StateLine> lines = Play(400, "", true);
  const int play = FirstFrameIn(lines, 2);
  ASSERT_GT(play, 0);
  const StateLine& start = lines[static_cast<size_t>(play - 1)];
  EXPECT_EQ(start.time, 2);
  // One second of play frames later 1, two seconds later 0.
  EXPECT_EQ(lines[static_cast<size_t>(play - 1 + 60)].time, 1);
  EXPECT_EQ(lines[static_cast<size_t>(play - 1 + 120)].time, 0);
  // After the death the stage is set up again: the ready state, the full
  // time, and the hero back at its start; the lives of a command-line
  // stage never change.
  bool restarted = false;
  for (size_t i = static_cast<size_t>(play - 1 + 120); i < lines.size(); ++i) {
    if (lines[i].state == 1) {
      restarted = true;
      EXPECT_EQ(lines[i].time, 2);
      EXPECT_EQ(lines[i].heroText, start.heroText);
      break;
    }
  }
  EXPECT_TRUE(restarted);
  for (const StateLine& l : lines) EXPECT_EQ(l.lives, 999999);
}

TEST_F(StagePlay, EscapeDuringPlayClosesInOrder) {
  cStageData stage = FloorStage();
  Write(stage);
  const std::vector<StateLine> lines = Play(1000, "50 ESC\n", true);
  // The key reaches the window, which asks the game thread to stop: frames
  // go on being made until it does, more of them on a busy machine.
  EXPECT_GE(lines.size(), 50u);
  EXPECT_LT(lines.size(), 300u) << lines.size();
  EXPECT_EQ(result.exitCode, 0);
}

TEST_F(StagePlay, TwoRunsWriteTheSameStateLogAndFrames) {
  cStageData stage = FloorStage();
  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = 3;
  Write(stage);
  Play(300, "100-140 Z\n", true, "a.jsonl");
  const std::string hashesA = ReadFile(dir / "hashes.txt");
  Play(300, "100-140 Z\n", true, "b.jsonl");
  EXPECT_EQ(ReadFile(dir / "a.jsonl"), ReadFile(dir / "b.jsonl"));
  EXPECT_EQ(hashesA, ReadFile(dir / "hashes.txt"));
}

TEST_F(StagePlay, TheStatusCommandMakesTheHeroFlyAndWalkAgain) {
  // The hero starts in the air above the floor. Its before-stage flow gives
  // it flight; another flow gives it walking again after 2 seconds.
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
  cCharaData& hero = PlaceHero(stage, 1, 5);
  cFlowCmd& fly = t4test::AddCommand(t4test::AddFlow(hero, 21), 23);
  fly.m_bParallel = 1;
  fly.m_vecParam = {0, 3, 1};  // the hero itself, flight, on
  cFlow& land = t4test::AddFlow(hero, 0);
  t4test::AddWaitTenths(land, 20);
  t4test::AddCommand(land, 23).m_vecParam = {0, 3, 0};
  Write(stage);
  const std::vector<StateLine> lines = Play(300, "", true);
  const int play = FirstFrameIn(lines, 2);
  ASSERT_GT(play, 0);
  ASSERT_GT(lines.size(), static_cast<size_t>(play + 200));
  // No key held: the flying hero stays where it was put for 60 frames and
  // more.
  const double hover = lines[static_cast<size_t>(play - 1)].y;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lines[static_cast<size_t>(play - 1 + i)].y, hover) << "play frame " << i;
  EXPECT_LT(hover, 744.0 - 32 * 6);
  // Walking again it falls onto the floor of row 14.
  const StateLine& end = lines.back();
  EXPECT_GE(end.y, 744.0);
  EXPECT_LT(end.y, 745.0);
}

// The block map holds (height + 20) rows of the smallest power of two above
// width + 19 cells. The tallest stage a file can give plays; a damaged size
// whose map would pass 1 GiB is refused at set-up with the memory error, as
// a failed allocation is, instead of taking gigabytes.
TEST_F(StagePlay, TheTallestStagePlaysAndAMapPast1GiBIsRefused) {
  struct Case {
    const char* what;
    int width, height;
    bool plays;
  } cases[] = {
      // 64 x 32787 cells: some two million.
      {"20 x 32767", 20, 32767, true},
      // 1024 x 32787 cells: 33,573,888, past 1 GiB even at 32 bytes a cell.
      {"1000 x 32767", 1000, 32767, false},
  };
  for (const Case& c : cases) {
    cStageData stage = MakeTestStage(c.width, c.height, "Stage1");
    const int floor = c.height - 1;
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, floor);
    PlaceHero(stage, 1, floor - 1);
    Write(stage);
    std::filesystem::remove(std::string(dir / "Report_Game.txt"));
    if (c.plays) {
      const std::vector<StateLine> lines = Play(120, "", true);
      ASSERT_EQ(lines.size(), 120u) << c.what;
      EXPECT_EQ(lines.back().state, 2) << c.what;
      // The hero's 24-pixel box stands on the floor's map row, as on the
      // 15-row stage (y 744 on map row 24).
      const double top = (floor + 10) * 32.0 - 24;
      EXPECT_GE(lines.back().y, top) << c.what << lines.back().heroText;
      EXPECT_LT(lines.back().y, top + 1) << c.what << lines.back().heroText;
      EXPECT_FALSE(SetUpRanOutOfMemory()) << c.what;
    } else {
      ExpectSetUpRefused(c.what);
    }
  }
}

// Loops expand as far as a 32-bit program could hold them: only a list past
// 1 GiB of command records is refused, with the memory message and the
// close.
TEST_F(StagePlay, ALongLoopExpandsAndPlaysAndAHostileOneIsRefused) {
  struct Case {
    const char* what;
    int times, length;
    bool shots;  // the block is shots of a chara; else the hero's counting code
    bool plays;
  } cases[] = {
      {"50,000 x 2 plain commands", 50000, 2, false, true},
      {"a boss repeating 30 shots 9,999 times", 9999, 30, true, true},
      // 200,000,000 records of at least 8 bytes each.
      {"100,000,000 x 2, past 1 GiB", 100000000, 2, false, false},
  };
  for (const Case& c : cases) {
    cStageData stage = FloorStage();
    if (c.shots) {
      // Facing away from the hero, harmless shots, one command a sub-step.
      cCharaData& boss = PlaceChara(stage, 10, 13);
      boss.m_byFacing = 1;
      boss.m_byFaction = 1;
      cFlow& flow = t4test::AddFlow(boss, 0);
      t4test::AddCommand(flow, 39).m_vecParam = {c.times, c.length};
      for (int i = 0; i < c.length; ++i) t4test::AddShotAhead(flow, 1, 100, 4, 0);
    } else {
      // Two commands that count in common variables 1 and 2, one command a
      // sub-step.
      cFlow& flow = t4test::AddFlow(stage.m_vecChara.back(), 0);
      t4test::AddCommand(flow, 39).m_vecParam = {c.times, c.length};
      t4test::AddCommand(flow, 37).m_strText = "C1 = C1 + 1";
      t4test::AddCommand(flow, 37).m_strText = "C2 = C2 + 1";
    }
    Write(stage);
    std::filesystem::remove(std::string(dir / "Report_Game.txt"));
    if (c.plays) {
      const std::vector<StateLine> lines = Play(120, "", true);
      ASSERT_EQ(lines.size(), 120u) << c.what;
      const std::string& last = lines.back().rest;
      if (c.shots) {
        EXPECT_GT(IntField(last, "shots"), 0) << c.what << last;
      } else {
        const long c1 = IntField(last, "1"), c2 = IntField(last, "2");
        EXPECT_GT(c1, 30) << c.what << last;
        EXPECT_TRUE(c1 - c2 == 0 || c1 - c2 == 1) << c.what << last;
      }
      EXPECT_FALSE(SetUpRanOutOfMemory()) << c.what;
    } else {
      ExpectSetUpRefused(c.what);
    }
  }
}

}  // namespace

// The hero walks by its own flow: a key trigger on the right key starts a
// straight move to the right (2 pixels a frame, for a tenth of a second)
// on every frame the key is held. Positions are compared by the pixel
// they fall in: gravity keeps pulling a standing hero a fraction into the
// floor and the floor pushes it back.
TEST_F(StagePlay, TheHeroWalksWhileItsKeyIsHeldAndAWallStopsIt) {
  cStageData stage = FloorStage();
  cCharaData& hero = stage.m_vecChara.back();
  cFlow& walk = t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyRight})});
  t4test::AddStraightMove(walk, kMoveDirRight, 20, 1);
  // A wall two cells high at column 8, on the floor.
  PlaceBlock(stage, 8, 13);
  PlaceBlock(stage, 8, 12);
  Write(stage);
  const std::vector<StateLine> lines = Play(260, "40-70 RIGHT\n150-250 RIGHT\n", true);
  ASSERT_EQ(lines.size(), 260u);
  ASSERT_TRUE(lines[0].hero);
  auto px = [&](int frame) { return static_cast<long>(lines[static_cast<size_t>(frame - 1)].x); };
  auto py = [&](int frame) { return static_cast<long>(lines[static_cast<size_t>(frame - 1)].y); };
  const long startX = px(1), floorY = py(1);
  // Standing still until the key (read by the step that makes frame 40).
  for (int f = 2; f < 40; ++f) EXPECT_EQ(px(f), startX) << "frame " << f;
  // Held: 2 pixels further right on every frame, on the floor.
  for (int f = 40; f <= 70; ++f) {
    EXPECT_EQ(px(f), px(f - 1) + 2) << "frame " << f;
    EXPECT_EQ(py(f), floorY) << "frame " << f;
  }
  // Let go: the move started last runs out its tenth of a second, then the
  // hero stands where it is.
  const long stopped = px(80);
  EXPECT_LE(stopped, px(70) + 2 * 6);
  for (int f = 81; f < 150; ++f) EXPECT_EQ(px(f), stopped) << "frame " << f;
  // Held again for 100 frames, it ends against the wall: its box stops at
  // the wall's left edge (column 8; the map has a 320-pixel margin) and it
  // stays there while the key is still held.
  const long wallLeft = 320 + 8 * 32;
  const long atWall = px(250);
  EXPECT_LT(atWall, wallLeft);
  EXPECT_GT(atWall, wallLeft - 32);
  EXPECT_GT(atWall, stopped + 100);
  for (int f = 220; f <= 260; ++f) {
    EXPECT_EQ(px(f), atWall) << "frame " << f;
    EXPECT_EQ(py(f), floorY) << "frame " << f;
  }
}

// A code line that sets the hero's life to 0 and then its maximum life
// raises the life to 1 (the life is held within 1 .. the new maximum): the
// hero plays on with a life of 1. Without the second line it dies.
TEST_F(StagePlay, ANewMaximumLifeRaisesAHerosLifeOf0To1AndItPlaysOn) {
  for (const bool raise : {true, false}) {
    SCOPED_TRACE(raise ? "with the new maximum" : "life 0 alone");
    cStageData stage = FloorStage();
    cFlow& flow = t4test::AddFlow(stage.m_vecChara.back(), 0);
    cFlowCmd& zero = t4test::AddCommand(flow, 37);
    zero.m_strText = "hp = 0";
    zero.m_bParallel = 1;
    if (raise) {
      cFlowCmd& max = t4test::AddCommand(flow, 37);
      max.m_strText = "mhp = 5";
      max.m_bParallel = 1;
    }
    t4test::AddWaitTenths(flow, 1000);
    Write(stage);
    const std::vector<StateLine> lines = Play(150, "", true);
    const int play = FirstFrameIn(lines, 2);
    ASSERT_GT(play, 0);
    ASSERT_EQ(lines.size(), 150u);
    if (raise) {
      // Every play frame from the first: still playing, with a life of 1.
      long first = -1;
      int other = 0;
      for (size_t i = static_cast<size_t>(play); i < lines.size(); ++i)
        if (lines[i].state != 2 || lines[i].heroText.find("\"life\":1,") == std::string::npos)
          if (other++ == 0) first = lines[i].frame;
      EXPECT_EQ(other, 0) << "first at frame " << first;
    } else {
      // Dead, the stage starts again.
      EXPECT_GT(FirstFrameIn(std::vector<StateLine>(lines.begin() + play, lines.end()), 1), 0);
    }
  }
}

// A move whose time follows from its distance (speed mode 2) with a
// negative distance: -4 half blocks at 2 pixels a frame is -64 / 2 = -32
// frames. The time is made 32 frames unless the project's switch keeps it
// negative; a command of negative time runs once, for one sub-step. The
// code line after the move counts the moves in stage variable 1: it comes
// 32 - 1 = 31 frames later when the time is made positive.
TEST_F(StagePlay, AMoveOfNegativeDistanceLastsItsTimeUnlessTheProjectKeepsItNegative) {
  cStageData stage = FloorStage();
  stage.m_nHitLevel = 1;  // one sub-step a frame
  cFlow& flow = t4test::AddFlow(PlaceChara(stage, 10, 13), 0);
  cFlowCmd& move = t4test::AddStraightMove(flow, kMoveDirLeft, 20, 0);
  move.m_pEdMove->m_bySpeedMode = 2;
  move.m_pEdMove->m_sDistance = -4;
  t4test::AddCommand(flow, 37).m_strText = "S1 = S1 + 1";
  t4test::AddWaitTenths(flow, 1000);
  Write(stage);
  int counted[2] = {-1, -1};
  for (const int keep : {0, 1}) {
    SCOPED_TRACE(keep ? "kept negative" : "made positive");
    cSystemData system;
    ASSERT_TRUE(system.LoadFromFile((dir / "data/System.dat").c_str()));
    system.m_bCompat695 = keep;
    ASSERT_TRUE(system.SaveToFile((dir / "data/System.dat").c_str()));
    const std::vector<StateLine> lines = Play(120, "", true);
    for (const StateLine& l : lines)
      if (l.rest.find("\"stage\":{\"1\":1}") != std::string::npos) {
        counted[keep] = static_cast<int>(l.play);
        break;
      }
    ASSERT_GT(counted[keep], 0);
    EXPECT_EQ(lines.back().rest.find("\"stage\":{\"1\":2}"), std::string::npos);  // one move, one count
  }
  EXPECT_EQ(counted[0] - counted[1], 31);
}

// A chara whose flow runs the stage-clear command at once: the stage is
// cleared and the results state follows play.
TEST_F(StagePlay, TheStageClearCommandEndsPlayWithTheResults) {
  cStageData stage = FloorStage();
  cCharaData& goal = PlaceChara(stage, 5, 13);
  cFlow& clear = t4test::AddFlow(goal, 0);
  t4test::AddStageClear(clear, 3);
  Write(stage);
  const std::vector<StateLine> lines = Play(200, "", true);
  const int play = FirstFrameIn(lines, 2);
  const int cleared = FirstFrameIn(lines, 4);
  ASSERT_GT(play, 0);
  ASSERT_GT(cleared, play);
  // The command runs in the first play frames; no death, no retry query.
  EXPECT_LT(cleared, play + 10);
  EXPECT_EQ(FirstFrameIn(lines, 5), -1);
  for (const StateLine& l : lines) {
    if (l.frame > cleared) {
      EXPECT_NE(l.state, 2) << "frame " << l.frame;
    }
  }
}

// Play does not depend on how it is drawn: the same walk in each of the five
// drawing modes writes the same state log, and in each the picture follows
// the hero.
TEST_F(StagePlay, EveryDrawingModePlaysTheSameAndShowsTheWalk) {
  cStageData stage = FloorStage();
  cFlow& walk = t4test::AddFlow(stage.m_vecChara.back(), 0, {t4test::KeyHeld({t4test::kKeyRight})});
  t4test::AddStraightMove(walk, kMoveDirRight, 20, 1);
  Write(stage);
  const struct {
    const char* mode;
    const char* ini;
  } modes[] = {
      {"Direct3D 32-bit", "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n"},
      {"Direct3D 16-bit", "Direct3D=1\r\nWindowMode=0\r\nBpp=16\r\nExit\r\n"},
      {"DirectDraw 32-bit", "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n"},
      {"DirectDraw 16-bit", "Direct3D=0\r\nWindowMode=0\r\nBpp=16\r\nExit\r\n"},
      {"DirectDraw 8-bit", "Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\nExit\r\n"},
  };
  std::string firstLog;
  for (const auto& m : modes) {
    ASSERT_TRUE(t4test::WriteFile(dir / "System.ini", m.ini));
    const std::vector<StateLine> lines = Play(90, "40-80 RIGHT\n", true);
    ASSERT_EQ(lines.size(), 90u) << m.mode;
    const std::string log = ReadFile(dir / "state.jsonl");
    if (firstLog.empty()) firstLog = log;
    EXPECT_EQ(log, firstLog) << m.mode;
    // Lines of "frame hash": the hashes alone.
    std::vector<std::string> hashes;
    for (const std::string& l : ReadLines(dir / "hashes.txt")) hashes.push_back(l.substr(l.find(' ') + 1));
    ASSERT_EQ(hashes.size(), 90u) << m.mode;
    // Standing: the same picture; walking: a new one every frame.
    EXPECT_EQ(hashes[30], hashes[35]) << m.mode;
    for (int f = 50; f < 60; ++f) EXPECT_NE(hashes[static_cast<size_t>(f)], hashes[static_cast<size_t>(f - 1)]) << m.mode << " frame " << f + 1;
  }
}

// A game wait holds play in a frame loop of its own; closing the game
// then (the frame limit, or Escape) still closes it in order and at once.
TEST_F(StagePlay, ACloseDuringAGameWaitEndsTheGameInOrder) {
  cStageData stage = FloorStage();
  cCharaData& waiter = PlaceChara(stage, 5, 13);
  t4test::AddGameWait(t4test::AddFlow(waiter, 0), 6000);
  Write(stage);
  for (const char* input : {"", "60 ESC\n"}) {
    const auto started = std::chrono::steady_clock::now();
    const std::vector<StateLine> lines = Play(100, input, true);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.exitCode, 0) << input;
    ASSERT_FALSE(lines.empty());
    // The wait began: play stands still from then on.
    EXPECT_EQ(lines.back().play, lines[lines.size() - 10].play) << input;
    // Not the ten minutes of the wait (and well within the runner's limit).
    EXPECT_LT(took, std::chrono::seconds(60)) << input;
  }
}

}  // namespace stage_play_test
