/*
 * Tests the dynamically loaded music player library. The fixture points the platform at the
 * library path the build supplies, loads the library, looks up its factory entry and creates one
 * player; TearDown deletes that player before freeing the library and clearing the path. Tests
 * write Ogg tones into the test folder and call Prepare before each Load, then drive the player
 * with SetLoop, Play and Read, counting delivered frames or measuring sample peaks. One test
 * checks the library path rules without the fixture, and another checks that a player is heard
 * through the platform mixer only while attached.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio.h"
#include "platform/ogg_loader.h"
#include "support/music_test_support.h"
#include "support/ogg_writer.h"
#include "support/scoped_env.h"

namespace {

using namespace music_test;

class VoxLibrary : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    // The explicit path is set before loading; the path test below shows that once it is cleared
    // the path comes from the environment variable or the executable's folder.
    plat::SetVoxLibraryPath(T4_VOX_LIBRARY_PATH);
    module_ = plat::LoadVoxLibrary();
    ASSERT_NE(module_, nullptr) << T4_VOX_LIBRARY_PATH;
    auto create = reinterpret_cast<CreateVoxFn>(plat::GetLibraryEntry(module_, VOX_ENTRY_NAME));
    ASSERT_NE(create, nullptr);
    player_ = create();
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override {
    // player_ stays null if SetUp stopped at an assertion, and the player is deleted while the
    // library holding its code is still loaded.
    if (player_) player_->Delete();
    plat::FreeLibrary(module_);
    // Clearing the path returns later tests to the default lookup.
    plat::SetVoxLibraryPath("");
    MusicTest::TearDown();
  }
  // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that yields a
  // value; a failed write then shows up as a refused Load.
  std::string Tone(const char* name, int rate, int channels, int frames) {
    std::string path = (dir_ / name).string();
    EXPECT_TRUE(WriteOggTone(path, rate, channels, frames));
    return path;
  }
  // Frames delivered until the player says it has finished. A frame the
  // player did not write keeps a value the tone never reaches.
  int PlayOut(int limit = 1000000) {
    // One frame per Read, so the count is exact; the limit ends a player that loops forever.
    int n = 0;
    while (player_->IsPlaying() && n < limit) {
      int16_t frame[2] = {INT16_MAX, INT16_MAX};
      player_->Read(frame, 1);
      // Only the left sample is checked: a frame counts when the player overwrote the sentinel.
      n += frame[0] != INT16_MAX;
    }
    return n;
  }
  static int Peak(const std::vector<int16_t>& v) {
    int p = 0;
    // Widening to int before abs lets -32768 give 32768 without overflow.
    for (int16_t s : v) p = std::max(p, std::abs(int{s}));
    return p;
  }

  plat::ModuleHandle module_ = nullptr;
  IVox* player_ = nullptr;
};

// Each name is refused in turn: an empty path, a file that does not exist, 4096 bytes of 0x5A, and
// a MIDI file with one empty track; Play after a refused Load leaves the player stopped.
TEST_F(VoxLibrary, RefusesWhatItCannotPlay) {
  EXPECT_EQ(plat::GetLibraryEntry(module_, "NoSuchEntry"), nullptr);
  const char* refused[] = {"", "missing.ogg", "garbage.ogg", "song.mid"};
  Write("garbage.ogg", Bytes(4096, 0x5A));
  Write("song.mid", Header(0, 1, 96) + Track(EndOfTrack()));
  for (const char* name : refused) {
    player_->Prepare();
    // The empty case passes an empty string, not the folder itself.
    std::string path = *name ? (dir_ / name).string() : std::string();
    EXPECT_EQ(player_->Load(path.c_str()), 0) << name;
    player_->Play();
    EXPECT_EQ(player_->IsPlaying(), 0);
  }
  EXPECT_EQ(player_->Load(nullptr), 0);
}

TEST(VoxLibraryPath, MissingLibraryOrEntryAndWhereTheLibraryIsLookedFor) {
  plat::SetVoxLibraryPath("/nonexistent/libt4vox.so");
  EXPECT_EQ(plat::LoadVoxLibrary(), nullptr);
  EXPECT_EQ(plat::GetLibraryEntry(nullptr, VOX_ENTRY_NAME), nullptr);
  // A library that is there but has no entry.
  plat::SetVoxLibraryPath("libm.so.6");
  plat::ModuleHandle other = plat::LoadVoxLibrary();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(plat::GetLibraryEntry(other, VOX_ENTRY_NAME), nullptr);
  plat::FreeLibrary(other);

  plat::SetVoxLibraryPath("");
  {
    // ScopedEnv sets the variable for this block only; with no explicit path its value is returned
    // as it stands.
    const t4test::ScopedEnv named(plat::kVoxLibraryEnv, "/opt/music/libt4vox.so");
    EXPECT_EQ(plat::VoxLibraryPath(), "/opt/music/libt4vox.so");
  }
  const t4test::ScopedEnv none(plat::kVoxLibraryEnv, nullptr);
  std::string beside = plat::VoxLibraryPath();
  EXPECT_EQ(beside.substr(beside.rfind('/') + 1), plat::kVoxLibraryName);
  // equivalent rather than string equality, since the two spellings of the folder may differ.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(beside).parent_path(),
                                          std::filesystem::canonical("/proc/self/exe").parent_path()));
}

TEST_F(VoxLibrary, PlaysOnceLoopsAndStops) {
  if (!CanWriteOgg()) GTEST_SKIP() << "libvorbisenc not available";
  // At the mixer's rate every frame comes out exactly once per pass.
  std::string stereo = Tone("stereo.ogg", 44100, 2, 30000);
  player_->Prepare();
  ASSERT_EQ(player_->Load(stereo.c_str()), 1);
  EXPECT_EQ(player_->IsPlaying(), 0);
  player_->SetLoop(0);
  player_->Play();
  // At 44100 Hz there is no resampling, so all 30000 frames come out once.
  EXPECT_EQ(PlayOut(), 30000);
  std::vector<int16_t> out(2 * 1000, 1);
  // A finished player leaves the buffer untouched: the fill value 1 stays the peak.
  player_->Read(out.data(), 1000);  // finished: nothing written
  EXPECT_EQ(Peak(out), 1);

  player_->SetLoop(1);  // plays twice
  player_->Play();      // a finished file starts again
  // Loop count 1 means one repeat, so two passes of 30000 frames.
  EXPECT_EQ(PlayOut(), 60000);

  player_->SetLoop(kVoxLoopForever);
  player_->Play();
  // Looping forever never stops on its own; PlayOut gives up at its limit of 200000.
  EXPECT_EQ(PlayOut(200000), 200000);
  player_->Stop();
  EXPECT_EQ(player_->IsPlaying(), 0);
  std::fill(out.begin(), out.end(), 0);
  player_->Read(out.data(), 1000);
  EXPECT_EQ(Peak(out), 0);

  // Another rate and one channel: resampled to the mixer's rate, both sides.
  std::string mono = Tone("mono.ogg", 22050, 1, 11025);
  player_->Prepare();
  ASSERT_EQ(player_->Load(mono.c_str()), 1);
  player_->SetLoop(0);
  player_->Play();
  std::vector<int16_t> tone(2 * 8000, 0);
  player_->Read(tone.data(), 8000);
  EXPECT_GT(Peak(tone), 10000);
  // The mono source is copied to both sides, so left and right are equal in every frame.
  for (size_t i = 0; i < tone.size(); i += 2) ASSERT_EQ(tone[i], tone[i + 1]);
  int rest = PlayOut();
  // 11025 frames at 22050 Hz last half a second, which is about 22050 frames at 44100 Hz; the 8000
  // read above plus the rest must match within 4 frames of resampling slack.
  EXPECT_NEAR(8000 + rest, 22050, 4);
}

TEST_F(VoxLibrary, AttachedPlayersReachTheMixer) {
  if (!CanWriteOgg()) GTEST_SKIP() << "libvorbisenc not available";
  std::string path = Tone("tone.ogg", 44100, 2, 44100);
  int attachment = plat::AttachVoxPlayer(player_);
  ASSERT_GT(attachment, 0);
  std::vector<int16_t> out(2 * 4410, 0);
  plat::MixAudio(out.data(), 4410);
  // Attached but with nothing loaded, the mixer output stays silent.
  EXPECT_EQ(Peak(out), 0);
  player_->Prepare();
  ASSERT_EQ(player_->Load(path.c_str()), 1);
  player_->Play();
  plat::MixAudio(out.data(), 4410);
  EXPECT_GT(Peak(out), 10000);
  plat::DetachVoxPlayer(attachment);
  plat::MixAudio(out.data(), 4410);
  // After detaching, the mixer is silent although the player was never stopped.
  EXPECT_EQ(Peak(out), 0);
}

}  // namespace
