// kepler_ell_select: picks the elliptic solver whose fixed cost suits the eccentricity.
#include "celkit/kepler_objects.h"

extern "C" double kepler_ell_select(const double& e, double& m) {
  if (e < 0.18) return kepler_ell_low(e, m);
  if (e <= 0.8) return kepler_ell_mid(e, m);
  return kepler_ell_high(e, m);  // e > 0.8, and also an e that is not a number
}
