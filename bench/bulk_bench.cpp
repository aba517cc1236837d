// The bulk conversions over 1,000,000 random elliptic rows against a loop that calls the
// per-row routine, in the same run: rows per second (items_per_second) with one thread
// (argument 1) and with every core (argument 0). One thread is timed by the CPU time it uses,
// which stays fair on a machine shared with other work; every core by wall-clock time, which
// shows the gain only where the cores are otherwise idle.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "celkit/bulk_conversions.h"
#include "celkit/elements.h"
#include "celkit/kepler.h"

namespace {

constexpr std::size_t kRows = 1'000'000;

// a in [0.3, 50) AU, e in [0, 0.99), i in [0, pi), omega, Omega, M in [0, 2 pi); the states
// of those elements. Made once, fixed seed.
struct Rows {
  std::vector<double> elements = std::vector<double>(6 * kRows);
  std::vector<double> states = std::vector<double>(6 * kRows);
  std::vector<double> mean_anomaly = std::vector<double>(kRows);
  std::vector<double> e = std::vector<double>(kRows);
  Rows() {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::size_t k = 0; k < kRows; ++k) {
      double* el = &elements[6 * k];
      el[0] = 0.3 + 49.7 * unit(random);
      el[1] = 0.99 * unit(random);
      el[2] = M_PI * unit(random);
      for (int j = 3; j < 6; ++j) el[j] = 2.0 * M_PI * unit(random);
      mean_anomaly[k] = el[5];
      e[k] = el[1];
    }
    celkit::states_from_elements(elements, states);
  }
};
const Rows& rows() {
  static const Rows kRowsMade;
  return kRowsMade;
}

void finish(benchmark::State& state) { state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows)); }

void states_row_loop(benchmark::State& state) {
  const Rows& in = rows();
  std::vector<double> out(6 * kRows);
  const double sqrt_mu = std::sqrt(celkit::k2);
  for (auto _ : state) {
    for (std::size_t k = 0; k < kRows; ++k)
      celkit::state_from_elements(&in.elements[6 * k], &out[6 * k], &out[6 * k + 3], sqrt_mu);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state);
}

void states_bulk(benchmark::State& state) {
  const Rows& in = rows();
  std::vector<double> out(6 * kRows);
  for (auto _ : state) {
    celkit::states_from_elements(in.elements, out, celkit::k2, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(out.data());
  }
  finish(state);
}

void elements_row_loop(benchmark::State& state) {
  const Rows& in = rows();
  std::vector<double> out(6 * kRows);
  for (auto _ : state) {
    for (std::size_t k = 0; k < kRows; ++k)
      celkit::elements_from_state(&in.states[6 * k], &in.states[6 * k + 3], &out[6 * k], celkit::k2);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state);
}

void elements_bulk(benchmark::State& state) {
  const Rows& in = rows();
  std::vector<double> out(6 * kRows);
  for (auto _ : state) {
    celkit::elements_from_states(in.states, out, celkit::k2, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(out.data());
  }
  finish(state);
}

void kepler_row_loop(benchmark::State& state) {
  const Rows& in = rows();
  std::vector<double> out(kRows);
  for (auto _ : state) {
    for (std::size_t k = 0; k < kRows; ++k) out[k] = ekepl1(in.mean_anomaly[k], in.e[k]);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state);
}

void kepler_bulk(benchmark::State& state) {
  const Rows& in = rows();
  std::vector<double> out(kRows);
  for (auto _ : state) {
    celkit::solve_kepler(in.mean_anomaly, in.e, out, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(out.data());
  }
  finish(state);
}

BENCHMARK(states_row_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(states_bulk)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(states_bulk)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(elements_row_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(elements_bulk)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(elements_bulk)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(kepler_row_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(kepler_bulk)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(kepler_bulk)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
