// Headless runs write what the mixer played, one presented frame at a time,
// to a WAV file; these tests read that file back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/midi_device.h"
#include "platform/ogg_loader.h"
#include "platform/video.h"
#include "services/bgm.h"
#include "services/sound.h"
#include "services/wave.h"
#include "support/music_test_support.h"
#include "support/ogg_writer.h"
#include "support/scoped_env.h"
#include "writers/wave_bytes.h"

// Its own names, apart from those of the test files compiled with it.
namespace snd2_audio_capture_test {

namespace {

using music_test::operator+;
using music_test::Ev;
using music_test::EndOfTrack;
using music_test::Header;
using music_test::Track;
using music_test::U8;

// The SoundFont every test leaves set on teardown; the MIDI test is skipped when this file is
// absent.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class AudioCapture : public music_test::MusicTest {
 protected:
  // The fixture's own copies of the global music file-name tables are what InitBgm hands to the
  // manager.
  void SetUp() override {
    MusicTest::SetUp();
    plat::SetVoxLibraryPath(T4_VOX_LIBRARY_PATH);
    std::memcpy(ogg_, g_szBgmOggFile, sizeof ogg_);
    std::memcpy(midi_, g_szBgmMidiFile, sizeof midi_);
  }
  void TearDown() override {
    // Music is released before the sound system it plays into is torn down, and capture is
    // switched off so later tests write no file.
    bgm_.Release();
    plat::SetAudioCaptureFile("");
    DS_UnInit();
    plat::SetVoxLibraryPath("");
    plat::SetMidiSoundFont(kSoundFont);
    MusicTest::TearDown();
  }

  // Captures `frames` presented frames after `start` into a file and returns
  // its samples (interleaved stereo), read back with the wave reader.
  template <typename Start>
  std::vector<int16_t> Capture(const std::string& name, int frames, Start start) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(plat::SetAudioCaptureFile(path));
    start();
    // Each presented frame returns the number of sample frames it mixed; the sum is checked
    // against frames times kAudioRate over kAudioFrameRate, multiplied first so no remainder is
    // lost per frame.
    int mixed = 0;
    for (int i = 0; i < frames; ++i) mixed += plat::MixForFrame();
    EXPECT_EQ(mixed, frames * plat::kAudioRate / plat::kAudioFrameRate);
    plat::SetAudioCaptureFile("");
    WAVEDATA w{};
    EXPECT_TRUE(LoadWaveFile(path.c_str(), &w));
    // With no data read, the failed expectation above already marks the test, and an empty result
    // makes the later checks fail rather than crash.
    if (!w.pData) return {};
    EXPECT_EQ(w.wf.nChannels, 2);
    EXPECT_EQ(w.wf.wBitsPerSample, 16);
    EXPECT_EQ(w.wf.nSamplesPerSec, static_cast<uint32_t>(plat::kAudioRate));
    // Stereo 16-bit: four bytes per mixed sample frame.
    EXPECT_EQ(w.dwSize, static_cast<uint32_t>(mixed) * 4);
    std::vector<int16_t> samples(w.dwSize / 2);
    std::memcpy(samples.data(), w.pData, samples.size() * 2);
    FreeWaveData(&w);
    return samples;
  }
  static int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int{v}));
    return peak;
  }
  int InitBgm() { return bgm_.Init(1, ogg_, midi_, kBgmSlotCount); }

  cBgmManager bgm_;
  char ogg_[kBgmSlotCount][kBgmOggNameSize];
  char midi_[kBgmSlotCount][kBgmMidiNameSize];
};

TEST_F(AudioCapture, SoundEffectAmplitudeFollowsTheVolumeOption) {
  // 0.1 s of a 441 Hz sine at 16,000, 16-bit mono at the mixer's rate.
  std::vector<int16_t> sine(4410);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * static_cast<double>(i) / 100)));
  wave_test::Bytes data;
  for (int16_t v : sine) wave_test::Put16(data, static_cast<uint16_t>(v));
  const std::string wave = Write("se.wav", wave_test::Riff({wave_test::Fmt(1, 1, 44100, 16), wave_test::Chunk("data", data)}));

  // Indexed directly by the volume option, 0 to 10; only 10 and 5 are filled.
  int peaks[11] = {};
  for (int option : {10, 5}) {
    SCOPED_TRACE(option);
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    DSSOUNDDEF def{};
    std::strncpy(def.szFileName, wave.c_str(), sizeof def.szFileName - 1);
    def.nBufferNum = 2;
    std::vector<DSSOUNDDEF> defs{def};
    std::vector<DSSOUNDDATA> slots(1);
    // The slot's volume comes from the table entry for the option, so only the option differs
    // between the two rounds.
    ASSERT_EQ(DSCreate(&slots, &defs, g_SoundVolumeTable[option]), 1);
    const std::vector<int16_t> out =
        Capture("se" + std::to_string(option) + ".wav", 10, [&] { DSPlay(&slots[0], 0); });
    peaks[option] = Peak(out);
    // Mono plays on both sides alike, and the sound is over within 6 frames.
    for (size_t i = 0; i + 1 < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << i;
    // The 4,410 mono samples become 4,410 stereo pairs, 8,820 values, after which every value must
    // be silent.
    for (size_t i = 2 * 4410; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    DS_UnInit();
  }
  // At option 10 the sound plays unscaled, so its peak is the sine's own 16,000.
  EXPECT_EQ(peaks[10], 16000);
  // -500 hundredths of a decibel against 0: 10^(-500/2000).
  const double expected = std::pow(10.0, (g_SoundVolumeTable[5] - g_SoundVolumeTable[10]) / 2000.0);
  EXPECT_NEAR(static_cast<double>(peaks[5]) / peaks[10], expected, 0.0005);
  EXPECT_EQ(TakeReport(), "");
}

TEST_F(AudioCapture, OggTitleMusicSoundsWithinThirtyFrames) {
  if (!music_test::CanWriteOgg()) GTEST_SKIP() << "libvorbisenc not available";
  const std::string tone = (dir_ / "Title.ogg").string();
  ASSERT_TRUE(music_test::WriteOggTone(tone, 44100, 2, 44100));
  ASSERT_EQ(InitBgm(), 1);
  ASSERT_EQ(bgm_.SetFile(0, tone.c_str()), 1);
  const std::vector<int16_t> out = Capture("ogg.wav", 30, [&] { EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1); });
  EXPECT_GT(Peak(out), 1000);
  EXPECT_EQ(TakeReport(), "");
}

TEST_F(AudioCapture, MidiTitleMusicSoundsWithinThirtyFrames) {
  if (!std::filesystem::exists(kSoundFont)) GTEST_SKIP() << "no " << kSoundFont;
  plat::SetMidiSoundFont(kSoundFont);
  const std::string song =
      Write("Title.mid", Header(0, 1, 96) + Track(Ev(0, {0xC0, 0x00}) + Ev(0, {0x90, 0x45, 0x7F}) + EndOfTrack(960)));
  ASSERT_EQ(InitBgm(), 1);
  ASSERT_EQ(bgm_.SetFile(0, song.c_str()), 1);
  const std::vector<int16_t> out = Capture("midi.wav", 30, [&] { EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1); });
  EXPECT_GT(Peak(out), 500);
  EXPECT_EQ(TakeReport(), "");
}

// A machine whose sound device will not open: one report line, and the game
// goes on without sound.
TEST_F(AudioCapture, ADeviceThatWillNotOpenLeavesTheGameMuted) {
  // A driver name that does not exist makes the real device fail to open, and leaving headless
  // mode makes DS_Init try that device.
  const t4test::ScopedEnv driver("SDL_AUDIODRIVER", "t4-no-such-driver");
  plat::SetHeadless(false);

  // Start-up goes on: the sound set-up counts as done.
  EXPECT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  EXPECT_EQ(g_lpDS, nullptr);
  EXPECT_FALSE(plat::IsAudioOpen());
  const std::string report = TakeReport();
  // rfind from position 0 returning 0 means the report begins with this text.
  EXPECT_EQ(report.rfind(U8(u8"サウンドデバイスを開けません（"), 0), 0u) << report;
  EXPECT_NE(report.find(U8(u8"）。音を出さずに続けます。\n")), std::string::npos) << report;
  EXPECT_EQ(CountLines(report), 1);

  // Every sound call is a harmless no-op.
  const std::string wave = Write("se.wav", wave_test::Riff({wave_test::Fmt(1, 1, 44100, 16),
                                                            wave_test::Chunk("data", wave_test::Samples16({1, 2}))}));
  DSSOUNDDEF def{};
  std::strncpy(def.szFileName, wave.c_str(), sizeof def.szFileName - 1);
  def.nBufferNum = 3;
  std::vector<DSSOUNDDEF> defs{def};
  std::vector<DSSOUNDDATA> slots(1);
  EXPECT_EQ(DSCreate(&slots, &defs, g_SoundVolumeTable[5]), 1);
  // No device means no buffers, yet the slot counts as created.
  EXPECT_EQ(slots[0].lpBuffers, nullptr);
  DSPlay(&slots[0], 0);
  DSPlay(&slots[0], DSBPLAY_LOOPING);
  EXPECT_EQ(DSSetVolume(&slots[0], 0, -300, 1), 0);
  EXPECT_EQ(DSGetVolume(&slots[0], 0), 0);
  // PlayCursorSE plays through the global sound table, so the device-less slots are placed there
  // for the call and removed after.
  g_vecSound = slots;
  const uint16_t dir = 15;
  PlayCursorSE(&dir, 3, 0);
  g_vecSound.clear();
  // Nothing is mixed while no device is open.
  EXPECT_EQ(plat::MixForFrame(), 0);
  DS_UnInit();

  // Music starts and stops into no device without hanging.
  plat::SetMidiEventObserverForTest([](uint64_t, const uint8_t*, size_t) {});
  ASSERT_EQ(InitBgm(), 1);
  ASSERT_EQ(bgm_.SetFile(0, Write("Title.mid", Header(0, 1, 96) + Track(Ev(0, {0x90, 0x45, 0x7F}) + EndOfTrack(96)))
                                .c_str()),
            1);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1);
  // The Ogg part needs an encoder to write its tone, so it runs only where one is available.
  if (music_test::CanWriteOgg()) {
    const std::string tone = (dir_ / "Stage.ogg").string();
    ASSERT_TRUE(music_test::WriteOggTone(tone, 22050, 1, 2205));
    ASSERT_EQ(bgm_.SetFile(4, tone.c_str()), 1);
    EXPECT_EQ(bgm_.Play(0, 4, 1, 0, 1), 1);
  }
  bgm_.Stop();
  bgm_.Release();
  plat::SetMidiEventObserverForTest(nullptr);
  EXPECT_EQ(TakeReport(), "");

  // Headless mode is restored for the tests that follow.
  plat::SetHeadless(true);
}

}  // namespace

}  // namespace snd2_audio_capture_test
