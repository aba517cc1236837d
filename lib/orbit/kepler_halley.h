#ifndef CELKIT_LIB_KEPLER_HALLEY_H
#define CELKIT_LIB_KEPLER_HALLEY_H

// ekepl1's start value and Halley step on u = E - M, shared by ekepl1 and the bulk conversions'
// solver so that both take the same steps to the last bit. The sines and cosines are the
// caller's: the bulk solver forms them a block of rows at a time. Not installed.

#include <cmath>

namespace celkit::detail {

// Two iterates closer than this end the iteration; after this many steps it is cut.
inline constexpr double kHalleyTolerance = 1e-13;
inline constexpr int kHalleySteps = 50;

/// Whether the iteration goes on: |now - before| at least the tolerance (so a difference that
/// is not a number ends it).
inline bool halley_moving(double now, double before) { return std::fabs(now - before) >= kHalleyTolerance; }

/// 1 - 2 e cos M + e^2, the square of the start value's denominator, from ec = e cos M.
inline double start_spread(double ec, double e) { return 1.0 - 2.0 * ec + e * e; }

/// Whether start_spread rounded to zero or below for an e below 1 (e within about 1e-8 of 1,
/// M as small): the start needs start_spread_exactly instead. At e = 1 itself it stays, and M
/// within rounding of a multiple of 2 pi gives 0/0 (or x/0), not a number.
inline bool spread_lost(double spread, double e) { return !(spread > 0.0) && e < 1.0; }

/// The same spread as (1 - e)^2 + 4 e sin^2(M/2), its exact equal, from sin(M/2).
inline double start_spread_exactly(double e, double sine_half_m) {
  return (1.0 - e) * (1.0 - e) + 4.0 * e * sine_half_m * sine_half_m;
}

/// The start value u = e sin M / sqrt(spread), from es = e sin M.
inline double halley_start(double es, double spread) { return es / std::sqrt(spread); }

/// One Halley step on f(u) = u - e sin(M + u), from ec = e cos M, es = e sin M and su, cu the
/// sine and cosine of u: the next u.
inline double halley_step(double u, double ec, double es, double su, double cu) {
  const double d1 = 1.0 - ec * cu + es * su;
  const double d2 = ec * su + es * cu;
  const double f = u - d2;  // u - e sin(M + u)
  return u - f * d1 / (d1 * d1 - 0.5 * f * d2);
}

}  // namespace celkit::detail

#endif
