#include "e1_new.h"

#include "celkit/elements.h"

void e1_new(const double* r, const double* v, double* el, const double& m) {
  // k^2 with k = 0.01720209895, the Sun's gravitational parameter.
  constexpr double kSunMu = 0.0002959122082855911;
  celkit::elements_from_state(r, v, el, m + kSunMu);
}
