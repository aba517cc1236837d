// pleph and Ephemeris::state of every body (the Sun relative to the barycentre, the others
// relative to the Sun), at random dates (a) within one data record, where pleph needs no input,
// and (b) across the whole file, where nearly every pleph query reads a record and the object
// reads the mapping.
//
// The same bodies from the same polynomials as kernels (segments of type 2, and of type 3),
// which the kit's file is converted into first: the Earth and the Moon from the Earth-Moon
// barycentre, the rest from the Solar-System barycentre, so a query chains two to four
// segments.
//
// The file: with CELKIT_BENCH_EPHEMERIS set, that file (for example the 100-year default file
// that build/tools/ephgen/ephgen writes); otherwise one written first into a temporary
// directory: 100 years in 32-day records of 955 doubles (7.6 kB), about 8.7 MB, with every
// block present. Either is QOREPH in the temporary directory, the current one for the run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "ephem_writer.h"
#include "kernel_writer.h"

namespace {

namespace ew = celkit::ephem_writer;

constexpr double kFirst = 2415020.5;
constexpr double kStep = 32.0;
constexpr std::int64_t kRecords = 1141;  // 100 years
constexpr double kLast = kFirst + kStep * kRecords;

ew::Header bench_header() {
  ew::Header h;
  h.titles = {"celkit benchmark ephemeris", "", ""};
  h.first = kFirst;
  h.last = kLast;
  h.step = kStep;
  h.au = 149597870.7;
  h.emrat = 81.3;
  h.constants = {{"GMS", 2.9591220828559115e-4}, {"EMRAT", 81.3}};
  // {coefficients, sub-intervals} of blocks 1 to 13.
  h.blocks = ew::packed({{{12, 4},
                          {10, 2},
                          {12, 2},
                          {10, 1},
                          {8, 1},
                          {7, 1},
                          {6, 1},
                          {6, 1},
                          {6, 1},
                          {12, 8},
                          {10, 2},
                          {10, 4},
                          {10, 4}}});
  return h;
}

// Writes the file, with coefficients of realistic size (falling with the degree), or links the
// file named by CELKIT_BENCH_EPHEMERIS, and makes its directory the current one for the run.
class BenchFile {
 public:
  BenchFile() {
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "celkit-ephem-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    if (const char* given = std::getenv("CELKIT_BENCH_EPHEMERIS")) {
      std::filesystem::create_symlink(std::filesystem::absolute(given), dir_ / "QOREPH");
      std::filesystem::current_path(dir_);
      return;
    }
    std::filesystem::current_path(dir_);

    const ew::Header h = bench_header();
    ew::Writer writer("QOREPH", h);
    ew::Record record(h.blocks);
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::int64_t k = 0; k < kRecords; ++k) {
      for (int b = 1; b <= 13; ++b) {
        const auto& block = h.blocks[b - 1];
        const double size = b >= 12 ? 1e-4 : 1e8;
        for (int s = 1; s <= block.nsub; ++s)
          for (int c = 1; c <= ew::components(b); ++c) {
            auto coefs = record.coefficients(b, s, c);
            for (int j = 0; j < block.ncoef; ++j) coefs[j] = size * unit(random) * std::pow(0.1, j);
          }
      }
      writer.append(record);
    }
    writer.close();
  }
  ~BenchFile() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path home_, dir_;
};

// 4096 dates drawn uniformly from [first, last].
std::vector<double> random_dates(double first, double last) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> date(first, last);
  std::vector<double> dates(4096);
  for (double& d : dates) d = date(random);
  return dates;
}

// The object, opened once the file is in place (main), shared by the benchmarks; the kernels.
const celkit::Ephemeris* ephemeris = nullptr;
const celkit::Ephemeris* kernel2 = nullptr;
const celkit::Ephemeris* kernel3 = nullptr;

// Body code k's centre: the barycentre for the Sun, the Sun for every other body.
std::int32_t centre_of(std::int32_t target) { return target == 11 ? 12 : 11; }

// Dates within one data record (record 600 of a file that long, else the middle one), from
// its first day to its last, and across the whole file.
const std::vector<double>& within_record() {
  static const std::vector<double> dates = [] {
    const double step = ephemeris->days_per_record();
    const double records = std::floor((ephemeris->end() - ephemeris->start()) / step);
    const double k = std::min(597.0, std::floor(records / 2));
    const double first = ephemeris->start() + k * step;
    return random_dates(first, first + step - 1e-6);
  }();
  return dates;
}
const std::vector<double>& across_file() {
  static const std::vector<double> dates = random_dates(ephemeris->start(), ephemeris->end());
  return dates;
}

void run_pleph(benchmark::State& s, const std::vector<double>& dates) {
  const auto target = static_cast<std::int32_t>(s.range(0));
  const std::int32_t centre = centre_of(target);
  std::array<double, 6> result{};
  std::size_t i = 0;
  for (auto _ : s) {
    pleph(dates[i], target, centre, result.data());
    benchmark::DoNotOptimize(result);
    i = (i + 1) & (dates.size() - 1);
  }
  s.SetItemsProcessed(s.iterations());
}

void run_object(benchmark::State& s, const std::vector<double>& dates, const celkit::Ephemeris* from = ephemeris) {
  const auto target = static_cast<celkit::Body>(s.range(0));
  const auto centre = static_cast<celkit::Body>(centre_of(static_cast<std::int32_t>(s.range(0))));
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(from->state(dates[i], target, centre));
    i = (i + 1) & (dates.size() - 1);
  }
  s.SetItemsProcessed(s.iterations());
}

void BM_PlephWithinRecord(benchmark::State& s) { run_pleph(s, within_record()); }
void BM_PlephAcrossFile(benchmark::State& s) { run_pleph(s, across_file()); }
void BM_StateWithinRecord(benchmark::State& s) { run_object(s, within_record()); }
void BM_StateAcrossFile(benchmark::State& s) { run_object(s, across_file()); }
void BM_KernelType2WithinRecord(benchmark::State& s) { run_object(s, within_record(), kernel2); }
void BM_KernelType3WithinRecord(benchmark::State& s) { run_object(s, within_record(), kernel3); }
void BM_KernelType2AcrossFile(benchmark::State& s) { run_object(s, across_file(), kernel2); }

// The least of the repetitions as well as their median: on a shared machine the least is the
// figure least disturbed by other work (run with --benchmark_repetitions=N).
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Body codes 1 to 13: the planets (3 the Earth, which needs the Earth-Moon barycentre and the
// Moon), the Moon, the Sun, the barycentre and the Earth-Moon barycentre.
BENCHMARK(BM_PlephWithinRecord)->DenseRange(1, 13)->ComputeStatistics("min", least);
BENCHMARK(BM_StateWithinRecord)->DenseRange(1, 13)->ComputeStatistics("min", least);
BENCHMARK(BM_PlephAcrossFile)->DenseRange(1, 13)->ComputeStatistics("min", least);
BENCHMARK(BM_StateAcrossFile)->DenseRange(1, 13)->ComputeStatistics("min", least);
BENCHMARK(BM_KernelType2WithinRecord)->DenseRange(1, 13)->ComputeStatistics("min", least);
BENCHMARK(BM_KernelType3WithinRecord)->DenseRange(1, 13)->ComputeStatistics("min", least);
BENCHMARK(BM_KernelType2AcrossFile)->DenseRange(1, 13)->ComputeStatistics("min", least);

}  // namespace

int main(int argc, char** argv) {
  const BenchFile file;
  const celkit::Ephemeris opened("QOREPH");
  ephemeris = &opened;
  ew::kernel_from_kit_file("QOREPH", "two.bsp", 2);
  ew::kernel_from_kit_file("QOREPH", "three.bsp", 3);
  const celkit::Ephemeris two("two.bsp"), three("three.bsp");
  kernel2 = &two;
  kernel3 = &three;
  double warm[6];
  pleph(opened.start() + 1.0, 1, 11, warm);  // opens the file and loads the header outside the timing
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
