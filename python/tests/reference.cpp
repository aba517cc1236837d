// The C++ functions the Python package wraps, called directly, for the package's tests to
// compare with bit for bit. Raw doubles in on standard input, raw doubles out on standard output.
//
//   reference states_from_elements N THREADS [per-row]   in: 6N elements, then 1 or N gm
//   reference elements_from_states N THREADS [per-row]   in: 6N states, then 1 or N gm
//   reference solve_kepler N                             in: N M, then N e
//   reference state FILE TARGET CENTRE N                 in: N dates (codes for the bodies)
//   reference nutations FILE N                           in: N dates

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "celkit/bulk_conversions.h"
#include "celkit/ephemeris_file.h"

namespace {

std::vector<double> read_doubles(std::size_t n) {
  std::vector<double> values(n);
  if (std::fread(values.data(), sizeof(double), n, stdin) != n) {
    std::fputs("reference: short input\n", stderr);
    std::exit(2);
  }
  return values;
}

void write_doubles(std::span<const double> values) {
  std::fwrite(values.data(), sizeof(double), values.size(), stdout);
}

template <class Convert>
void convert(std::size_t n, unsigned threads, bool per_row, Convert function) {
  const std::vector<double> rows = read_doubles(6 * n);
  std::vector<double> out(6 * n);
  if (per_row) {
    const std::vector<double> gm = read_doubles(n);
    function(std::span<const double>(rows), std::span<double>(out), std::span<const double>(gm), threads);
  } else {
    function(std::span<const double>(rows), std::span<double>(out), read_doubles(1)[0], threads);
  }
  write_doubles(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return 2;
  const std::string_view what = args[0];
  if ((what == "states_from_elements" || what == "elements_from_states") && args.size() >= 3) {
    const std::size_t n = std::strtoul(argv[2], nullptr, 10);
    const auto threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    const bool per_row = args.size() == 4;
    if (what == "states_from_elements") {
      convert(n, threads, per_row,
              [](auto in, auto out, auto gm, unsigned t) { celkit::states_from_elements(in, out, gm, t); });
    } else {
      convert(n, threads, per_row,
              [](auto in, auto out, auto gm, unsigned t) { celkit::elements_from_states(in, out, gm, t); });
    }
  } else if (what == "solve_kepler" && args.size() == 2) {
    const std::size_t n = std::strtoul(argv[2], nullptr, 10);
    const std::vector<double> m = read_doubles(n);
    const std::vector<double> e = read_doubles(n);
    std::vector<double> anomaly(n);
    celkit::solve_kepler(m, e, anomaly);
    write_doubles(anomaly);
  } else if (what == "state" && args.size() == 5) {
    const celkit::Ephemeris file(argv[2]);
    const auto target = static_cast<celkit::Body>(std::atoi(argv[3]));
    const auto centre = static_cast<celkit::Body>(std::atoi(argv[4]));
    for (const double jd : read_doubles(std::strtoul(argv[5], nullptr, 10)))
      write_doubles(file.state(jd, target, centre));
  } else if (what == "nutations" && args.size() == 3) {
    const celkit::Ephemeris file(argv[2]);
    for (const double jd : read_doubles(std::strtoul(argv[3], nullptr, 10))) write_doubles(file.nutations(jd));
  } else {
    return 2;
  }
  return 0;
}
