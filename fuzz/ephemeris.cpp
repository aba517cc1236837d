// Fuzz target ephemeris: the ephemeris file loader and record reader on arbitrary file bytes.
//
// Input: the whole content of the file QOREPH, a file in memory that the name QOREPH in a
// private temporary directory leads to. The reader is reset (fuzz builds only), and the header
// constants and the states of every body are asked for at dates the loaded header names (its
// first and last dates, the middle, one record in, a quarter record before the end), in both
// unit and origin settings, with and without rates, as state queries and as body queries;
// then nutations, librations and a date just outside. A query that stops the reader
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
  // Each date once through state, with every block asked for, in its own setting of units,
  // origin and rates, so that the five dates cover all of them; then each body once through
  // pleph, at the dates in turn, against a centre that changes with it. (Every combination at
  // every date repeated the same record reads and interpolations some 150 times an input.)
  for (std::size_t i = 0; i < dates.size(); ++i) {
    stcomx.kmflag = static_cast<std::int32_t>(i % 2);
    stcomx.baryflag = static_cast<std::int32_t>(i / 2 % 2);
    std::array<std::int32_t, 12> requests;
    requests.fill(static_cast<std::int32_t>(1 + (i + 1) / 2 % 2));
    const std::array<double, 2> jed2{dates[i], 0.0};
    state(jed2.data(), requests.data(), states.data(), nutations.data());
  }
  for (std::int32_t target = 1; target <= 13; ++target) {
    stcomx.kmflag = target % 2;
    const std::int32_t centre = target % 13 + 1;
    pleph(dates[static_cast<std::size_t>(target) % dates.size()], target, centre, result.data());
  }
  // A date given in two parts; nutations and librations; a date just outside the span.
  const std::array<double, 2> jed2{ss[0] + 0.5, 0.25 * ss[2]};
  dpleph(jed2.data(), 3, 11, result.data());
  pleph(dates[2], 14, 0, result.data());
  pleph(dates[2], 15, 0, result.data());
  pleph(ss[1] + 1.0, 10, 3, result.data());
}

fuzz::MemoryFile* file = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::discard_stdout();
  fuzz::enter_temp_dir();
  static fuzz::MemoryFile qoreph("QOREPH");
  file = &qoreph;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  file->fill(data, size);
  celkit::ephem_detail::fuzz_reset();
  // After a stop the reader is left as the ended program would leave it: nothing more is asked.
  fuzz::guarded(queries);
  return 0;
}
