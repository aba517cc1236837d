// kepler_ell_high: Kepler's equation for high eccentricities, three corrections from the
// e = 1 limit, on the mean anomaly reduced into [0, pi].
#include "celkit/kepler_objects.h"

#include <cmath>
#include <cstdint>

namespace {

// The turn and half turn to fifteen significant digits, not the full double values: the
// reduction and the fold use exactly these.
constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;

/// Whole turns in M, truncated toward zero. The routine is meant for |M| / 2 pi within
/// 32 bits; the truncation is made in 64 bits, which gives the same there, and from 2^63 on
/// the quotient is a whole number already (or infinite, or not a number) and is taken as it
/// is, so that no conversion is ever out of range.
inline double whole_turns(double m) {
  const double q = m / kTwoPi;
  if (std::fabs(q) < 9223372036854775808.0) return static_cast<double>(static_cast<std::int64_t>(q));
  return q;
}

/// One fourth-order correction of x = E - M in x - e sin(M + x) = 0 (the displacement form of
/// Kepler's equation); the Newton and Halley changes d1 and d2 only fill the final denominator.
inline double correct(double e, double m, double x) {
  double s, c;
  sin_cos(m + x, s, c);
  const double es = e * s;
  const double ec = e * c;
  const double f = x - es;
  const double f1 = 1.0 - ec;
  const double d1 = -f / f1;
  const double d2 = -f / (f1 + 0.5 * d1 * es);
  return x - f / (f1 + 0.5 * d2 * (es + d2 * ec / 3.0));
}

}  // namespace

extern "C" double kepler_ell_high(const double& e, double& m) {
  const double ecc = e;  // not reloaded through the reference after each sin_cos call
  double ma = m - whole_turns(m) * kTwoPi;
  if (ma < 0.0) ma = ma + kTwoPi;
  m = ma;
  const bool folded = ma > kPi;
  if (folded) {
    ma = kTwoPi - ma;
    m = ma;
  }

  // Start from the displacement x = E - M for which E^3/6 = M: the limit e = 1, E small.
  const double x0 = std::pow(6.0 * ma, 1.0 / 3.0) - ma;
  const double ea = ma + correct(ecc, ma, correct(ecc, ma, correct(ecc, ma, x0)));

  if (folded) {
    m = kTwoPi - ma;
    return kTwoPi - ea;
  }
  return ea;
}
