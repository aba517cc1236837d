// kepler_hyp_select: picks the hyperbolic solver for a mean anomaly, by its size against e.
#include "celkit/kepler_objects.h"

#include <cmath>

extern "C" double kepler_hyp_select(const double& e, const double& n) {
  // Written so that a value that is not a number fails the test and goes to the general solver.
  if (0.636 * e - 0.6 > std::fabs(n)) return kepler_hyp_small(e, n);
  return kepler_hyp_general(e, n);
}
