// A hero the view does not show: where a stage's scroll limits keep the view
// away from the hero, stage play still counts it as on the screen, so its
// flows' "only on screen" sounds play and a vanish of its team on the screen
// reaches it. Heard and seen through the real program, run headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/chara_data.h"
#include "records/database.h"
#include "records/stage_data.h"
#include "support/headless_runner.h"
#include "support/replay_runs.h"
#include "support/sound_dump.h"
#include "support/temp_folder.h"
#include "writers/flow_writer.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"
#include "writers/wave_bytes.h"

namespace {

using t4test::TempFolder;

constexpr int kClick = 1;  // Sound database entry

class HeroOffView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProject(dir.path()));
    // A click of 100 samples, far shorter than the half second between two.
    std::vector<int16_t> samples(100, 20000);
    wave_test::Bytes data;
    for (int16_t s : samples) wave_test::Put16(data, static_cast<uint16_t>(s));
    const wave_test::Bytes wave = wave_test::Riff({wave_test::Fmt(1, 1, 44100, 16), wave_test::Chunk("data", data)});
    ASSERT_TRUE(t4test::WriteFile(dir / "wave/Click.wav", std::string(wave.begin(), wave.end())));
    db.m_vecSound.resize(kClick + 1);
    db.m_vecSound.At(kClick).m_strFile = "wave\\Click.wav";
    ASSERT_TRUE(db.SaveAll(dir / "data/database"));
  }

  // A stage 40 cells high with a floor along its last row and the hero
  // standing on it at the left; with `limited`, the view may not go below
  // row 14, so it stays 23 rows above the hero.
  cStageData Stage(bool limited) {
    cStageData stage = MakeTestStage(20, 40, "Stage1");
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 39);
    stage.m_bScrollLimitBottom = limited ? 1 : 0;
    stage.m_nScrollLimitBottom = 14;
    return stage;
  }

  // Writes the stage against the project's sound list (saving drops sound
  // numbers the list in memory does not know) and plays it for `frames`.
  void Play(cStageData& stage, int frames) {
    const cCheckedVector<cSoundData> saved = g_Database.m_vecSound;
    g_Database.m_vecSound = db.m_vecSound;
    const bool written = WriteStage(dir / "data/stg4/Stage1.stg4_778", stage);
    g_Database.m_vecSound = saved;
    ASSERT_TRUE(written);
    const t4test::RunResult r = t4test::RunPlayer({"--headless", "--frames", std::to_string(frames), "--state-log",
                                                   "state.jsonl", "--audio-out", "sound.wav", "--test-play",
                                                   "data\\stg4\\Stage1.stg4"},
                                                  dir.path(), std::chrono::seconds(120));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  TempFolder dir;
  cDatabase db;
};

// The frames in which a sound starts after silence.
int SoundStarts(const std::vector<int>& peaks) {
  int n = 0;
  for (size_t f = 1; f < peaks.size(); ++f) n += peaks[f] != 0 && peaks[f - 1] == 0;
  return n;
}

TEST_F(HeroOffView, ItsFlowsSoundsMeantForACharaOnScreenPlay) {
  for (bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "the view kept above the hero" : "the view on the hero");
    cStageData stage = Stage(limited);
    // Three clicks half a second apart, each only while on the screen.
    cFlow& flow = t4test::AddFlow(PlaceHero(stage, 1, 38), 0);
    for (int k = 0; k < 3; ++k) {
      t4test::AddPlaySound(flow, kClick).m_bSoundOnScreen = 1;
      t4test::AddWaitTenths(flow, 5);
    }
    t4test::AddWaitTenths(flow, 9999);
    Play(stage, 200);
    const std::vector<t4test::PlayLine> lines = t4test::ReadPlayLines(dir / "state.jsonl");
    ASSERT_FALSE(lines.empty());
    // Row 14's bottom is the view's lowest edge: 15 rows of 32 pixels under
    // the 320-pixel margin, less the 480 pixels of the view.
    if (limited) {
      EXPECT_NE(lines.back().rest.find("\"view\":{\"x\":320,\"y\":320}"), std::string::npos);
    }
    EXPECT_EQ(SoundStarts(t4test::FramePeaks(t4test::ReadFile(dir / "sound.wav"))), 3);
  }
}

TEST_F(HeroOffView, VanishingItsTeamOnTheScreenKillsIt) {
  cStageData stage = Stage(true);
  PlaceHero(stage, 1, 38).m_byFaction = 0;
  // A chara of team 1 floating in view makes the hero's team 0 vanish on
  // the screen after half a second.
  cCharaData& c = PlaceChara(stage, 10, 5);
  c.m_byFaction = 1;
  c.m_byFlight = kFlightThrough;
  cFlow& flow = t4test::AddFlow(c, 0);
  t4test::AddWaitTenths(flow, 5);
  t4test::AddCommand(flow, 24).m_vecParam = {0, 0, 0};  // "消滅": charas, team 0, "画面内"
  t4test::AddWaitTenths(flow, 9999);
  Play(stage, 120);
  bool lifeOut = false;
  for (const t4test::PlayLine& l : t4test::ReadPlayLines(dir / "state.jsonl"))
    lifeOut = lifeOut || l.rest.find("\"life\":0,\"right\"") != std::string::npos;
  EXPECT_TRUE(lifeOut) << "the hero's life never ran out";
}

}  // namespace
