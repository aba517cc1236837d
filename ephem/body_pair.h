#ifndef CELKIT_EPHEM_BODY_PAIR_H
#define CELKIT_EPHEM_BODY_PAIR_H

// One body relative to another from the interpolated blocks, shared by dpleph and the
// Ephemeris object (not installed).

#include <algorithm>
#include <array>
#include <cstdint>

namespace celkit::ephem_detail {

inline constexpr int kEarth = 3;
inline constexpr int kMoon = 10;
inline constexpr int kSun = 11;
inline constexpr int kBarycentre = 12;
inline constexpr int kEarthMoon = 13;

/// State of `target` minus `centre` (body codes 1 to 13, different, checked by the caller).
///
/// Given:
///   target, centre   body codes
///   emrat            Earth-Moon mass ratio of the header, read after evaluate (which may
///                    load the header)
///   evaluate         evaluate(requests, states): fills the barycentric columns 1 to 10 of
///                    `states` (6 x 13) asked for by the 12 requests, as `state` does, and the
///                    barycentric Sun at `sun`
///   sun              6 values, read after evaluate
/// Returned:
///   result           6 values
template <class Evaluate>
void body_pair(std::int32_t target, std::int32_t centre, const double& emrat, Evaluate&& evaluate, const double* sun,
               double* result) {
  // Columns 1 to 13, one per body code; evaluate fills 1 to 10 as asked. A column it does not
  // fill is read only after a date evaluate does not serve (dpleph's zero date), when it fills
  // none, and then counts as zero: so the columns read below are cleared, rather than the whole
  // table on every query.
  std::array<double, 6 * 13> work;
  auto column = [&work](int code) { return work.data() + 6 * (code - 1); };
  for (const int code : {target, centre, kEarth, kMoon}) std::fill_n(column(code), 6, 0.0);

  std::array<std::int32_t, 12> requests{};
  for (const std::int32_t k : {target, centre}) {
    if (k <= kMoon) requests[k - 1] = 2;
    if (k == kMoon || k == kEarthMoon) {
      requests[kEarth - 1] = 2;
    } else if (k == kEarth) {
      requests[kMoon - 1] = 2;
    }
  }
  evaluate(requests.data(), work.data());

  const auto involves = [&](int code) { return target == code || centre == code; };
  if (involves(kSun)) {
    for (int j = 0; j < 6; ++j) column(kSun)[j] = sun[j];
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
      for (int j = 0; j < 6; ++j) column(kEarth)[j] = column(kEarth)[j] - column(kMoon)[j] / (1.0 + emrat);
    }
    if (requests[kMoon - 1] == 2) {
      for (int j = 0; j < 6; ++j) column(kMoon)[j] = column(kMoon)[j] + column(kEarth)[j];
    }
  }

  for (int j = 0; j < 6; ++j) result[j] = column(target)[j] - column(centre)[j];
}

}  // namespace celkit::ephem_detail

#endif
