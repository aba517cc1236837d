// Body state queries: pleph, dpleph.

#include <algorithm>
#include <array>
#include <cstdio>

#include "celkit/ephemeris.h"
#include "reader.h"

namespace {

constexpr int kNutations = 14;
constexpr int kLibrations = 15;
constexpr int kEarth = 3;
constexpr int kMoon = 10;
constexpr int kSun = 11;
constexpr int kBarycentre = 12;
constexpr int kEarthMoon = 13;

[[noreturn]] void bad_code(const char* role, std::int32_t code, int last) {
  std::fflush(stdout);
  std::fprintf(stderr, "pleph: %s code %d is not one of 1 to %d\n", role, code, last);
  celkit::ephem_detail::stop();
}

[[noreturn]] void missing(const char* what) {
  std::printf(" *****  NO %s ON THE EPHEMERIS FILE  *****\n", what);
  celkit::ephem_detail::stop();
}

}  // namespace

void dpleph(const double* jed2, const std::int32_t& target, const std::int32_t& centre, double* result) {
  for (int j = 0; j < 6; ++j) result[j] = 0.0;
  if (target == centre) return;
  if (target < 1 || target > kLibrations) bad_code("target", target, kLibrations);

  // Columns 1 to 13, one per body code; state fills 1 to 11 as asked. A column it does not
  // fill is read only after a zero date, when it fills none, and then counts as zero: so the
  // columns read below are cleared, rather than the whole table on every query.
  std::array<double, 6 * 13> work;
  auto column = [&work](int code) { return work.data() + 6 * (code - 1); };
  const auto clear = [&column](int code) { std::fill_n(column(code), 6, 0.0); };
  std::array<std::int32_t, 12> requests{};

  // The block table is zero until the first call of state loads the header, so it is loaded
  // before the table is asked whether the file has nutations or librations.
  if (target == kNutations) {
    celkit::ephem_detail::load_header_once();
    if (ephhdr.ipt[11][1] <= 0) missing("NUTATIONS");
    requests[10] = 2;
    celkit::ephem_detail::state_at(jed2, requests.data(), work.data(), result);
    return;
  }
  if (target == kLibrations) {
    celkit::ephem_detail::load_header_once();
    if (ephhdr.ipt[12][1] <= 0) missing("LIBRATIONS");
    clear(11);
    requests[11] = 2;
    celkit::ephem_detail::state_at(jed2, requests.data(), work.data(), result);
    const double* librations = work.data() + 60;  // column 11 of the states of `state`
    for (int j = 0; j < 6; ++j) result[j] = librations[j];
    return;
  }
  if (centre < 1 || centre > kEarthMoon) bad_code("centre", centre, kEarthMoon);

  for (const int code : {target, centre, kEarth, kMoon}) clear(code);
  const std::int32_t baryflag = stcomx.baryflag;
  stcomx.baryflag = 1;

  for (const std::int32_t k : {target, centre}) {
    if (k <= kMoon) requests[k - 1] = 2;
    if (k == kMoon) {
      requests[kEarth - 1] = 2;
    } else if (k == kEarth) {
      requests[kMoon - 1] = 2;
    } else if (k == kEarthMoon) {
      requests[kEarth - 1] = 2;
    }
  }

  std::array<double, 4> unused_nutations;
  celkit::ephem_detail::state_at(jed2, requests.data(), work.data(), unused_nutations.data());

  const auto involves = [&](int code) { return target == code || centre == code; };
  if (involves(kSun)) {
    for (int j = 0; j < 6; ++j) column(kSun)[j] = stcomx.sunstate[j];
  }
  if (involves(kBarycentre)) {
    for (int j = 0; j < 6; ++j) column(kBarycentre)[j] = 0.0;
  }
  if (involves(kEarthMoon)) {
    for (int j = 0; j < 6; ++j) column(kEarthMoon)[j] = column(kEarth)[j];
  }

  if (involves(kEarth) && involves(kMoon)) {
    // The Earth is the origin; the Moon stays geocentric.
    for (int j = 0; j < 6; ++j) column(kEarth)[j] = 0.0;
  } else {
    if (requests[kEarth - 1] == 2) {
      for (int j = 0; j < 6; ++j) column(kEarth)[j] = column(kEarth)[j] - column(kMoon)[j] / (1.0 + ephhdr.emrat);
    }
    if (requests[kMoon - 1] == 2) {
      for (int j = 0; j < 6; ++j) column(kMoon)[j] = column(kMoon)[j] + column(kEarth)[j];
    }
  }

  for (int j = 0; j < 6; ++j) result[j] = column(target)[j] - column(centre)[j];
  stcomx.baryflag = baryflag;
}

void pleph(const double& jed, const std::int32_t& target, const std::int32_t& centre, double* result) {
  const std::array<double, 2> jed2{jed, 0.0};
  dpleph(jed2.data(), target, centre, result);
}
