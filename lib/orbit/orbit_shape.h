#ifndef CELKIT_LIB_ORBIT_SHAPE_H
#define CELKIT_LIB_ORBIT_SHAPE_H

// The arithmetic of elements from a state, shared by elements_from_state and the bulk
// conversions so that both form a, e and the angles with the same operations: the shape before
// any angle, then the stage of inclination, node and argument of latitude. Not installed.

#include <cmath>

#include "utilities/turn.h"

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

// The angle stage. The arc tangents, sines and cosines are the caller's (the bulk conversions
// form them a block of rows at a time); the arithmetic around them is here:
//   i = atan2(inclination_sine(sh), sh.hz), in [0, pi] since the first argument is never
//       negative;
//   Omega = node_from(sh, atan2(sh.hx, sh.t));
//   u = atan2(across, along) from latitude_argument_terms.

/// |h| sin i, the first argument of the inclination's arc tangent (h cos i = sh.hz the second).
inline double inclination_sine(const OrbitShape& sh) { return std::sqrt(sh.hx * sh.hx + sh.t * sh.t); }

/// The node from atan2(hx, t), reduced into [0, 6.283185307); 0 in the reference plane, where
/// the angle is 0/0.
inline double node_from(const OrbitShape& sh, double angle) { return sh.in_plane ? 0.0 : reduced_to_turn(angle); }

/// The arguments of the argument of latitude's arc tangent, from the position r and the sines
/// and cosines of i and Omega. In the reference plane z / sin i is 0/0; there Omega = 0 and the
/// position's angle from the x axis, read in the sense of motion (cos i = +-1), serves.
inline void latitude_argument_terms(const double* r, const OrbitShape& sh, double ci, double si, double cn, double sn,
                                    double& along, double& across) {
  const double x = r[0], y = r[1], z = r[2];
  across = sh.in_plane ? y * ci : z / si;
  along = sh.in_plane ? x : x * cn + y * sn;
}

/// Inclination, node and argument of latitude (not reduced) of the state at r, with the
/// standard library's arc tangents, sines and cosines.
struct PlaneAngles {
  double incl, node, u;
};

inline PlaneAngles plane_angles(const double* r, const OrbitShape& sh) {
  const double incl = std::atan2(inclination_sine(sh), sh.hz);
  const double node = node_from(sh, std::atan2(sh.hx, sh.t));
  double along, across;
  latitude_argument_terms(r, sh, std::cos(incl), std::sin(incl), std::cos(node), std::sin(node), along, across);
  return {incl, node, std::atan2(across, along)};
}

}  // namespace celkit::detail

#endif
