// Fuzz target ephemeris: the ephemeris file loader and record reader on arbitrary file bytes.
//
// Input: the whole content of the file QOREPH. Each input is written to QOREPH in a private
// temporary directory, the reader is reset (fuzz builds only), and the header constants and
// states of every body are asked for at dates the loaded header names (its first and last
// dates, the middle, one record in), in both unit settings, as state queries and as body
// queries; then nutations, librations and a date just outside. A query that stops the reader
// (a header it refuses, a date outside, an unreadable record, missing angles) ends the input.

#include <array>
#include <cstdint>

#include "celkit/ephemeris.h"
#include "fuzz_support.h"

namespace {

void queries() {
  // Header constants, by list and by name.
  std::array<char, 400 * 6> names;
  std::array<double, 400> values;
  std::array<double, 3> span;
  std::int32_t count = 0;
  const_(names.data(), values.data(), span.data(), count);
  const char wanted[] = "AU    EMRAT GMS   ";
  std::array<double, 3> found;
  findvals(wanted, 3, found.data());

  const auto& ss = ephhdr.ss;
  const std::array<double, 5> dates{ss[0], ss[1], 0.5 * (ss[0] + ss[1]), ss[0] + 1.5 * ss[2], ss[1] - 0.25 * ss[2]};
  std::array<double, 6> result;
  std::array<double, 66> states;
  std::array<double, 4> nutations;
  for (std::int32_t km = 0; km <= 1; ++km) {
    stcomx.kmflag = km;
    for (const double jed : dates) {
      // Every body with and without rates, in both origin settings.
      for (std::int32_t level = 1; level <= 2; ++level) {
        stcomx.baryflag = level - 1;
        std::array<std::int32_t, 12> requests;
        requests.fill(level);
        const std::array<double, 2> jed2{jed, 0.0};
        state(jed2.data(), requests.data(), states.data(), nutations.data());
      }
      for (std::int32_t target = 1; target <= 13; ++target) {
        const std::int32_t centre = target % 13 + 1;
        pleph(jed, target, centre, result.data());
      }
    }
  }
  // A date given in two parts; nutations and librations; a date just outside the span.
  const std::array<double, 2> jed2{ss[0] + 0.5, 0.25 * ss[2]};
  dpleph(jed2.data(), 3, 11, result.data());
  pleph(dates[2], 14, 0, result.data());
  pleph(dates[2], 15, 0, result.data());
  pleph(ss[1] + 1.0, 10, 3, result.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::discard_stdout();
  fuzz::enter_temp_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file("QOREPH", data, size);
  celkit::ephem_detail::fuzz_reset();
  // After a stop the reader is left as the ended program would leave it: nothing more is asked.
  fuzz::guarded(queries);
  return 0;
}
