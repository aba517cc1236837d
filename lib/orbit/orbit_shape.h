#ifndef CELKIT_LIB_ORBIT_SHAPE_H
#define CELKIT_LIB_ORBIT_SHAPE_H

// The arithmetic of elements from a state before any angle, shared by elements_from_state and
// the bulk conversions so that both form a, e and the rest with the same operations. Not
// installed.

#include <cmath>

namespace celkit::detail {

/// What a state gives before any angle: the distance, a, the angular momentum (hx, -t, hz),
/// p = h^2 / mu, e sin nu (radial) and e cos nu, and e; in_plane where the angular momentum
/// lies along the z axis (the orbit in the reference plane).
struct OrbitShape {
  double dist, a, hx, t, hz, p, radial, e_cos_nu, e;
  bool in_plane;
};

/// The shape of the orbit through position r and velocity v under gm mu. Not a number or
/// infinite where the state is (a zero position, mu not positive); e of an unbound state >= 1.
inline OrbitShape orbit_shape(const double* r, const double* v, double mu) {
  const double x = r[0], y = r[1], z = r[2];
  const double vx = v[0], vy = v[1], vz = v[2];
  OrbitShape sh;
  sh.dist = std::sqrt(x * x + y * y + z * z);
  sh.a = 1.0 / (2.0 / sh.dist - (vx * vx + vy * vy + vz * vz) / mu);
  sh.hx = y * vz - z * vy;
  sh.t = x * vz - z * vx;
  sh.hz = x * vy - y * vx;
  sh.p = (sh.hx * sh.hx + sh.t * sh.t + sh.hz * sh.hz) / mu;
  sh.radial = (x * vx + y * vy + z * vz) / sh.dist * std::sqrt(sh.p / mu);
  sh.e_cos_nu = sh.p / sh.dist - 1.0;
  // 1 - p/a is e^2. Below 1e-6 it is mostly the rounding of p/a (a circular state gives 1e-8 to
  // 2.6e-8 for e, or a negative number); there e is the length of (e cos nu, e sin nu), whose
  // parts keep their digits.
  const double one_less_p_a = 1.0 - sh.p / sh.a;
  sh.e = one_less_p_a < 1e-6 ? std::hypot(sh.e_cos_nu, sh.radial) : std::sqrt(one_less_p_a);
  sh.in_plane = sh.hx == 0.0 && sh.t == 0.0;
  return sh;
}

}  // namespace celkit::detail

#endif
