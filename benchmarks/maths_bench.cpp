// The portable maths functions against the system library's, call for call,
// over arguments of the kinds the game passes and over wider ranges. After
// the run a table gives each pair's time per call and their ratio (ours /
// system).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/maths.h"

#include "ratio_reporter.h"

namespace {

struct Args {
  // a holds each call's first argument and b its second; sets for one-argument functions leave b
  // empty, and a always gets 4096 entries.
  std::vector<double> a, b;
};

// A fixed pseudo-random sequence in [0, 1).
double Uniform(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  // The top 53 bits of the new state, scaled by 2^-53, give a double in [0, 1) in steps of 2^-53.
  return static_cast<double>(state >> 11) * 0x1p-53;
}

Args MakeArgs(const std::function<void(int, uint64_t&, Args&)>& fill) {
  Args args;
  uint64_t state = 12345;
  for (int i = 0; i < 4096; ++i) fill(i, state, args);
  return args;
}

struct Pair {
  std::string name;
  Args args;
  double (*ours)(const Args&, size_t);
  double (*system)(const Args&, size_t);
};

void RunCalls(benchmark::State& state, const Args& args, double (*f)(const Args&, size_t)) {
  const size_t n = args.a.size();
  double sink = 0.0;
  for (auto _ : state)
    for (size_t i = 0; i < n; ++i) sink += f(args, i);
  benchmark::DoNotOptimize(sink);
}

double OurSin(const Args& x, size_t i) { return plat::Sin(x.a[i]); }
double SysSin(const Args& x, size_t i) { return std::sin(x.a[i]); }
double OurCos(const Args& x, size_t i) { return plat::Cos(x.a[i]); }
double SysCos(const Args& x, size_t i) { return std::cos(x.a[i]); }
double OurAtan2(const Args& x, size_t i) { return plat::Atan2(x.a[i], x.b[i]); }
double SysAtan2(const Args& x, size_t i) { return std::atan2(x.a[i], x.b[i]); }
double OurPow(const Args& x, size_t i) { return plat::Pow(x.a[i], x.b[i]); }
double SysPow(const Args& x, size_t i) { return std::pow(x.a[i], x.b[i]); }

std::vector<Pair> MakePairs() {
  // i % 1440 - 720 runs from -720 to 719 and then wraps, e.g. i = 1440 gives -720 again.
  const Args degrees = MakeArgs([](int i, uint64_t&, Args& a) { a.a.push_back((i % 1440 - 720) * 0.017453292519943278); });
  const Args large = MakeArgs([](int, uint64_t& s, Args& a) { a.a.push_back((Uniform(s) - 0.5) * 2e6); });
  // The mantissa 1 + u lies in [1, 2) and the exponent in 21..1020, so every argument is at least
  // 2^21.
  const Args huge = MakeArgs([](int, uint64_t& s, Args& a) { a.a.push_back(std::ldexp(1.0 + Uniform(s), 21 + (s >> 40) % 1000)); });
  const Args pixels = MakeArgs([](int i, uint64_t&, Args& a) {
    a.a.push_back(i % 64 - 32);
    // With i below 4096, a and b each run -32..31, a 64 x 64 grid that includes (0, 0).
    a.b.push_back(i / 64 - 32);
  });
  const Args velocities = MakeArgs([](int, uint64_t& s, Args& a) {
    a.a.push_back((Uniform(s) - 0.5) * 16);
    a.b.push_back((Uniform(s) - 0.5) * 16);
  });
  const Args volumes = MakeArgs([](int i, uint64_t&, Args& a) {
    a.a.push_back(10.0);
    // i * 7 % 10001 lies in 0..10000, so the exponent lies in [-5, 0]; e.g. i = 1 gives -0.0035.
    a.b.push_back(-(i * 7 % 10001) / 2000.0);
  });
  const Args powers = MakeArgs([](int, uint64_t& s, Args& a) {
    a.a.push_back(Uniform(s) * 10);
    a.b.push_back((Uniform(s) - 0.5) * 40);
  });
  return {{"sin/degrees", degrees, OurSin, SysSin},      {"cos/degrees", degrees, OurCos, SysCos},
          {"sin/within 1e6", large, OurSin, SysSin},     {"sin/beyond 2^21", huge, OurSin, SysSin},
          {"atan2/pixels", pixels, OurAtan2, SysAtan2},  {"atan2/velocities", velocities, OurAtan2, SysAtan2},
          {"pow/volumes", volumes, OurPow, SysPow},      {"pow/random", powers, OurPow, SysPow}};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Pair> pairs = MakePairs();
  for (const Pair& p : pairs) {
    // The lambda holds p by reference, so pairs must live until RunSpecifiedBenchmarks returns, as
    // it does here in main.
    benchmark::RegisterBenchmark((p.name + "/ours").c_str(), [&p](benchmark::State& s) { RunCalls(s, p.args, p.ours); });
    benchmark::RegisterBenchmark((p.name + "/system").c_str(),
                                 [&p](benchmark::State& s) { RunCalls(s, p.args, p.system); });
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-24s %14s %14s %8s\n", "pair", "ours ns/call", "system ns/call", "ratio");
  for (const Pair& p : pairs) {
    auto a = reporter.times.find(p.name + "/ours"), b = reporter.times.find(p.name + "/system");
    // A pair whose benchmarks a filter left out has no time and gets no row.
    if (a == reporter.times.end() || b == reporter.times.end()) continue;
    const double n = static_cast<double>(p.args.a.size());
    // Each iteration makes n calls, so an iteration's time over n is the time per call; a ratio
    // above 1 means ours is slower.
    std::printf("%-24s %14.1f %14.1f %8.2f\n", p.name.c_str(), a->second / n, b->second / n, a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
