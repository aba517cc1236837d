// The fixed-cost elliptic solver kepler_ell_select against the sin_cos calls it makes and
// against the library's iterative ekepl1, on the same random e in [0, 1) and M in [0, 2 pi).
//
// Every figure is also given as time_per_solve (time per (e, M) pair), so they compare
// directly: the selector's own arithmetic costs the difference between its time and that of
// its sin_cos calls alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "celkit/celkit.h"

namespace {

// While set, sin_cos appends each angle it is asked for: one run of the selector over the
// inputs gives the exact angles whose sin_cos cost is measured alone.
std::vector<double>* g_tape = nullptr;

}  // namespace

// ekepl1 of the library, measured when the library declares it (the routine is newer than
// this benchmark). The catch-all below, brought into the global namespace beside it, loses
// overload resolution to the real ekepl1(const double& m, const double& e) wherever that is
// declared, so this file needs no change when it arrives.
namespace ekepl1_probe {
struct Missing {};
Missing ekepl1(...);
}  // namespace ekepl1_probe
using namespace ekepl1_probe;
constexpr bool kHaveEkepl1 =
    !std::is_same_v<decltype(ekepl1(std::declval<const double&>(), std::declval<const double&>())),
                    ekepl1_probe::Missing>;

// The plain outside routine the objects need: the C library's sincos.
extern "C" [[gnu::noinline]] void sin_cos(const double& angle, double& s, double& c) {
  if (g_tape != nullptr) g_tape->push_back(angle);
  ::sincos(angle, &s, &c);
}

// The hyperbolic selector is linked with the other objects but not measured here.
extern "C" double kepler_hyp_small(const double&, const double&) { return 0.0; }
extern "C" double kepler_hyp_general(const double&, const double&) { return 0.0; }

namespace {

struct Inputs {
  std::vector<double> e, m;
  std::vector<double> angles;  // what sin_cos is given while the selector solves them all
};

const Inputs& inputs() {
  static const Inputs in = [] {
    constexpr std::size_t n = 4096;  // small enough to stay in cache: the arithmetic is measured
    Inputs r;
    std::mt19937_64 gen(20240601);
    std::uniform_real_distribution<double> ecc(0.0, 1.0), anomaly(0.0, 2.0 * M_PI);
    for (std::size_t i = 0; i < n; ++i) {
      r.e.push_back(ecc(gen));
      r.m.push_back(anomaly(gen));
    }
    g_tape = &r.angles;
    for (std::size_t i = 0; i < n; ++i) {
      double m = r.m[i];
      kepler_ell_select(r.e[i], m);
    }
    g_tape = nullptr;
    return r;
  }();
  return in;
}

void per_solve(benchmark::State& state, std::size_t solves) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * solves));
  state.counters["time_per_solve"] = benchmark::Counter(
      static_cast<double>(solves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_kepler_ell_select(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.e.size(); ++i) {
      double m = in.m[i];  // the high solver reduces it in place
      benchmark::DoNotOptimize(kepler_ell_select(in.e[i], m));
    }
  }
  per_solve(state, in.e.size());
  state.counters["sin_cos_per_solve"] = static_cast<double>(in.angles.size()) / in.e.size();
}
BENCHMARK(BM_kepler_ell_select);

// The sin_cos calls of all those solves by themselves, issued independently of each other, so
// that the processor overlaps them as far as it can.
void BM_sin_cos_calls_alone(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) {
    for (const double a : in.angles) {
      double s, c;
      sin_cos(a, s, c);
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
    }
  }
  per_solve(state, in.e.size());
}
BENCHMARK(BM_sin_cos_calls_alone);

// The same calls, each angle made to wait for the previous sine as it does inside a solve
// (there, the next angle is computed from it). The wait costs one multiply and one add per
// call, a few cycles, so this floor is a little generous to the selector.
void BM_sin_cos_calls_chained(benchmark::State& state) {
  const Inputs& in = inputs();
  for (auto _ : state) {
    double s = 0.0, c;
    for (const double a : in.angles) sin_cos(a + 0.0 * s, s, c);
    benchmark::DoNotOptimize(s);
  }
  per_solve(state, in.e.size());
}
BENCHMARK(BM_sin_cos_calls_chained);

void BM_ekepl1(benchmark::State& state) {
  if constexpr (kHaveEkepl1) {
    const Inputs& in = inputs();
    for (auto _ : state) {
      for (std::size_t i = 0; i < in.e.size(); ++i) benchmark::DoNotOptimize(ekepl1(in.m[i], in.e[i]));
    }
    per_solve(state, in.e.size());
  } else {
    state.SkipWithError("ekepl1 is not in this build of the library");
    for (auto _ : state) {
    }
  }
}
BENCHMARK(BM_ekepl1);

}  // namespace

BENCHMARK_MAIN();
