#ifndef CELKIT_LIB_ORBIT_AXES_H
#define CELKIT_LIB_ORBIT_AXES_H

// The arithmetic of a state from elements, shared by state_from_elements and the bulk
// conversions so that both form every component with the same operations. Not installed.

#include <cmath>

namespace celkit::detail {

/// The orbit's axes: p toward perihelion scaled by a, q ninety degrees ahead in the direction of
/// motion scaled by b, from the cosines and sines of i, omega and Omega.
struct OrbitAxes {
  double p[3];
  double q[3];
};

inline OrbitAxes orbit_axes(double a, double b, double ci, double si, double cw, double sw, double cn, double sn) {
  return {{a * (cw * cn - sw * sn * ci), a * (cw * sn + sw * cn * ci), a * (sw * si)},
          {b * (-sw * cn - cw * sn * ci), b * (cw * cn * ci - sw * sn), b * (cw * si)}};
}

/// Position r and velocity v on an ellipse (axes scaled by a and b = a sqrt(1 - e^2)) at the
/// eccentric anomaly whose cosine and sine are ce and se.
inline void elliptic_state(const OrbitAxes& axes, double a, double e, double ce, double se, double sqrt_mu, double* r,
                           double* v) {
  for (int k = 0; k < 3; ++k) r[k] = axes.p[k] * (ce - e) + axes.q[k] * se;
  // The distance of the position just formed, not a (1 - e cos E).
  const double dist = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const double f = sqrt_mu / (dist * std::sqrt(a));
  for (int k = 0; k < 3; ++k) v[k] = f * (axes.q[k] * ce - axes.p[k] * se);
}

}  // namespace celkit::detail

#endif
