#include "pv1.h"

#include <cmath>

#include "celkit/elements.h"

void pv1(const double* el, double* r, double* v, const double& m) {
  // k^2 with k = 0.01720209895, the Sun's gravitational parameter.
  constexpr double kSunMu = 0.0002959122082855911;
  celkit::state_from_elements(el, r, v, std::sqrt(m + kSunMu));
}
