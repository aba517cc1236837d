// kepler_ell_high: Kepler's equation for high eccentricities, three corrections from the
// e = 1 limit, on the mean anomaly reduced into [0, pi].
#include "celkit/kepler_objects.h"

#include <cmath>
#include <cstdint>

#include "celkit/constants.h"

namespace {

/// Whole turns of two_pi14 in M, truncated toward zero (the reduction and the fold use the
/// fifteen-digit turn and half turn, not the full double values). The routine is meant for |M| / 2 pi within
/// 32 bits; the truncation is made in 64 bits, which gives the same there, and from 2^63 on
/// the quotient is a whole number already (or infinite, or not a number) and is taken as it
/// is, so that no conversion is ever out of range.
inline double whole_turns(double m) {
  const double q = m / celkit::two_pi14;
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
  double ma = m - whole_turns(m) * celkit::two_pi14;
  if (ma < 0.0) ma = ma + celkit::two_pi14;
  m = ma;
  const bool folded = ma > celkit::pi14;
  if (folded) {
    ma = celkit::two_pi14 - ma;
    m = ma;
  }

  // Start from the displacement x = E - M for which E^3/6 = M: the limit e = 1, E small.
  const double x0 = std::pow(6.0 * ma, 1.0 / 3.0) - ma;
  const double ea = ma + correct(ecc, ma, correct(ecc, ma, correct(ecc, ma, x0)));

  if (folded) {
    m = celkit::two_pi14 - ma;
    return celkit::two_pi14 - ea;
  }
  return ea;
}
