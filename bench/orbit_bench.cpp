// The orbit mechanics core per call: the three Kepler solvers over a spread of mean anomalies
// at a moderate and a high eccentricity, and the element/state conversions pv, eph and e1.
// The converters' whole-program figures come from bench/converters.sh.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "celkit/elements.h"
#include "celkit/kepler.h"

namespace {

constexpr int kAnomalies = 256;

template <double (*Solve)(const double&, const double&)>
void solver(benchmark::State& state) {
  const double e = state.range(0) / 100.0;
  std::array<double, kAnomalies> m{};
  for (int k = 0; k < kAnomalies; ++k) m[k] = -3.0 + 6.0 * k / kAnomalies;
  for (auto _ : state) {
    for (double x : m) benchmark::DoNotOptimize(Solve(x, e));
  }
  state.SetItemsProcessed(state.iterations() * kAnomalies);
}
BENCHMARK(solver<ekepl1>)->Arg(30)->Arg(90)->Arg(99);
BENCHMARK(solver<wegstein>)->Arg(30)->Arg(90)->Arg(99);
BENCHMARK(solver<kepler>)->Arg(30)->Arg(90)->Arg(99);

constexpr std::array<double, 6> kOrbit{5.2, 0.05, 0.0227, 4.78, 1.745, 0.349};

void state_from_elements(benchmark::State& state) {
  std::array<double, 6> el = kOrbit;
  std::array<double, 3> r{}, v{};
  for (auto _ : state) {
    el[5] = el[5] > 6.0 ? 0.0 : el[5] + 0.01;  // one revolution over and over
    pv(el.data(), r.data(), v.data());
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(state_from_elements);

void position_from_elements(benchmark::State& state) {
  std::array<double, 6> el = kOrbit;
  std::array<double, 3> r{};
  for (auto _ : state) {
    el[5] = el[5] > 6.0 ? 0.0 : el[5] + 0.01;  // one revolution over and over
    eph(el.data(), r.data());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(position_from_elements);

void elements_from_state(benchmark::State& state) {
  std::array<double, 3> r{}, v{};
  pv(kOrbit.data(), r.data(), v.data());
  std::array<double, 6> el{};
  for (auto _ : state) {
    r[0] += 1e-9;
    e1(r.data(), v.data(), el.data(), 0.0);
    benchmark::DoNotOptimize(el);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(elements_from_state);

}  // namespace

BENCHMARK_MAIN();
