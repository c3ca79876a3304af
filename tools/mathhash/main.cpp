// tarvamo4-mathhash [--quick]: evaluates the maths functions that feed game
// state and pixels (plat::Sin, Cos, Atan2, Pow) over the kinds of input the
// game gives them, and prints one 64-bit FNV-1a hash of the result bits per
// kind and one of everything. Every machine the player runs on must print
// the same lines; tools/cross-check.sh compares them. --quick takes every
// 16th input of each kind.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/maths.h"

namespace {

// The degree-to-radian factor of the flows and fire patterns, and the
// slightly different one of the palette and raster effects.
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kDegToRadFx = 0.017453292519943295;

class Hash {
 public:
  void Add(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h_ = (h_ ^ (bits & 0xFF)) * 0x100000001B3ull;
      bits >>= 8;
    }
    ++count_;
  }
  uint64_t value() const { return h_; }
  long count() const { return count_; }

 private:
  uint64_t h_ = 0xCBF29CE484222325ull;
  long count_ = 0;
};

// A fixed sequence of 64-bit numbers (splitmix64), the same everywhere.
class Sequence {
 public:
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi), from the top 53 bits.
  double Between(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0));
  }

 private:
  uint64_t s_ = 45;
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;
  if (argc > 2 || (argc == 2 && !quick)) {
    std::fprintf(stderr, "usage: tarvamo4-mathhash [--quick]\n");
    return 2;
  }
  const int step = quick ? 16 : 1;
  Hash all;
  auto report = [&](const char* kind, const Hash& h) {
    std::printf("%-14s %016llx %ld\n", kind, static_cast<unsigned long long>(h.value()), h.count());
    all.Add(static_cast<double>(h.value() >> 11));
  };

  // Whole degrees, as the flows and fire patterns turn them into radians
  // (angles summed from settings, clones and spreads run far past a turn).
  {
    Hash h;
    for (int d = -500000; d < 500000; d += step) {
      h.Add(plat::Sin(d * kDegToRad));
      h.Add(plat::Cos(d * kDegToRad));
    }
    report("degrees", h);
  }
  // Tenths and hundredths of degrees with the effects' factor, and odd
  // angles: sums of phases, aimed angles, turns of many circles.
  {
    Hash h;
    for (int t = -200000; t < 200000; t += step) {
      h.Add(plat::Sin(t * 0.1 * kDegToRadFx));
      h.Add(plat::Cos(t * 0.01 * kDegToRad));
    }
    Sequence seq;
    for (int i = 0; i < 600000; ++i) {
      const double a = seq.Between(-2000.0, 2000.0);
      if (i % step) continue;
      h.Add(plat::Sin(a));
      h.Add(plat::Cos(a));
    }
    report("odd-angles", h);
  }
  // Velocity pairs: eighths of a pixel per sub-step both ways, signed zeros
  // included, and random speeds of shots and charas.
  {
    Hash h;
    for (int y = -512; y <= 512; y += step > 1 ? 4 : 1)
      for (int x = -512; x <= 512; ++x) h.Add(plat::Atan2(y / 8.0, x / 8.0));
    for (double y : {0.0, -0.0})
      for (double x : {0.0, -0.0, 1.0, -1.0}) h.Add(plat::Atan2(y, x));
    Sequence seq;
    for (int i = 0; i < 400000; ++i) {
      const double y = seq.Between(-40.0, 40.0), x = seq.Between(-40.0, 40.0);
      if (i % step == 0) h.Add(plat::Atan2(y, x));
    }
    report("velocities", h);
  }
  // Volumes: ten to the power of hundredths of a decibel over 2000, and
  // powers over a grid of bases and exponents.
  {
    Hash h;
    for (int c = -10000; c <= 10000; ++c) h.Add(plat::Pow(10.0, c / 2000.0));
    for (int b = 1; b <= 1000; b += step)
      for (int e = -200; e <= 200; ++e) h.Add(plat::Pow(b / 250.0, e / 25.0));
    report("powers", h);
  }
  std::printf("%-14s %016llx\n", "all", static_cast<unsigned long long>(all.value()));
  return 0;
}
