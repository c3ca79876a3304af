// The menus of stage play as a player meets them, through the real program
// run headless: the pause menu of each game mode and the entries it offers,
// the retry query and game over, each brought by the situation that causes
// it. What an entry is, is told by what choosing it does, read from the
// state log: the play goes on, the stage starts again, or the stage is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/world_map_project.h"
#include "records/kinds.h"
#include "services/input.h"
#include "stage/replay_data.h"
#include "support/replay_runs.h"

// Its own names, apart from those of the test files compiled with it.
namespace play_menus_test {

using frontend_test::AddNode;
using frontend_test::OpenMap;
using frontend_test::Press;
using frontend_test::WriteFrontEndProject;
using t4test::TempFolder;

namespace {

struct Line {
  long frame = -1, state = -1, lives = -1;
};

std::vector<Line> ReadLog(const std::string& osPath) {
  std::vector<Line> out;
  for (const std::string& l : t4test::ReadLines(osPath))
    out.push_back({t4test::StateLogInt(l, "frame"), t4test::StateLogInt(l, "state"), t4test::StateLogInt(l, "lives")});
  return out;
}

// The first line of a state log from `frame` on.
Line At(const std::vector<Line>& lines, long frame) {
  for (const Line& l : lines)
    if (l.frame >= frame) return l;
  return Line{};
}

enum Mode { kStoryNew, kStoryCleared, kChallenge, kFree, kReplay };

class PlayMenus : public ::testing::Test {
 protected:
  // The project: the world map starts on the point of Stage1 (clear flag 1,
  // replayable), one challenge stage, System.dat as `edit` leaves it. Every
  // stage is a floor with the hero on it, without banners; with a time
  // limit the hero dies when it runs out.
  void MakeProject(const std::function<void(cSystemData&)>& edit, int timeLimit = 0) {
    cWorldMapData map = OpenMap(20, 15, 3, 7);
    AddNode(map, 3, 7, kWorldStagePoint, 1, "data\\stg4\\Stage1.stg4").m_bReplayable = 1;
    ASSERT_TRUE(WriteFrontEndProject(dir(), map, [&](cSystemData& s) {
      s.m_nChallengeStages = 1;
      if (edit) edit(s);
    }));
    stage = MakeFloorStage(1, "Stage1");
    stage.m_bStageBanner = stage.m_bStartBanner = 0;
    stage.m_bTimeLimit = timeLimit > 0 ? 1 : 0;
    stage.m_nTimeLimit = timeLimit;
    ASSERT_TRUE(WriteStage(dir() / "data/stg4/Stage1.stg4_778", stage));
    ASSERT_TRUE(WriteStage(dir() / "data/stg4/c01-1.stg4_778", stage));
  }
  // Story slot 1 standing on Stage1, cleared; the challenge file with the
  // challenge stage played (its pair's first value set) or not.
  void WriteProgress(bool storyCleared, bool challengePlayed) {
    g_dwDataVersion = kRecordDataVersion;
    cProgressData story;
    story.m_nMapX = 3;
    story.m_nMapY = 7;
    story.m_nLives = 3;
    story.m_vecWorldFlag.At(1) = storyCleared ? 1 : 0;
    ASSERT_TRUE(story.SaveToFile((dir() / "user_data/story/Story01.dat").c_str()));
    cProgressData challenge;
    challenge.m_vecChallenge.assign(1, cIntPairData());
    challenge.m_vecChallenge.At(0).m_nFirst = challengePlayed ? 1 : 0;
    ASSERT_TRUE(challenge.SaveToFile((dir() / "user_data/challenge/Challenge.dat").c_str()));
  }
  // A replay of Stage1 without input, as long as any run.
  void WriteReplay() {
    cStageData settings;
    settings.CopySettingsFrom(stage);
    cReplayData quiet;
    const cInput still;
    for (int f = 0; f < 3000; ++f) quiet.RecordFrame(still);
    cProgressData progress;
    progress.m_strStageFile = "data\\stg4\\Stage1.";
    progress.m_nStartLives = progress.m_nLives = kUnlimitedLives;
    const std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(dir().path());
    EXPECT_EQ(quiet.SaveFile("user_data\\rpl4\\quiet.rpl4_778", stage, settings, progress), 1);
    std::filesystem::current_path(old);
  }
  // The keys from the title to stage play in `mode`, and the chooser's
  // answers.
  static std::string ToStage(Mode mode, std::string* answers) {
    switch (mode) {
      case kStoryNew: return Press(15, "Z");
      case kStoryCleared:
        return Press(15, "DOWN") + Press(19, "Z") + Press(40, "Z") + Press(90, "Z") + Press(100, "UP") +
               Press(105, "Z");
      case kChallenge: return Press(15, "DOWN") + Press(19, "DOWN") + Press(23, "Z") + Press(60, "Z");
      case kFree: *answers = "Stage1.stg4_778\n"; return t4test::TitleFreeStageScript();
      case kReplay: *answers = "quiet.rpl4_778\n"; return t4test::TitleReplayScript();
    }
    return "";
  }
  std::vector<Line> Run(int frames, const std::string& script, const std::string& answers) {
    EXPECT_TRUE(t4test::WriteFile(dir() / "input.txt", script));
    EXPECT_TRUE(t4test::WriteFile(dir() / "answers.txt", answers));
    const t4test::RunResult r =
        t4test::RunPlayer({"--headless", "--frames", std::to_string(frames), "--input", "input.txt", "--answers",
                           "answers.txt", "--state-log", "state.jsonl"},
                          dir().path(), std::chrono::seconds(180));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadLog(dir() / "state.jsonl");
  }

  // Each case plays in a project of its own.
  const TempFolder& dir() const { return *dir_; }
  std::unique_ptr<TempFolder> dir_;
  cStageData stage;
};

// What choosing a pause-menu entry does, read from the first state after
// the choice: the play goes on, the stage starts again, or it is left.
enum Outcome { kGoesOn, kStartsAgain, kLeft, kNothing };

const char* OutcomeName(int o) {
  static const char* const names[] = {"goes on", "starts again", "left", "nothing"};
  return names[o];
}

int OutcomeOf(const std::vector<Line>& lines, long chosen) {
  for (const Line& l : lines) {
    if (l.frame < chosen || l.state == kPlayStatePause) continue;
    switch (l.state) {
      case kPlayStatePlay: return kGoesOn;
      case kPlayStateReady: return kStartsAgain;
      case kPlayStateFadeOut: return kLeft;
      default: return kNothing;
    }
  }
  return kNothing;
}

// The pause menu lists quit and continue, then retry and the return to the
// map where the mode allows them; it opens on continue and its cursor wraps.
// Two choices from continue tell every list apart: with [quit, continue]
// "up, up" is continue and "down" quit; with [quit, continue, retry] both
// are retry; with all four "down" is retry and "up, up" the map.
TEST_F(PlayMenus, ThePauseMenuOffersRetryAndTheMapByMode) {
  const std::vector<const char*> upUp = {"UP", "UP"}, down = {"DOWN"};
  struct Case {
    const char* what;
    Mode mode;
    bool storyRetry, storyMap, challengeRetry;  // the System.dat switches
    bool storyCleared, challengePlayed;
    std::vector<std::vector<const char*>> choices;
    std::vector<int> outcomes;
  };
  const Case cases[] = {
      {"story, a stage never cleared", kStoryNew, true, true, true, false, false, {upUp, down}, {kGoesOn, kLeft}},
      {"story, a cleared stage", kStoryCleared, true, true, true, true, false, {down, upUp}, {kStartsAgain, kLeft}},
      {"story, a cleared stage, retry only", kStoryCleared, true, false, true, true, false, {down, upUp},
       {kStartsAgain, kStartsAgain}},
      {"challenge, a stage played before", kChallenge, true, true, true, false, true, {down, upUp},
       {kStartsAgain, kStartsAgain}},
      {"challenge, a stage never played", kChallenge, true, true, true, false, false, {upUp, down}, {kGoesOn, kLeft}},
      {"challenge, retry switched off", kChallenge, true, true, false, false, true, {upUp, down}, {kGoesOn, kLeft}},
      {"free stage", kFree, false, false, false, false, false, {down, upUp}, {kStartsAgain, kStartsAgain}},
      {"replay", kReplay, false, false, false, false, false, {down, upUp}, {kStartsAgain, kStartsAgain}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_ = std::make_unique<TempFolder>();
    MakeProject([&](cSystemData& s) {
      s.m_bPauseRetryStory = c.storyRetry;
      s.m_bPauseMapStory = c.storyMap;
      s.m_bPauseRetryChallenge = c.challengeRetry;
    });
    WriteProgress(c.storyCleared, c.challengePlayed);
    WriteReplay();
    // Each choice: Space, its keys 5 frames apart, the first button.
    std::string answers;
    std::string script = ToStage(c.mode, &answers);
    std::vector<int> paused, chosen;
    int f = 300;
    for (const std::vector<const char*>& keys : c.choices) {
      paused.push_back(f);
      script += Press(f, "SPACE");
      for (const char* key : keys) script += Press(f += 5, key);
      chosen.push_back(f += 5);
      script += Press(f, "Z");
      f += 120;  // a replay started again shows its banner first
    }
    const std::vector<Line> lines = Run(f, script, answers);
    std::vector<int> outcomes;
    for (size_t i = 0; i < chosen.size(); ++i) {
      ASSERT_EQ(At(lines, paused[i]).state, kPlayStatePause) << "choice " << i << " found no play to pause";
      outcomes.push_back(OutcomeOf(lines, chosen[i]));
      if (outcomes.back() != kGoesOn && outcomes.back() != kStartsAgain) break;
    }
    std::string got, want;
    for (int o : outcomes) got += std::string(OutcomeName(o)) + "; ";
    for (int o : c.outcomes) want += std::string(OutcomeName(o)) + "; ";
    EXPECT_EQ(got, want);
  }
}

// The play states from the first play frame up to the first fade-out, each
// run of one state counted once.
std::vector<int> StatesFromPlay(const std::vector<Line>& lines) {
  std::vector<int> states;
  bool playing = false;
  for (const Line& l : lines) {
    playing = playing || l.state == kPlayStatePlay;
    if (!playing || (!states.empty() && states.back() == l.state)) continue;
    states.push_back(static_cast<int>(l.state));
    if (l.state == kPlayStateFadeOut) break;
  }
  return states;
}

// The hero dies when the stage's second of time runs out. With a life left
// the story asks whether to retry when System.dat says so, and every other
// mode starts the stage again at once; with none left it is game over, and
// the first button goes back to the title. Unlimited lives never end.
TEST_F(PlayMenus, ALostLifeBringsTheRetryQueryARestartOrGameOver) {
  struct Case {
    const char* what;
    Mode mode;
    int lives;  // at the start of the mode; 0 unlimited
    long playing;  // the lives while the first attempt plays
    bool storyRetry;
    bool secondAnswer;  // every 20 frames the first button, or down and then the first button
    std::vector<int> states;
  };
  enum : int { P = kPlayStatePlay, R = kPlayStateReady, Q = kPlayStateRetryQuery, G = kPlayStateGameOver };
  const int Out = kPlayStateFadeOut;
  const Case cases[] = {
      // Two lives: one played, one left after the first death.
      {"story, asking", kStoryNew, 2, 1, true, false, {P, Q, R, P, G, Out}},
      {"story, the query's second answer: the map", kStoryNew, 2, 1, true, true, {P, Q, Out}},
      {"story, not asking", kStoryNew, 2, 1, false, false, {P, R, P, G, Out}},
      {"challenge", kChallenge, 2, 1, true, false, {P, R, P, G, Out}},
      {"free stage, unlimited", kFree, 0, kUnlimitedLives, true, false, {P, R, P, R, P, R, P}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_ = std::make_unique<TempFolder>();
    MakeProject(
        [&](cSystemData& s) {
          for (int m = 0; m < 3; ++m) {
            s.m_vecStartLives.At(m) = c.lives;
            s.m_vecInfiniteLives.At(m) = c.lives == 0 ? 1 : 0;
          }
          s.m_bKeepLives = 0;
          s.m_bStoryRetry = c.storyRetry;
        },
        1);
    WriteProgress(false, false);
    std::string answers;
    std::string script = ToStage(c.mode, &answers);
    for (int f = 150; f < 900; f += 20) script += c.secondAnswer ? Press(f, "DOWN") + Press(f + 5, "Z") : Press(f, "Z");
    const std::vector<Line> lines = Run(900, script, answers);
    const std::vector<int> states = StatesFromPlay(lines);
    const std::vector<int> head(states.begin(), states.begin() + std::min(states.size(), c.states.size()));
    EXPECT_EQ(head, c.states);
    for (const Line& l : lines) {
      if (l.state == P) {
        EXPECT_EQ(l.lives, c.playing);
        break;
      }
    }
    // Game over comes with no life left, and only then.
    for (const Line& l : lines) {
      if (l.state == G) {
        EXPECT_EQ(l.lives, 0) << "frame " << l.frame;
        break;
      }
    }
    if (c.lives == 0) {
      EXPECT_EQ(std::count(states.begin(), states.end(), int{G}), 0);
    }
  }
}

}  // namespace

}  // namespace play_menus_test
