// kepler_ell_mid: Kepler's equation for moderate eccentricities, two corrections from the series.
#include "celkit/kepler_objects.h"
#include "ell_step.h"

extern "C" double kepler_ell_mid(const double& e, const double& m) {
  // Local copies: sin_cos is outside code and the compiler must not reload through the
  // references after each call.
  const double ecc = e;
  const double ma = m;
  return correct(ecc, ma, correct(ecc, ma, series_start(ecc, ma)));
}
