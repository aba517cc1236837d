#ifndef CELKIT_TESTS_EPHGEN_INDEPENDENT_MODEL_H
#define CELKIT_TESTS_EPHGEN_INDEPENDENT_MODEL_H

// ephgen's dynamical model written anew from its description, for checking ephgen's integrated
// files with another integrator: the header's GMs, the file's states.

#include <array>
#include <boost/numeric/odeint.hpp>
#include <cmath>
#include <cstdint>

#include "celkit/ephemeris.h"

namespace ephgen_test {

// The model, as the README states it: the Sun, Mercury, Venus, the Earth-Moon barycentre,
// Mars to Neptune and Pluto as point masses with the header's GMS, GM1, GM2, GMB, GM4 to GM9;
// Newton's law, and on each planet the Sun's term GMs / (c^2 r^3) [(4 GMs / r - v^2) r +
// 4 (r . v) v] with r, v relative to the Sun and c = 299792.458 km/s in AU/day. The Sun pulls
// the Earth and the Moon apart from their barycentre: the pair's quadrupole, its potential
// averaged over the Moon's orbit (mean distance 384400 km, eccentricity 0.0549, inclined 5.145
// degrees to the ecliptic of J2000 with its node turning; mass ratio the header's EMRAT), on the
// barycentre and in reaction on the Sun.

constexpr int kBodies = 10;
using State = std::array<double, 6 * kBodies>;  // per body: x, y, z, vx, vy, vz (AU, AU/day)

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The mean of rho rho^T (AU^2) over the Moon's geocentric vector rho on its mean circle of
// radius a sqrt(1 + 3 e^2 / 2) (its mean square distance), on a grid of its places along the
// orbit and of the orbit's node, on ICRF axes (the ecliptic of J2000 turned by 84381.448").
inline Matrix3 moon_quadrupole(double km_per_au) {
  constexpr double pi = 3.14159265358979323846;
  const double eps = 84381.448 / 3600.0 * pi / 180.0, inc = 5.145 * pi / 180.0;
  const double rho = 384400.0 / km_per_au * std::sqrt(1.0 + 1.5 * 0.0549 * 0.0549);
  constexpr int n = 36;
  Matrix3 q{};
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      const double node = 2.0 * pi * a / n, u = 2.0 * pi * b / n;
      const double x = std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(inc);
      const double y = std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(inc);
      const double z = std::sin(u) * std::sin(inc);
      const double v[3] = {rho * x, rho * (y * std::cos(eps) - z * std::sin(eps)),
                           rho * (y * std::sin(eps) + z * std::cos(eps))};
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) q[r][c] += v[r] * v[c] / (n * n);
    }
  return q;
}

struct Model {
  std::array<double, kBodies> gm;
  double c2;
  double moon_share;  // the Moon's share of the Earth-Moon mass, 1 / (1 + EMRAT)
  Matrix3 q;          // moon_quadrupole

  // The quadrupole's potential per unit mass of the pair at r (AU) from the Sun: the mean over
  // the Moon's orbit of the second-order terms of the Sun's potential at the Earth and the Moon.
  double quadrupole_potential(const double* r) const {
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) sum += q[i][j] * (3.0 * r[i] * r[j] - (i == j ? r2 : 0.0));
    return -0.5 * gm[0] * moon_share * (1.0 - moon_share) * sum / (r2 * r2 * std::sqrt(r2));
  }

  void operator()(const State& s, State& d, double /*t*/) const {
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
      if (i == 0 || i == 3) {
        // The force as the potential's gradient, by central differences.
        double r[3];
        for (int c = 0; c < 3; ++c) r[c] = s[18 + c] - s[c];
        const double h = 1e-5 * std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        for (int c = 0; c < 3; ++c) {
          double plus[3] = {r[0], r[1], r[2]}, minus[3] = {r[0], r[1], r[2]};
          plus[c] += h;
          minus[c] -= h;
          const double f = -(quadrupole_potential(plus) - quadrupole_potential(minus)) / (2.0 * h);
          a[c] += i == 3 ? f : -gm[3] / gm[0] * f;
        }
      }
      for (int c = 0; c < 3; ++c) {
        d[6 * i + c] = s[6 * i + 3 + c];
        d[6 * i + 3 + c] = a[c];
      }
    }
  }
};

// The reader's codes of the model's bodies, in the model's order.
constexpr std::array<std::int32_t, kBodies> kCodes = {11, 1, 2, 13, 4, 5, 6, 7, 8, 9};
constexpr const char* kNames[kBodies] = {"Sun",     "Mercury", "Venus",  "Earth-Moon bary.", "Mars",
                                         "Jupiter", "Saturn",  "Uranus", "Neptune",          "Pluto"};

inline Model model_from_header() {
  double v[12];
  findvals("GMS   GM1   GM2   GMB   GM4   GM5   GM6   GM7   GM8   GM9   AU    EMRAT ", 12, v);
  Model m{};
  for (int b = 0; b < kBodies; ++b) m.gm[static_cast<std::size_t>(b)] = v[b];
  const double c = 299792.458 * 86400.0 / v[10];
  m.c2 = c * c;
  m.moon_share = 1.0 / (1.0 + v[11]);
  m.q = moon_quadrupole(v[10]);
  return m;
}

// The file's barycentric states at jd (units as stcomx.kmflag says).
inline State file_state(double jd) {
  State s{};
  for (int b = 0; b < kBodies; ++b) {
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

}  // namespace ephgen_test

#endif
