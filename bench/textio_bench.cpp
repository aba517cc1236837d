// Reading and writing 1,000,000 doubles in the form "(3(1x,e25.16))", three to a line as the
// converters write them. Reported: ns per number read and ns per number written.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "celkit/textio.h"

namespace {

using celkit::text::Format;
using celkit::text::Reader;
using celkit::text::Writer;

constexpr std::size_t kCount = 1'000'000;

const std::vector<double>& numbers() {
  static const std::vector<double> values = [] {
    // State-vector-like values: positions of order 1 to 50 AU, velocities of order 0.01 AU/day.
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(kCount);
    for (std::size_t i = 0; i < kCount; ++i) v[i] = u(gen) * (i % 6 < 3 ? 40.0 : 0.02);
    return v;
  }();
  return values;
}

// The numbers as the writer writes them: 333,334 lines of at most three fields.
const std::string& text() {
  static const std::string t = [] {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    {
      Writer w(out);
      const Format f("(3(1x,e25.16))");
      const auto& v = numbers();
      for (std::size_t i = 0; i < kCount; i += 3)
        w.write(f, std::span<const double>(v).subspan(i, std::min<std::size_t>(3, kCount - i)));
    }
    std::fclose(out);
    std::string s(data, size);
    std::free(data);
    return s;
  }();
  return t;
}

void per_number(benchmark::State& state) {
  // Seconds per number, shown with its prefix ("65.4ns").
  state.counters["per_number"] = benchmark::Counter(
      static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Read(benchmark::State& state) {
  const std::string& t = text();
  std::vector<double> back(kCount);
  for (auto _ : state) {
    std::FILE* in = fmemopen(const_cast<char*>(t.data()), t.size(), "r");
    Reader r(in);
    for (std::size_t i = 0; i < kCount; i += 3)
      r.read(std::span<double>(back).subspan(i, std::min<std::size_t>(3, kCount - i)));
    std::fclose(in);
    benchmark::DoNotOptimize(back.data());
  }
  // Sixteen digits hold each number to within half a unit of the 16th digit: 5e-16 of it
  // at most, and the conversion back rounds once more.
  for (std::size_t i = 0; i < kCount; ++i) {
    if (std::fabs(back[i] - numbers()[i]) > 1e-15 * std::fabs(numbers()[i])) {
      state.SkipWithError("numbers read differ from those written");
      break;
    }
  }
  per_number(state);
}

void BM_Write(benchmark::State& state) {
  const auto& v = numbers();
  const Format f("(3(1x,e25.16))");
  std::FILE* out = std::fopen("/dev/null", "w");
  // A program may give standard output a large buffer in the same way, before its first output.
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  for (auto _ : state) {
    Writer w(out);
    for (std::size_t i = 0; i < kCount; i += 3)
      w.write(f, std::span<const double>(v).subspan(i, std::min<std::size_t>(3, kCount - i)));
  }
  std::fclose(out);
  per_number(state);
}

}  // namespace

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
