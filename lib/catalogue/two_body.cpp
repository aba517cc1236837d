// Keplerian motion about the Sun from perihelion, in the universal anomaly, so that ellipses,
// parabolas and hyperbolas take one path; and the turns between the axes of orbits and states.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "celkit/error.h"
#include "celkit/orbits.h"
#include "celkit/precession.h"
#include "celkit/rotations.h"

namespace celkit {

namespace {

// The functions c0 = cos s, c1 = sin s / s, c2 = (1 - cos s) / s^2, c3 = (s - sin s) / s^3 of
// s = sqrt(psi) (their hyperbolic forms for psi < 0), without the cancellations of those
// formulas near psi = 0.
struct Stumpff {
  double c0, c1, c2, c3;
};

Stumpff stumpff(double psi) {
  if (std::fabs(psi) < 1.0) {
    // c2 = sum (-psi)^k / (2k + 2)!, c3 = sum (-psi)^k / (2k + 3)!; 12 terms leave less than
    // 1 / 27! of |psi| <= 1.
    double c2 = 0.0, c3 = 0.0, t2 = 0.5, t3 = 1.0 / 6.0;
    for (int k = 0; k < 12; ++k) {
      c2 += t2;
      c3 += t3;
      t2 *= -psi / ((2.0 * k + 3.0) * (2.0 * k + 4.0));
      t3 *= -psi / ((2.0 * k + 4.0) * (2.0 * k + 5.0));
    }
    return {1.0 - psi * c2, 1.0 - psi * c3, c2, c3};
  }
  if (psi > 0.0) {
    const double s = std::sqrt(psi), sn = std::sin(s), h = std::sin(0.5 * s);
    return {std::cos(s), sn / s, 2.0 * h * h / psi, (s - sn) / (s * psi)};
  }
  const double s = std::sqrt(-psi), sh = std::sinh(s), h = std::sinh(0.5 * s);
  return {std::cosh(s), sh / s, 2.0 * h * h / -psi, (sh - s) / (s * -psi)};
}

// The state of one orbit t days after perihelion, on the orbit's axes.
void state_after_perihelion(const double* el, double t, double gm, double* out) {
  const double q = el[0], e = el[1];
  const double sqrt_mu = std::sqrt(gm);
  const double alpha = (1.0 - e) / q;  // 1 / a
  double chi_max = HUGE_VAL;
  if (alpha > 0.0) {
    // An ellipse: to within half a period of perihelion, where the anomaly is below pi sqrt(a).
    const double period = 2.0 * std::numbers::pi / (sqrt_mu * alpha * std::sqrt(alpha));
    t -= period * std::nearbyint(t / period);
    chi_max = std::numbers::pi / std::sqrt(alpha);
  }
  // Kepler's equation sqrt(mu) t = q chi + e chi^3 c3(alpha chi^2) is odd and increasing in
  // chi, and convex for chi > 0: Newton's method from an upper bound comes down to the root
  // without overshooting it.
  const double target = sqrt_mu * std::fabs(t);
  double chi = std::min(target / q, chi_max);
  if (e > 0.0 && alpha <= 0.0) chi = std::min(chi, std::cbrt(6.0 * target / e));  // c3 >= 1/6 here
  Stumpff c = stumpff(alpha * chi * chi);
  for (int k = 0; k < 200 && target > 0.0; ++k) {
    const double f = q * chi + e * chi * chi * chi * c.c3 - target;
    const double r = q + e * chi * chi * c.c2;
    const double step = f / r;
    chi -= step;
    c = stumpff(alpha * chi * chi);
    if (!(std::fabs(step) > 2e-16 * std::fabs(chi))) break;
  }
  if (t < 0.0) chi = -chi;
  const double r = q + e * chi * chi * c.c2;
  // Perifocal position and velocity.
  const double x = q - chi * chi * c.c2;
  const double y = chi * c.c1 * std::sqrt(q * (1.0 + e));
  const double vx = -sqrt_mu * chi * c.c1 / r;
  const double vy = sqrt_mu * std::sqrt(q * (1.0 + e)) * c.c0 / r;
  const double ci = std::cos(el[2]), si = std::sin(el[2]);
  const double cw = std::cos(el[3]), sw = std::sin(el[3]);
  const double cn = std::cos(el[4]), sn = std::sin(el[4]);
  const double p[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
  const double qv[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
  for (int k = 0; k < 3; ++k) {
    out[k] = x * p[k] + y * qv[k];
    out[3 + k] = vx * p[k] + vy * qv[k];
  }
}

}  // namespace

std::vector<double> two_body_states(const Orbits& orbits, std::span<const double> dates, double gm) {
  if (dates.size() != orbits.size()) throw std::invalid_argument("two_body_states: one date per orbit");
  if (!(gm > 0.0) || !std::isfinite(gm)) throw Error("two-body states: the Sun's gm must be positive");
  std::vector<double> states(6 * orbits.size());
  for (std::size_t k = 0; k < orbits.size(); ++k) {
    if (!std::isfinite(dates[k])) throw Error("two-body states: the date is not finite");
    const double* el = &orbits.elements[6 * k];
    state_after_perihelion(el, (dates[k] - orbits.epochs[k]) + el[5], gm, &states[6 * k]);
  }
  return states;
}

std::vector<double> two_body_states(const Orbits& orbits, double jd, double gm) {
  const std::vector<double> dates(orbits.size(), jd);
  if (orbits.size() == 0 && !std::isfinite(jd)) throw Error("two-body states: the date is not finite");
  return two_body_states(orbits, dates, gm);
}

namespace {

// The turn about x from equatorial axes to `axes` at a date.
double turn_from_equator(Axes axes, double jd) {
  switch (axes) {
    case Axes::equatorial: return 0.0;
    case Axes::ecliptic: return -eps_earth(0.0);
    case Axes::legacy: return -eps_earth((jd - 2451545.0) / 36525.0);
  }
  return 0.0;
}

}  // namespace

void turn_axes(std::span<double> states, Axes from, Axes to, double jd) {
  if (states.size() % 6 != 0) throw std::invalid_argument("turn_axes: the size is not a multiple of 6");
  if (from == to) return;
  const double into_equator = -turn_from_equator(from, jd), out_of_it = turn_from_equator(to, jd);
  for (std::size_t k = 0; k < states.size(); k += 3) {
    double* v = &states[k];
    if (into_equator != 0.0) rotat1(v, v, into_equator);
    if (out_of_it != 0.0) rotat1(v, v, out_of_it);
  }
}

}  // namespace celkit
