/*
 * Converts between six elements (a, e, i, omega, Omega, M, angles in radians) and position and
 * velocity on an ellipse. Towards a state, Kepler's equation gives the eccentric anomaly, which
 * places the body on the turned axes; backwards, shape comes first, then plane, then anomalies. pv
 * and e1 wrap these two with single-precision constants, while eph forms the position alone by
 * three rotations.
 */
#include "celkit/elements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "celkit/constants.h"
#include "celkit/kepler.h"
#include "celkit/rotations.h"
#include "celkit/utilities.h"
#include "orbit_axes.h"
#include "orbit_shape.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

namespace celkit {

void state_from_elements(const double* el, double* r, double* v, double sqrt_mu) {
  const double a = el[0], e = el[1];
  if (e == 1.0) {
    // No orbit (a finite a with e = 1 would give a fall along a line through the Sun): NaN,
    // as the bulk conversions give for the same row.
    std::fill_n(r, 3, kNaN);
    std::fill_n(v, 3, kNaN);
    return;
  }
  const double ci = std::cos(el[2]), si = std::sin(el[2]);
  const double cw = std::cos(el[3]), sw = std::sin(el[3]);
  const double cn = std::cos(el[4]), sn = std::sin(el[4]);
  // With e = 0.6, b is 0.8 a; e above 1 makes b, and so r and v, not a number.
  const double b = a * std::sqrt(1.0 - e * e);
  const detail::OrbitAxes axes = detail::orbit_axes(a, b, ci, si, cw, sw, cn, sn);
  const double ea = ekepl1(el[5], e);
  detail::elliptic_state(axes, a, e, std::cos(ea), std::sin(ea), sqrt_mu, r, v);
}

void elements_from_state(const double* r, const double* v, double* el, double mu) {
  const detail::OrbitShape sh = detail::orbit_shape(r, v, mu);
  const double e = sh.e;
  const detail::PlaneAngles plane = detail::plane_angles(r, sh);
  const double nu = nula2pi(std::atan2(sh.radial, sh.e_cos_nu));
  // For nu past pi the tangent is negative and so is ea; nula2pi brings the mean anomaly back into
  // the turn.
  const double ea = 2.0 * std::atan(std::tan(nu / 2.0) * std::sqrt((1.0 - e) / (1.0 + e)));
  const double mean = nula2pi(ea - e * std::sin(ea));
  el[0] = sh.a;
  el[1] = e;
  el[2] = plane.incl;
  el[3] = nula2pi(plane.u - nu);
  el[4] = plane.node;
  el[5] = mean;
}

}  // namespace celkit

void pv(const double* el, double* r, double* v) { celkit::state_from_elements(el, r, v, celkit::sqrt_k2_single); }

void eph(const double* el, double* r) {
  const double a = el[0], e = el[1];
  if (e == 1.0) {
    std::fill_n(r, 3, kNaN);  // no orbit, as in state_from_elements
    return;
  }
  const double ea = kepler(el[5], e);
  const double perifocal[3] = {a * (std::cos(ea) - e), a * std::sqrt(1.0 - e * e) * std::sin(ea), 0.0};
  double turned[3];
  // Rotations do not commute: omega, i, then Omega. r holds intermediate results while el is still
  // read, so the two must not overlap.
  rotat3(perifocal, r, el[3]);
  rotat1(r, turned, el[2]);
  rotat3(turned, r, el[4]);
}

void e1(const double* r, const double* v, double* el, const double& m) {
  const double mu = static_cast<float>(celkit::k2_single + m);
  celkit::elements_from_state(r, v, el, mu);
}
