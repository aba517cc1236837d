#ifndef CELKIT_KEPLER_ELL_STEP_H
#define CELKIT_KEPLER_ELL_STEP_H

// Pieces shared by kepler_ell_low and kepler_ell_mid. Internal linkage and always inlined, so
// that each object keeps exactly one global symbol: its own routine.

#include "celkit/kepler_objects.h"

namespace {

/// Start value E0 = M + e sM (1 + e (cM + e (1 - 1.5 sM^2))): the expansion of E to third
/// order in e, with sM, cM the sine and cosine of M.
[[gnu::always_inline]] inline double series_start(double e, double m) {
  double sm, cm;
  sin_cos(m, sm, cm);
  return m + e * sm * (1.0 + e * (cm + e * (1.0 - 1.5 * sm * sm)));
}

/// One fourth-order correction of E in E - e sin E = M. The Newton and Halley changes d1 and
/// d2 serve only to fill the denominator of the final step.
[[gnu::always_inline]] inline double correct(double e, double m, double ea) {
  double s, c;
  sin_cos(ea, s, c);
  const double f = ea - e * s - m;
  const double f1 = 1.0 - e * c;
  const double f2 = e * s;
  const double f3 = e * c;
  const double d1 = -f / f1;
  const double d2 = -f / (f1 + 0.5 * d1 * f2);
  return ea - f / (f1 + 0.5 * d2 * f2 + d2 * d2 * f3 / 6.0);
}

}  // namespace

#endif
