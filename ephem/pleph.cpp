// Body state queries: pleph, dpleph.

#include <algorithm>
#include <array>
#include <cstdio>

#include "celkit/ephemeris.h"
#include "body_pair.h"
#include "reader.h"
#include "utilities/fatal_stop.h"

namespace {

using celkit::ephem_detail::kEarthMoon;
constexpr int kNutations = 14;
constexpr int kLibrations = 15;

[[noreturn]] void bad_code(const char* role, std::int32_t code, int last) {
  celkit::detail::fatal_stop("pleph", "%s code %d is not one of 1 to %d", role, code, last);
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

  std::array<double, 6 * 11> work;  // the states of `state`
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
    std::fill_n(work.data() + 60, 6, 0.0);  // column 11, left alone at a zero date
    requests[11] = 2;
    celkit::ephem_detail::state_at(jed2, requests.data(), work.data(), result);
    const double* librations = work.data() + 60;  // column 11 of the states of `state`
    for (int j = 0; j < 6; ++j) result[j] = librations[j];
    return;
  }
  if (centre < 1 || centre > kEarthMoon) bad_code("centre", centre, kEarthMoon);

  const std::int32_t baryflag = stcomx.baryflag;
  stcomx.baryflag = 1;
  const auto evaluate = [jed2](const std::int32_t* requests, double* states) {
    std::array<double, 4> unused_nutations;
    celkit::ephem_detail::state_at(jed2, requests, states, unused_nutations.data());
  };
  celkit::ephem_detail::body_pair(target, centre, ephhdr.emrat, evaluate, stcomx.sunstate.data(), result);
  stcomx.baryflag = baryflag;
}

void pleph(const double& jed, const std::int32_t& target, const std::int32_t& centre, double* result) {
  const std::array<double, 2> jed2{jed, 0.0};
  dpleph(jed2.data(), target, centre, result);
}
