// pleph of each planet relative to the Sun, at random dates (a) within one data record, where
// no input is needed, and (b) across the whole file, where nearly every query reads a record.
//
// The file is written first into a temporary directory: 100 years in 32-day records of 955
// doubles (7.6 kB), about 8.7 MB, with every block present.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "celkit/ephemeris.h"
#include "ephem_writer.h"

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
  h.blocks = ew::packed({{{12, 4}, {10, 2}, {12, 2}, {10, 1}, {8, 1}, {7, 1}, {6, 1}, {6, 1}, {6, 1},
                          {12, 8}, {10, 2}, {10, 4}, {10, 4}}});
  return h;
}

// Writes the file, with coefficients of realistic size (falling with the degree), and makes
// its directory the current one for the run.
class BenchFile {
 public:
  BenchFile() {
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "celkit-ephem-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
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

void run(benchmark::State& s, const std::vector<double>& dates) {
  const auto target = static_cast<std::int32_t>(s.range(0));
  constexpr std::int32_t kSun = 11;
  std::array<double, 6> result{};
  std::size_t i = 0;
  for (auto _ : s) {
    pleph(dates[i], target, kSun, result.data());
    benchmark::DoNotOptimize(result);
    i = (i + 1) & (dates.size() - 1);
  }
  s.SetItemsProcessed(s.iterations());
}

void BM_PlephWithinRecord(benchmark::State& s) {
  // Record 600 of the file, from its first day to its last.
  static const std::vector<double> dates = random_dates(kFirst + 597 * kStep, kFirst + 598 * kStep - 1e-6);
  run(s, dates);
}

void BM_PlephAcrossFile(benchmark::State& s) {
  static const std::vector<double> dates = random_dates(kFirst, kLast);
  run(s, dates);
}

// Planets 1 to 9 (3 is the Earth, which needs the Moon as well).
BENCHMARK(BM_PlephWithinRecord)->DenseRange(1, 9);
BENCHMARK(BM_PlephAcrossFile)->DenseRange(1, 9);

}  // namespace

int main(int argc, char** argv) {
  const BenchFile file;
  double warm[6];
  pleph(kFirst + 1.0, 1, 11, warm);  // opens the file and loads the header outside the timing
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
