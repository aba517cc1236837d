#ifndef CELKIT_TESTS_EPHGEN_INDEPENDENT_MODEL_H
#define CELKIT_TESTS_EPHGEN_INDEPENDENT_MODEL_H

// ephgen's dynamical model written anew from its description, for checking ephgen's integrated
// files with another integrator: the header's GMs, the file's states, the asteroids' states at
// J2000 from the header.

#include <array>
#include <boost/numeric/odeint.hpp>
#include <cmath>
#include <cstdint>

#include "celkit/ephemeris.h"

namespace ephgen_test {

// The model, as the README states it: the Sun, Mercury, Venus, the Earth-Moon barycentre,
// Mars to Neptune, Pluto, Ceres, Pallas and Vesta as point masses with the header's GMS, GM1,
// GM2, GMB, GM4 to GM9, GMCER, GMPAL, GMVES; Newton's law, and on each body but the Sun the
// Sun's term GMs / (c^2 r^3) [(4 GMs / r - v^2) r + 4 (r . v) v] with r, v relative to the Sun
// and c = 299792.458 km/s in AU/day; and the Sun's pull on the Earth-Moon pair's ring, -3 GMs C /
// (4 r^4) [(1 - 5 z^2) r/r + 2 z k] on the barycentre (r from the Sun, k the pole of the ecliptic
// of J2000, z = r/r . k, C = q <rho^2> P2 with q = mu / (1 + mu)^2 from EMRAT, <rho^2> =
// 385000.56^2 + 20905.355^2 / 2 km^2, P2 = (3 cos^2 5.145 deg - 1) / 2), and GMB / GMs times
// its opposite on the Sun. The file holds the first ten bodies; the asteroids start at J2000
// from the header's CERX to VESVZ, heliocentric.

constexpr int kFileBodies = 10;
constexpr int kBodies = 13;
using State = std::array<double, 6 * kBodies>;  // per body: x, y, z, vx, vy, vz (AU, AU/day)

struct Model {
  std::array<double, kBodies> gm;
  double c2;
  double ring;  // C, AU^2

  void operator()(const State& s, State& d, double /*t*/) const {
    constexpr double kEps = 84381.448 / 3600.0 * 3.14159265358979323846 / 180.0;
    const double pole[3] = {0.0, -std::sin(kEps), std::cos(kEps)};
    double ring_force[3];  // on the Earth-Moon barycentre, per unit of its mass
    {
      double r[3], r2 = 0.0, z = 0.0;
      for (int c = 0; c < 3; ++c) {
        r[c] = s[6 * 3 + c] - s[c];
        r2 += r[c] * r[c];
      }
      const double rr = std::sqrt(r2);
      for (int c = 0; c < 3; ++c) z += r[c] / rr * pole[c];
      for (int c = 0; c < 3; ++c)
        ring_force[c] = -3.0 * gm[0] * ring / (4.0 * r2 * r2) * ((1.0 - 5.0 * z * z) * r[c] / rr + 2.0 * z * pole[c]);
    }
    for (int i = 0; i < kBodies; ++i) {
      double a[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j < kBodies; ++j) {
        if (j == i) continue;
        double r[3], r2 = 0.0;
        for (int c = 0; c < 3; ++c) {
          r[c] = s[6 * j + c] - s[6 * i + c];
          r2 += r[c] * r[c];
        }
        const double k = gm[j] / (r2 * std::sqrt(r2));
        for (int c = 0; c < 3; ++c) a[c] += k * r[c];
      }
      if (i > 0) {
        double r[3], v[3];
        for (int c = 0; c < 3; ++c) {
          r[c] = s[6 * i + c] - s[c];
          v[c] = s[6 * i + 3 + c] - s[3 + c];
        }
        const double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
        const double k = gm[0] / (c2 * rr * rr * rr);
        for (int c = 0; c < 3; ++c) a[c] += k * ((4.0 * gm[0] / rr - v2) * r[c] + 4.0 * rv * v[c]);
      }
      if (i == 3)
        for (int c = 0; c < 3; ++c) a[c] += ring_force[c];
      if (i == 0)
        for (int c = 0; c < 3; ++c) a[c] -= gm[3] / gm[0] * ring_force[c];
      for (int c = 0; c < 3; ++c) {
        d[6 * i + c] = s[6 * i + 3 + c];
        d[6 * i + 3 + c] = a[c];
      }
    }
  }
};

// The reader's codes of the file's bodies, in the model's order.
constexpr std::array<std::int32_t, kFileBodies> kCodes = {11, 1, 2, 13, 4, 5, 6, 7, 8, 9};
constexpr const char* kNames[kBodies] = {"Sun",     "Mercury", "Venus",  "Earth-Moon bary.", "Mars",
                                         "Jupiter", "Saturn",  "Uranus", "Neptune",          "Pluto",
                                         "Ceres",   "Pallas",  "Vesta"};

inline Model model_from_header() {
  double v[15];
  findvals("GMS   GM1   GM2   GMB   GM4   GM5   GM6   GM7   GM8   GM9   GMCER GMPAL GMVES AU    EMRAT ", 15, v);
  Model m{};
  for (int b = 0; b < kBodies; ++b) m.gm[static_cast<std::size_t>(b)] = v[b];
  const double au = v[13], mu = 1.0 / v[14];
  const double c = 299792.458 * 86400.0 / au;
  m.c2 = c * c;
  const double rho2 = (385000.56 * 385000.56 + 20905.355 * 20905.355 / 2.0) / (au * au);
  const double ci = std::cos(5.145 * 3.14159265358979323846 / 180.0);
  m.ring = mu / ((1.0 + mu) * (1.0 + mu)) * rho2 * (3.0 * ci * ci - 1.0) / 2.0;
  return m;
}

// The file's barycentric states at jd (units as stcomx.kmflag says); the asteroids' left zero.
inline State file_state(double jd) {
  State s{};
  for (int b = 0; b < kFileBodies; ++b) {
    double r[6];
    pleph(jd, kCodes[static_cast<std::size_t>(b)], 12, r);
    for (int c = 0; c < 6; ++c) s[static_cast<std::size_t>(6 * b + c)] = r[c];
  }
  return s;
}

// Integrates `start` (the model's state at jd0, AU and AU/day) by Runge-Kutta-Fehlberg 7(8)
// (ephgen integrates by extrapolation) to the dates jd0 + k step and jd0 - k step, k = 1, 2, ...
// up to `reach` days, and calls each(date, state) at each.
template <typename F>
void integrate_both_ways(const Model& model, const State& start, double jd0, double reach, double step, F&& each) {
  namespace odeint = boost::numeric::odeint;
  for (const double direction : {1.0, -1.0}) {
    State x = start;
    double t = jd0;
    auto stepper = odeint::make_controlled<odeint::runge_kutta_fehlberg78<State>>(1e-17, 1e-14);
    for (double k = step; k <= reach; k += step) {
      const double to = jd0 + direction * k;
      odeint::integrate_adaptive(stepper, model, x, t, to, direction * 1.0);
      t = to;
      each(to, x);
    }
  }
}

// The model's whole state at jd (AU, AU/day; stcomx.kmflag 0): the file's bodies from the file,
// the asteroids integrated (as above) from J2000, where they start from the header's
// heliocentric states and the file's Sun, the others from the file. The file must cover both
// dates.
inline State with_asteroids(const Model& model, const State& file_at_jd, double jd) {
  namespace odeint = boost::numeric::odeint;
  constexpr double kJ2000 = 2451545.0;
  State x = file_state(kJ2000);
  double helio[18];
  findvals(
      "CERX  CERY  CERZ  CERVX CERVY CERVZ PALX  PALY  PALZ  PALVX PALVY PALVZ "
      "VESX  VESY  VESZ  VESVX VESVY VESVZ ",
      18, helio);
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t c = 0; c < 6; ++c) x[6 * (kFileBodies + k) + c] = helio[6 * k + c] + x[c];
  if (jd != kJ2000) {
    auto stepper = odeint::make_controlled<odeint::runge_kutta_fehlberg78<State>>(1e-17, 1e-14);
    odeint::integrate_adaptive(stepper, model, x, kJ2000, jd, jd > kJ2000 ? 1.0 : -1.0);
  }
  State out = file_at_jd;
  for (std::size_t i = 6 * kFileBodies; i < out.size(); ++i) out[i] = x[i];
  return out;
}

}  // namespace ephgen_test

#endif
