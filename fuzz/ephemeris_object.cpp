// Fuzz target ephemeris_object: celkit::Ephemeris opened from arbitrary bytes in memory.
//
// Input: the whole content of an ephemeris file, opened with Ephemeris::from_bytes (the same
// header checks and record reads as the object mapped from a file). A header it refuses
// throws celkit::Error and ends the input. Otherwise the constants are listed and looked up,
// and every body is asked for against a centre that changes with it at dates the header names
// (first and last, the middle, one record in, a quarter record before the end, and in two
// parts), then nutations and a date just outside; each query that throws celkit::Error (a
// date the file does not hold, no nutations) is followed by the next.

#include <array>
#include <cstdint>
#include <span>

#include "celkit/ephemeris_file.h"

namespace {

template <class Query>
void query(Query&& q) {
  try {
    q();
  } catch (const celkit::Error&) {
    // The object's way of refusing a query; the next one goes on.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using celkit::Body;
  try {
    const auto ephemeris = celkit::Ephemeris::from_bytes(std::span(data, size), "fuzz input");
    static_cast<void>(ephemeris.constants());
    for (const char* name : {"AU", "EMRAT", "GMS", "", "TOO_LONG"}) static_cast<void>(ephemeris.constant(name));

    const double first = ephemeris.start(), last = ephemeris.end(), step = ephemeris.days_per_record();
    const std::array<double, 5> dates{first, last, 0.5 * (first + last), first + 1.5 * step, last - 0.25 * step};
    for (std::int32_t target = 1; target <= 13; ++target) {
      const double jd = dates[static_cast<std::size_t>(target) % dates.size()];
      query([&] { static_cast<void>(ephemeris.state(jd, Body{target}, Body{target % 13 + 1})); });
    }
    query([&] { static_cast<void>(ephemeris.state(first + 0.5, 0.25 * step, Body::earth, Body::sun)); });
    query([&] { static_cast<void>(ephemeris.state(0.0, first, Body::moon, Body::earth)); });
    query([&] { static_cast<void>(ephemeris.nutations(dates[2])); });
    query([&] { static_cast<void>(ephemeris.state(last + 1.0, Body::moon, Body::earth)); });
  } catch (const celkit::Error&) {
    // A header the object refuses.
  }
  return 0;
}
