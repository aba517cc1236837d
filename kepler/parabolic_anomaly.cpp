// parabolic_anomaly: the real root of z + z^3/3 = q, in closed form.
#include "celkit/kepler_objects.h"

#include <cmath>

extern "C" double parabolic_anomaly(const double& q) {
  // q itself is only read: the caller's value is untouched, as it must be on return.
  const double a = std::fabs(q);
  double z;
  if (a < 0.001) {
    // Series of the root, |q| - |q|^3/3 + |q|^5/3: Cardano's form would lose digits to
    // cancellation in t - 1/t here.
    z = a * (1.0 - q * q * (1.0 - q * q) / 3.0);
  } else {
    const double t = std::pow((3.0 * a + std::sqrt(9.0 * q * q + 4.0)) / 2.0, 1.0 / 3.0);
    z = t - 1.0 / t;
  }
  return q < 0.0 ? -z : z;
}
