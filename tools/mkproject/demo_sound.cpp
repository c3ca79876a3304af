// The demo's sounds and music, generated here: the 17 system sounds and the
// stages' sound effects as short synthesized waves, and a looping tune for
// each scene and stage as a standard MIDI file (melody, bass and drums).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "demo_game.h"
#include "platform/files.h"
#include "platform/maths.h"
#include "writers/midi_bytes.h"
#include "writers/wave_bytes.h"

namespace demo {

namespace {

bool WriteBytes(const std::string& stored, const std::vector<uint8_t>& bytes) {
  return plat::WriteFileAtomic(stored, bytes.data(), bytes.size());
}

// ---- sound effects ----------------------------------------------------------

constexpr uint32_t kRate = 22050;  // the rate the mixer opens with

enum class Wave { Square, Triangle, Noise };

// One part of a sound: a tone gliding from `from` to `to` Hz over `ms`
// milliseconds, fading out by its end.
struct Tone {
  double from, to;
  int ms;
  Wave wave;
  double volume;  // 0..1
};

// 8-bit mono samples of the tones one after the other. The noise comes from
// a fixed shift register, so every build writes the same bytes.
std::vector<uint8_t> Synth(std::initializer_list<Tone> tones) {
  wave_test::Bytes samples;
  uint32_t lfsr = 0xACE1u;
  double phase = 0;
  int noise = 0;
  for (const Tone& t : tones) {
    const int n = static_cast<int>(kRate * t.ms / 1000);
    for (int i = 0; i < n; ++i) {
      const double f = t.from + (t.to - t.from) * i / n;
      phase += f / kRate;
      phase -= std::floor(phase);
      double v = 0;
      switch (t.wave) {
        case Wave::Square: v = phase < 0.5 ? 1 : -1; break;
        case Wave::Triangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Wave::Noise:
          // A new random level each time the phase wraps gives noise of the
          // tone's colour.
          if (phase < f / kRate) {
            lfsr = (lfsr >> 1) ^ (-(lfsr & 1u) & 0xB400u);
            noise = static_cast<int>(lfsr & 0xFF) - 128;
          }
          v = noise / 128.0;
          break;
      }
      const double fade = 1.0 - 0.8 * i / n;
      samples.push_back(static_cast<uint8_t>(128 + static_cast<int>(std::lround(v * fade * t.volume * 90))));
    }
  }
  return wave_test::Riff({wave_test::Fmt(1, 1, kRate, 8), wave_test::Chunk("data", samples)});
}

// Our own power function: every machine writes the same samples.
double Hz(int midiNote) { return 440.0 * plat::Pow(2.0, (midiNote - 69) / 12.0); }

Tone Note(int midiNote, int ms, Wave wave = Wave::Square, double volume = 0.6) {
  return {Hz(midiNote), Hz(midiNote), ms, wave, volume};
}

// The system sounds by their number: 0 cursor, 1 decide, 2 cancel, 3 error,
// 4 pause, 5 save, 6 ranking page, 7 (unused), 8 the hero lost, 9 an enemy
// beaten, 10 (unused), 11 a message opens, 12 a message closes, 13 time
// running out, 14 stage clear, 15 extra life, 16 ranking entered.
std::vector<uint8_t> SystemSound(int id) {
  switch (id) {
    case 0: return Synth({Note(84, 50, Wave::Square, 0.4)});
    case 1: return Synth({Note(79, 40), Note(86, 70)});
    case 2: return Synth({Note(74, 40), Note(67, 70)});
    case 3: return Synth({Note(43, 80), Note(43, 120)});
    case 4: return Synth({Note(76, 50), Note(72, 50), Note(76, 80)});
    case 5: return Synth({Note(72, 60), Note(76, 60), Note(79, 60), Note(84, 140)});
    case 6: return Synth({Note(81, 40), Note(88, 40)});
    case 8: return Synth({Note(71, 90), Note(67, 90), Note(64, 90), Note(59, 90), {Hz(55), Hz(40), 400, Wave::Triangle, 0.9}});
    case 9: return Synth({{900, 120, 160, Wave::Noise, 0.7}});
    case 11: return Synth({Note(88, 60, Wave::Triangle, 0.7)});
    case 12: return Synth({Note(83, 60, Wave::Triangle, 0.7)});
    case 13: return Synth({Note(93, 60), Note(93, 60)});
    case 14: return Synth({Note(72, 90), Note(76, 90), Note(79, 90), Note(84, 90), Note(79, 90), Note(84, 400)});
    case 15: return Synth({Note(76, 70), Note(79, 70), Note(88, 70), Note(84, 70), Note(86, 70), Note(91, 200)});
    case 16: return Synth({Note(79, 70), Note(84, 70), Note(91, 200)});
    default: return Synth({Note(72, 50, Wave::Square, 0.3)});
  }
}

// ---- music ------------------------------------------------------------------

constexpr uint32_t kBeat = 480;  // ticks per beat
constexpr uint32_t kEighth = kBeat / 2;

struct Event {
  uint32_t tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

// A one-track (format 0) tune of `bars` 4/4 bars that loops: a melody, a
// bass line that walks the chords' roots and fifths, and a drum groove.
class Tune {
 public:
  Tune(int bpm, int melodyProgram, int bassProgram) {
    const uint32_t usPerBeat = 60000000u / static_cast<uint32_t>(bpm);
    Add(0, 0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerBeat >> 16), static_cast<uint8_t>(usPerBeat >> 8),
               static_cast<uint8_t>(usPerBeat)});
    Add(0, 0, {0xC0, static_cast<uint8_t>(melodyProgram)});
    Add(0, 0, {0xC1, static_cast<uint8_t>(bassProgram)});
    Add(0, 0, {0xB0, 7, 100});
    Add(0, 0, {0xB1, 7, 90});
    Add(0, 0, {0xB9, 7, 70});
  }

  // The melody in eighth notes: a note name with its octave ("C5", "F#4",
  // "Bb3"), "-" holding the note before, "." a rest; blanks between.
  void Melody(const std::string& notes) {
    uint32_t tick = 0;
    int held = -1;
    uint32_t start = 0;
    size_t i = 0;
    auto flush = [&](uint32_t at) {
      if (held >= 0) Note(0, held, 100, start, at - start);
      held = -1;
    };
    while (i < notes.size()) {
      if (notes[i] == ' ') {
        ++i;
        continue;
      }
      if (notes[i] == '-') {
        ++i;
      } else if (notes[i] == '.') {
        flush(tick);
        ++i;
      } else {
        flush(tick);
        held = ParseNote(notes, i);
        start = tick;
      }
      tick += kEighth;
    }
    flush(tick);
    m_length = std::max(m_length, tick);
  }

  // One chord root a bar (MIDI note numbers of the bass octave); the bass
  // plays root, root, fifth, root in quarter notes, or whole notes when
  // `calm`.
  void Bass(const std::vector<int>& roots, bool calm = false) {
    uint32_t bar = 0;
    for (int root : roots) {
      if (calm) {
        Note(1, root, 90, bar, 4 * kBeat - 20);
      } else {
        const int pattern[4] = {root, root, root + 7, root + 12};
        for (int b = 0; b < 4; ++b) Note(1, pattern[b], b == 0 ? 100 : 80, bar + b * kBeat, kBeat - 40);
      }
      bar += 4 * kBeat;
    }
    m_length = std::max(m_length, bar);
  }

  // Kick on beats 1 and 3, snare on 2 and 4, closed hi-hat on the eighths;
  // `light` keeps only the hi-hat and a soft kick.
  void Drums(int bars, bool light = false) {
    for (int bar = 0; bar < bars; ++bar)
      for (int e = 0; e < 8; ++e) {
        const uint32_t at = static_cast<uint32_t>(bar) * 4 * kBeat + static_cast<uint32_t>(e) * kEighth;
        Note(9, 42, light ? 40 : 60, at, 60);
        if (e == 0 || (!light && e == 4)) Note(9, 36, light ? 60 : 100, at, 60);
        if (!light && (e == 2 || e == 6)) Note(9, 38, 90, at, 60);
      }
  }

  std::vector<uint8_t> Bytes() {
    using namespace music_test;
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    music_test::Bytes track;
    uint32_t last = 0;
    for (const Event& e : m_events) {
      track = track + VarLen(e.tick - last) + e.bytes;
      last = e.tick;
    }
    track = track + EndOfTrack(m_length - last);
    return Header(0, 1, static_cast<uint16_t>(kBeat)) + Track(track);
  }

 private:
  void Add(uint32_t tick, int order, std::vector<uint8_t> bytes) { m_events.push_back({tick, order, std::move(bytes)}); }

  void Note(int channel, int note, int velocity, uint32_t at, uint32_t length) {
    const uint8_t ch = static_cast<uint8_t>(channel), n = static_cast<uint8_t>(note);
    Add(at, 1, {static_cast<uint8_t>(0x90 | ch), n, static_cast<uint8_t>(velocity)});
    Add(at + length, 0, {static_cast<uint8_t>(0x80 | ch), n, 0x40});
  }

  static int ParseNote(const std::string& s, size_t& i) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = kSemitone[s[i++] - 'A'];
    if (s[i] == '#') ++note, ++i;
    if (s[i] == 'b') --note, ++i;
    const int octave = s[i++] - '0';
    return note + 12 * (octave + 1);
  }

  std::vector<Event> m_events;
  uint32_t m_length = 0;
};

// MIDI programs of the General MIDI set.
constexpr int kSquareLead = 80, kFlute = 73, kVibes = 11, kStrings = 48, kOrgan = 19, kSawLead = 81,
              kFingerBass = 33, kSynthBass = 38, kClarinet = 71, kBrass = 61;

// How a tune goes: its file, tempo and instruments, its melody in eighth
// notes, one bass root a bar, and its drums: a full groove, a light one
// (hi-hat and a soft kick), or none with whole bass notes.
enum class Groove { Full, Light, None };
struct TuneSpec {
  const char* file;
  int bpm, melodyProgram, bassProgram;
  const char* melody;
  std::vector<int> roots;
  Groove groove;
};

const TuneSpec kTunes[] = {
    {"bgm\\Title.mid", 126, kBrass, kFingerBass,
     "C5 - E5 G5 C6 - B5 A5 G5 - - E5 F5 - G5 - A5 - G5 F5 E5 - D5 E5 C5 - - - . . . . "
     "C5 - E5 G5 C6 - D6 C6 B5 - G5 - A5 - B5 - C6 - G5 E5 D5 - G5 - C5 - - - . . . . ",
     {48, 41, 48, 43, 48, 41, 43, 48}, Groove::Full},
    {"bgm\\WorldMap.mid", 108, kFlute, kFingerBass,
     "F5 - A5 - C6 - A5 - Bb5 - G5 - E5 - C5 - D5 - F5 - A5 - G5 F5 E5 - G5 - F5 - - - "
     "A5 - C6 - D6 - C6 A5 Bb5 - A5 G5 F5 - D5 - E5 - G5 - C5 - E5 - F5 - - - . . . . ",
     {41, 46, 38, 36, 41, 46, 36, 41}, Groove::Light},
    {"bgm\\Challenge.mid", 152, kSawLead, kSynthBass,
     "A4 . A4 C5 E5 . D5 C5 B4 . B4 D5 G5 - E5 . F5 . E5 D5 C5 . B4 C5 A4 - - . E5 - A5 . "
     "A4 . A4 C5 E5 . D5 C5 B4 . B4 D5 G5 - B5 . C6 . B5 A5 G5 . E5 G#5 A5 - - - . . . . ",
     {45, 43, 41, 40, 45, 43, 41, 45}, Groove::Full},
    {"bgm\\Option.mid", 92, kVibes, kFingerBass,
     "E5 - G5 - B5 - - - A5 - F5 - D5 - - - C5 - E5 - G5 - A5 - G5 - - - . . . . ", {48, 41, 45, 43},
     Groove::None},
    // The first stage's tune has the name of the player's own stage slot.
    {"bgm\\Stage.mid", 144, kSquareLead, kFingerBass,
     "G5 . G5 A5 B5 - G5 . C6 - B5 A5 G5 - E5 . D5 . D5 E5 F#5 - D5 . G5 - - . . . D5 . "
     "G5 . G5 A5 B5 - D6 . E6 - D6 C6 B5 - A5 . G5 - A5 - F#5 - D5 . G5 - - . . . . . ",
     {43, 48, 38, 43, 43, 48, 38, 43}, Groove::Full},
    {"bgm\\Sky.mid", 128, kClarinet, kFingerBass,
     "D5 - F#5 - A5 - D6 - C#6 - A5 - E5 - - - B4 - D5 - G5 - B5 - A5 - F#5 - D5 - - - "
     "D5 - F#5 - A5 - D6 - E6 - D6 - C#6 - A5 - B5 - G5 - E5 - C#5 - D5 - - - . . . . ",
     {38, 45, 43, 38, 38, 45, 43, 38}, Groove::Light},
    {"bgm\\Castle.mid", 120, kOrgan, kSynthBass,
     "D5 - - A4 D5 - F5 - E5 - - C5 E5 - G5 - F5 - E5 - D5 - C#5 - D5 - - - . . . . "
     "Bb5 - - A5 G5 - F5 - E5 - - D5 C#5 - E5 - D5 - A4 - F5 - E5 - D5 - - - . . . . ",
     {38, 36, 38, 33, 34, 33, 34, 38}, Groove::Full},
    {"bgm\\Ending.mid", 84, kStrings, kFingerBass,
     "E5 - - - G5 - - - C6 - - - B5 - A5 - G5 - - - E5 - F5 - D5 - - - . . . . "
     "E5 - - - G5 - - - C6 - - - D6 - E6 - D6 - C6 - B5 - G5 - C6 - - - . . . . ",
     {48, 45, 41, 43, 48, 45, 41, 48}, Groove::None},
};

std::vector<uint8_t> TuneBytes(const TuneSpec& spec) {
  Tune t(spec.bpm, spec.melodyProgram, spec.bassProgram);
  t.Melody(spec.melody);
  t.Bass(spec.roots, spec.groove == Groove::None);
  if (spec.groove != Groove::None) t.Drums(static_cast<int>(spec.roots.size()), spec.groove == Groove::Light);
  return t.Bytes();
}

}  // namespace

bool WriteDemoSounds() {
  for (int id = 0; id < 17; ++id) {
    const std::string name = "wave\\System" + std::string(id < 10 ? "0" : "") + std::to_string(id) + ".wav";
    if (!WriteBytes(name, SystemSound(id))) return false;
  }
  const struct {
    const char* file;
    std::vector<uint8_t> bytes;
  } sounds[] = {
      {"wave\\Coin.wav", Synth({Note(83, 50), Note(88, 160)})},
      {"wave\\Shot.wav", Synth({{1400, 500, 70, Wave::Square, 0.35}})},
      {"wave\\Life.wav", Synth({Note(76, 60), Note(79, 60), Note(88, 60), Note(84, 60), Note(86, 60), Note(91, 160)})},
      {"wave\\Power.wav", Synth({{300, 1200, 250, Wave::Square, 0.5}, {1200, 1600, 150, Wave::Triangle, 0.6}})},
      {"wave\\Hit.wav", Synth({{2000, 300, 90, Wave::Noise, 0.8}})},
      {"wave\\Explosion.wav", Synth({{600, 60, 700, Wave::Noise, 1.0}})},
      {"wave\\Jump.wav", Synth({{330, 900, 120, Wave::Square, 0.3}})},
  };
  for (const auto& s : sounds)
    if (!WriteBytes(s.file, s.bytes)) return false;
  for (const TuneSpec& t : kTunes)
    if (!WriteBytes(t.file, TuneBytes(t))) return false;
  return true;
}

}  // namespace demo
