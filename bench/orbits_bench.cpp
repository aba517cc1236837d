// Orbit files and their propagation:
//   BM_ReadMpcOrbits    reading 1.4 million one-line orbits from a file (generated once, in
//                       /tmp, in the file's layout), on one core;
//   BM_NbodyOneYear     100,000 main-belt orbits integrated through the planets by one year on
//                       every core; needs CELKIT_BENCH_EPHEMERIS, a file ephgen wrote that spans
//                       2457800.5 to 2458166.0 (ephgen's default file does).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "celkit/orbits.h"

namespace {

// Both benchmarks build their input from fixed seeds before the timed loop, so generation stays
// out of the figures. Reading goes through a text file written on first use and removed at exit.
// Propagation fills its orbits in memory and reports an error when no ephemeris is named.
constexpr std::size_t kLines = 1'400'000;

std::string orbit_file() {
  static const std::string path = [] {
    const std::string name = "/tmp/celkit_orbits_bench_" + std::to_string(::getpid()) + ".txt";
    std::ofstream out(name, std::ios::binary);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    char line[256];
    for (std::size_t k = 0; k < kLines; ++k) {
      std::snprintf(line, sizeof line,
                    "%05zu   %5.2f %5.2f K205V %9.5f  %9.5f  %9.5f  %9.5f  %9.7f %11.8f %11.7f  0 MPO492748  6751 115 "
                    "1801-2019 0.60 M-v 30h Williams   0000 %-28s20190915\n",
                    k % 100000, 15.0, 0.15, 360 * unit(random), 360 * unit(random), 360 * unit(random),
                    30 * unit(random), 0.3 * unit(random), 0.2, 2.0 + 1.5 * unit(random), "(0) Generated");
      out << line;
    }
    // atexit takes a plain function pointer, so the lambda cannot capture name and builds it again
    // from the process id.
    std::atexit([] { std::filesystem::remove("/tmp/celkit_orbits_bench_" + std::to_string(::getpid()) + ".txt"); });
    // Returning destroys out, which flushes and closes the file before a reader opens it.
    return name;
  }();
  return path;
}

void BM_ReadMpcOrbits(benchmark::State& state) {
  const std::string file = orbit_file();
  for (auto _ : state) {
    const auto orbits = celkit::read_orbits(file, celkit::OrbitFormat::mpc);
    if (orbits.size() != kLines) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(orbits.elements.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ReadMpcOrbits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NbodyOneYear(benchmark::State& state) {
  const char* path = std::getenv("CELKIT_BENCH_EPHEMERIS");
  if (path == nullptr) {
    state.SkipWithError("CELKIT_BENCH_EPHEMERIS is not set");
    return;
  }
  const celkit::Ephemeris eph(path);
  celkit::Orbits orbits;
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto n = static_cast<std::size_t>(state.range(0));
  // The first two ranges keep perihelia beyond 2.1 * (1 - 0.25) = 1.575.
  for (std::size_t k = 0; k < n; ++k)
    orbits.add_mean_anomaly("x", 2457800.5,
                            std::array<double, 6>{2.1 + 1.2 * unit(random), 0.25 * unit(random), 0.5 * unit(random),
                                                  6.28 * unit(random), 6.28 * unit(random), 6.28 * unit(random)});
  celkit::StateOptions options;
  options.model.threads = static_cast<unsigned>(state.range(1));
  options.model.progress = false;
  // The target date is 2458165.75, a quarter day before the end of the required ephemeris span.
  for (auto _ : state) benchmark::DoNotOptimize(celkit::orbit_states(orbits, 2457800.5 + 365.25, &eph, options).data());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
// Arguments are orbits, then threads. Wall time is used because CPU time would by default cover
// the calling thread alone; one iteration keeps the long run from being repeated.
BENCHMARK(BM_NbodyOneYear)->Args({100000, 2})->Args({10000, 1})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
