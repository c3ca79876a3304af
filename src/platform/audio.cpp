/*
 * A software mixer sits behind SDL. Voices play shared PCM that was converted in advance to 16-bit
 * stereo at kAudioRate, and streams pull samples from fill callbacks. Each chunk is summed in 32
 * bits, clamped to 16, and appended to a WAV capture when one is open. Output is pulled either by
 * the SDL device callback or, in headless runs, by MixForFrame once per frame. All mixing state
 * lives in one Mixer behind its mutex. Device opening is counted separately in Device under its
 * own mutex. Voice and stream ids count up from 1 and are not reused.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/maths.h"
#include "platform/video.h"

namespace plat {
namespace {

// The PCM of a voice, converted once to the mixer's rate and layout.
struct Pcm {
  std::vector<int16_t> samples;  // interleaved stereo
  uint32_t frames = 0;
};

struct Voice {
  std::shared_ptr<const Pcm> pcm;
  // The play position in mixer frames, from 0 up to pcm->frames.
  uint32_t pos = 0;
  bool playing = false;
  bool loop = false;
  int volume = 0;
  // 65536 is unity gain. volume keeps the clamped hundredths-of-decibel value that the getters
  // report.
  int32_t gain = 65536;  // Q16
};

struct Stream {
  StreamFill fill;
  int volume = 0;
  int32_t gain = 65536;
};

// This caps the frames per MixChunk call, which sizes acc, scratch and the capture staging buffer.
constexpr int kChunkFrames = 1024;
// A sound effect longer than this (about 12 minutes) is refused rather than
// allowed to exhaust memory.
constexpr uint64_t kMaxPcmFrames = uint64_t{1} << 25;
constexpr uint32_t kWavHeaderBytes = 44;

struct Mixer {
  std::mutex mu;
  std::map<int, Voice> voices;
  int nextVoice = 1;
  std::map<int, Stream> streams;
  int nextStream = 1;
  // The accumulator is 32 bits wide so that many loud sources can be summed before the single
  // final clamp.
  std::vector<int32_t> acc = std::vector<int32_t>(kChunkFrames * 2);
  std::vector<int16_t> scratch = std::vector<int16_t>(kChunkFrames * 2);
  FILE* capture = nullptr;
  // Set with `capture`; read without the lock by stream fills.
  std::atomic<bool> capturing{false};
  uint32_t captureBytes = 0;
  // Counts MixForFrame calls, so that each call's frame count can carry the rounding remainder.
  uint64_t headlessFrames = 0;
};

Mixer& M() {
  // Never destroyed: the device callback may still run while the process ends.
  static Mixer* m = new Mixer;
  return *m;
}

struct Device {
  std::mutex mu;
  int openCount = 0;
  SDL_AudioDeviceID id = 0;
};

Device& D() {
  static Device* d = new Device;
  return *d;
}

int ClampVolume(int v) { return std::clamp(v, kVolumeMin, kVolumeMax); }

int32_t GainQ16(int v) {
  // For example, -2000 gives a gain of 0.1, which is 6554 in Q16.
  return static_cast<int32_t>(std::lround(VolumeToGain(v) * 65536.0));
}

inline int32_t Scale(int32_t sample, int32_t gainQ16) {
  // Adding 0x8000 before the shift rounds to nearest; for example, 1000 at half gain (32768) gives
  // 500.
  return static_cast<int32_t>((static_cast<int64_t>(sample) * gainQ16 + 0x8000) >> 16);
}

void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void WriteCaptureHeader(FILE* f, uint32_t dataBytes) {
  uint8_t h[kWavHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
  // The RIFF size covers the 36 header bytes after that field plus the data. The byte rate and
  // block align assume 2 channels of 2 bytes.
  PutLE32(h + 4, 36 + dataBytes);
  PutLE32(h + 24, kAudioRate);
  PutLE32(h + 28, kAudioRate * 4);
  h[32] = 4;
  h[34] = 16;
  std::memcpy(h + 36, "data", 4);
  PutLE32(h + 40, dataBytes);
  // The header is rewritten in place, and the file position then returns to the end so the next
  // append continues the data.
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  std::fseek(f, 0, SEEK_END);
}

// Under the mixer lock.
void AppendCapture(Mixer& m, const int16_t* out, int frames) {
  if (!m.capture) return;
  uint32_t bytes = static_cast<uint32_t>(frames) * 4;
  // Once the 32-bit RIFF size would overflow, later chunks are dropped and the file stays valid.
  if (m.captureBytes > 0xFFFFFFFFu - 36 - bytes) return;  // a WAV file ends at 4 GiB
  uint8_t le[kChunkFrames * 4];
  for (int i = 0; i < frames * 2; ++i) {
    // Samples are written little-endian whatever the host byte order.
    uint16_t s = static_cast<uint16_t>(out[i]);
    le[i * 2] = static_cast<uint8_t>(s);
    le[i * 2 + 1] = static_cast<uint8_t>(s >> 8);
  }
  std::fwrite(le, 1, bytes, m.capture);
  m.captureBytes += bytes;
  WriteCaptureHeader(m.capture, m.captureBytes);
  std::fflush(m.capture);
}

// Under the mixer lock; frames <= kChunkFrames.
void MixChunk(Mixer& m, int16_t* out, int frames) {
  int32_t* acc = m.acc.data();
  std::fill(acc, acc + frames * 2, 0);
  for (auto& [id, v] : m.voices) {
    if (!v.playing) continue;
    const Pcm& pcm = *v.pcm;
    const int16_t* s = pcm.samples.data();
    uint32_t pos = v.pos;
    int i = 0;
    while (i < frames) {
      if (pos >= pcm.frames) {
        // A looping voice on empty PCM stops instead of wrapping forever.
        if (v.loop && pcm.frames > 0) {
          pos = 0;
        } else {
          v.playing = false;
          break;
        }
      }
      // Each run goes to the end of the chunk or of the PCM, whichever comes first. For example, a
      // 300-frame looping voice over 1024 frames runs 300, 300, 300 and 124, and ends at position
      // 124.
      uint32_t run = std::min<uint32_t>(static_cast<uint32_t>(frames - i), pcm.frames - pos);
      const int16_t* src = s + static_cast<size_t>(pos) * 2;
      int32_t* dst = acc + i * 2;
      for (uint32_t k = 0; k < run * 2; ++k) dst[k] += Scale(src[k], v.gain);
      i += static_cast<int>(run);
      pos += run;
    }
    v.pos = pos;
    // A one-shot voice that ends exactly at the chunk edge is marked stopped now, so
    // GetVoiceStatus reports it at once.
    if (!v.loop && pos >= pcm.frames) v.playing = false;
  }
  for (auto& [id, st] : m.streams) {
    int16_t* buf = m.scratch.data();
    // The scratch buffer is zeroed for each stream, so a fill that writes nothing, or an empty
    // function, adds silence.
    std::fill(buf, buf + frames * 2, int16_t{0});
    if (st.fill) st.fill(buf, frames);
    for (int k = 0; k < frames * 2; ++k) acc[k] += Scale(buf[k], st.gain);
  }
  for (int k = 0; k < frames * 2; ++k) {
    // Clamping happens only after every source is summed, so it clips once at the end.
    out[k] = static_cast<int16_t>(std::clamp<int32_t>(acc[k], -32768, 32767));
  }
  AppendCapture(m, out, frames);
}

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
  // SDL passes the length in bytes; each 16-bit stereo frame is 4 bytes.
  MixAudio(reinterpret_cast<int16_t*>(stream), len / 4);
}

// One source sample as a signed 16-bit value.
inline int16_t ReadSample(const uint8_t* p, int bytesPerSample) {
  switch (bytesPerSample) {
    // 8-bit samples are unsigned around 128; for example, 255 becomes 32512. For 24 and 32 bits
    // only the top two bytes are kept.
    case 1: return static_cast<int16_t>((p[0] - 128) * 256);
    case 2: return static_cast<int16_t>(p[0] | (p[1] << 8));
    case 3: return static_cast<int16_t>(p[1] | (p[2] << 8));
    default: return static_cast<int16_t>(p[2] | (p[3] << 8));
  }
}

}  // namespace

double VolumeToGain(int hundredthsDb) {
  // For example, -10000 gives 10^-5 and 0 gives 1.0.
  return Pow(10.0, ClampVolume(hundredthsDb) / 2000.0);
}

// --- device ------------------------------------------------------------------

bool OpenAudio(std::string* error) {
  Device& d = D();
  std::lock_guard<std::mutex> lk(d.mu);
  if (d.openCount > 0) {
    ++d.openCount;
    return true;
  }
  // A headless run only counts the open; no SDL subsystem is started.
  if (!IsHeadless()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = 1024;
    want.callback = DeviceCallback;
    SDL_AudioSpec have{};
    // With no allowed changes, SDL converts to the requested 16-bit stereo format, which MixAudio
    // writes.
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d.id == 0) {
      if (error) *error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The device starts paused, and unpausing starts the callbacks.
    SDL_PauseAudioDevice(d.id, 0);
  }
  d.openCount = 1;
  return true;
}

void CloseAudio() {
  Device& d = D();
  std::lock_guard<std::mutex> lk(d.mu);
  // A close without a matching open is ignored.
  if (d.openCount == 0 || --d.openCount > 0) return;
  if (d.id != 0) {
    // Waits for a running callback; the mixer lock is not held here.
    SDL_CloseAudioDevice(d.id);
    d.id = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool IsAudioOpen() {
  Device& d = D();
  std::lock_guard<std::mutex> lk(d.mu);
  return d.openCount > 0;
}

int MixForFrame() {
  if (!IsHeadless()) return 0;
  Mixer& m = M();
  uint64_t n;
  {
    std::lock_guard<std::mutex> lk(m.mu);
    uint64_t i = m.headlessFrames++;
    // Taking the difference of cumulative totals keeps the long-run count exact. At 44100 Hz and
    // 60 fps every call gives 735, and other rates spread the remainder over calls.
    n = (i + 1) * kAudioRate / kAudioFrameRate - i * kAudioRate / kAudioFrameRate;
  }
  // The mixed samples are thrown away after the capture has taken them; mixing still advances
  // every voice and stream.
  std::vector<int16_t> buf(n * 2);
  MixAudio(buf.data(), static_cast<int>(n));
  return static_cast<int>(n);
}

// This reads the atomic flag only, so a stream fill can call it under the mixer lock.
bool MixIsHeard() { return !IsHeadless() || M().capturing; }

bool SetAudioCaptureFile(const std::string& osPath) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  // The old file's header is already current, so closing it leaves a finished WAV.
  if (m.capture) {
    std::fclose(m.capture);
    m.capture = nullptr;
    m.capturing = false;
  }
  m.captureBytes = 0;
  if (osPath.empty()) return true;
  FILE* f = std::fopen(osPath.c_str(), "wb");
  if (!f) return false;
  // The file is valid from the start: an empty header is written and flushed before any audio.
  WriteCaptureHeader(f, 0);
  if (std::fflush(f) != 0) {
    std::fclose(f);
    return false;
  }
  m.capture = f;
  m.capturing = true;
  return true;
}

void MixAudio(int16_t* out, int frames) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  while (frames > 0) {
    // MixChunk's buffers hold at most kChunkFrames, so longer requests are split.
    int n = std::min(frames, kChunkFrames);
    MixChunk(m, out, n);
    out += n * 2;
    frames -= n;
  }
}

// --- voices -------------------------------------------------------------------

int CreateVoice(const PcmSource& src, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (src.channels != 1 && src.channels != 2) return fail("unsupported channel count");
  if (src.bitsPerSample != 8 && src.bitsPerSample != 16 && src.bitsPerSample != 24 &&
      src.bitsPerSample != 32)
    return fail("unsupported sample size");
  if (src.samplesPerSec < 100 || src.samplesPerSec > 200000)
    return fail("unsupported sample rate");
  if (src.bytes > 0 && !src.data) return fail("no sample data");
  const int bps = src.bitsPerSample / 8;
  const size_t block = static_cast<size_t>(bps) * src.channels;
  // A trailing partial frame is dropped.
  const uint64_t inFrames = src.bytes / block;
  const uint64_t rIn = static_cast<uint64_t>(src.samplesPerSec);
  const uint64_t rOut = kAudioRate;
  // Any nonempty input gives at least one output frame. For example, 1000 frames at 22050 Hz
  // become 2000.
  const uint64_t outFrames = inFrames == 0 ? 0 : std::max<uint64_t>(1, inFrames * rOut / rIn);
  // The length is checked before anything is allocated.
  if (outFrames > kMaxPcmFrames) return fail("sound too long");

  auto pcm = std::make_shared<Pcm>();
  pcm->frames = static_cast<uint32_t>(outFrames);
  pcm->samples.resize(outFrames * 2);
  const uint8_t* in = static_cast<const uint8_t*>(src.data);
  auto sampleAt = [&](uint64_t frame, int ch) -> int32_t {
    // Mono sources feed channel 0 to both output channels.
    const uint8_t* p = in + frame * block + static_cast<size_t>(src.channels == 2 ? ch : 0) * bps;
    return ReadSample(p, bps);
  };
  for (uint64_t j = 0; j < outFrames; ++j) {
    // Linear interpolation in exact integer steps: equal rates copy as they are.
    uint64_t num = j * rIn;
    uint64_t idx = num / rOut;
    int64_t frac = static_cast<int64_t>((num % rOut) * 65536 / rOut);
    // The following source frame is clamped to the last one, so the tail holds its final sample.
    // For example, at 22050 Hz in, output frame 1 lies halfway between source frames 0 and 0.
    uint64_t next = std::min(idx + 1, inFrames - 1);
    for (int ch = 0; ch < 2; ++ch) {
      int64_t a = sampleAt(idx, ch);
      int64_t b = sampleAt(next, ch);
      pcm->samples[j * 2 + ch] = static_cast<int16_t>(a + (((b - a) * frac) >> 16));
    }
  }

  // Conversion happens outside the lock; only inserting the voice holds it.
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  int id = m.nextVoice++;
  // A fresh voice is stopped at position 0 with unity gain and volume 0.
  Voice& v = m.voices[id];
  v.pcm = std::move(pcm);
  return id;
}

int DuplicateVoice(int voice) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return 0;
  std::shared_ptr<const Pcm> pcm = it->second.pcm;
  int id = m.nextVoice++;
  m.voices[id].pcm = std::move(pcm);
  return id;
}

void ReleaseVoice(int voice) {
  Mixer& m = M();
  // This is declared before the lock guard so it is destroyed after the guard releases the lock.
  // The PCM's last owner is therefore freed unlocked.
  std::shared_ptr<const Pcm> last;  // freed outside the lock
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return;
  last = std::move(it->second.pcm);
  m.voices.erase(it);
}

bool PlayVoice(int voice, bool loop) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return false;
  // A one-shot voice whose position is already at the end stops again at the next mix, unless its
  // position is set back first.
  it->second.playing = true;
  it->second.loop = loop;
  return true;
}

bool StopVoice(int voice) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return false;
  it->second.playing = false;
  return true;
}

bool SetVoicePosition(int voice, uint32_t frame) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return false;
  // Positions past the end are clamped to the length.
  it->second.pos = std::min(frame, it->second.pcm->frames);
  return true;
}

uint32_t GetVoicePosition(int voice) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  return it == m.voices.end() ? 0 : it->second.pos;
}

int GetVoiceStatus(int voice) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end() || !it->second.playing) return 0;
  return kVoicePlaying | (it->second.loop ? kVoiceLooping : 0);
}

int SetVoiceVolume(int voice, int hundredthsDb) {
  int v = ClampVolume(hundredthsDb);
  // The gain is computed before the lock is taken, to keep the locked section short.
  int32_t g = GainQ16(v);
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return 0;
  it->second.volume = v;
  it->second.gain = g;
  return v;
}

int GetVoiceVolume(int voice) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  return it == m.voices.end() ? 0 : it->second.volume;
}

uint32_t GetVoiceLength(int voice) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.voices.find(voice);
  return it == m.voices.end() ? 0 : it->second.pcm->frames;
}

// --- streams ---------------------------------------------------------------------

int AddStream(StreamFill fill) {
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  int id = m.nextStream++;
  m.streams[id].fill = std::move(fill);
  return id;
}

void SetStreamVolume(int stream, int hundredthsDb) {
  int v = ClampVolume(hundredthsDb);
  int32_t g = GainQ16(v);
  Mixer& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  auto it = m.streams.find(stream);
  if (it == m.streams.end()) return;
  it->second.volume = v;
  it->second.gain = g;
}

void RemoveStream(int stream) {
  Mixer& m = M();
  StreamFill doomed;  // destroyed outside the lock: it may own the player
  {
    std::lock_guard<std::mutex> lk(m.mu);
    auto it = m.streams.find(stream);
    if (it == m.streams.end()) return;
    doomed = std::move(it->second.fill);
    m.streams.erase(it);
  }
}

// The lock is returned already held.
std::unique_lock<std::mutex> LockMixer() { return std::unique_lock<std::mutex>(M().mu); }

}  // namespace plat
