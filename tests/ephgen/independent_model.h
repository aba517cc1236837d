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
// 4 (r . v) v] with r, v relative to the Sun and c = 299792.458 km/s in AU/day.

constexpr int kBodies = 10;
using State = std::array<double, 6 * kBodies>;  // per body: x, y, z, vx, vy, vz (AU, AU/day)

struct Model {
  std::array<double, kBodies> gm;
  double c2;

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
  double v[11];
  findvals("GMS   GM1   GM2   GMB   GM4   GM5   GM6   GM7   GM8   GM9   AU    ", 11, v);
  Model m{};
  for (int b = 0; b < kBodies; ++b) m.gm[static_cast<std::size_t>(b)] = v[b];
  const double c = 299792.458 * 86400.0 / v[10];
  m.c2 = c * c;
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
