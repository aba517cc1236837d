#ifndef CELKIT_TESTS_OBSERVATIONS_ORBIT_OBSERVATIONS_H
#define CELKIT_TESTS_OBSERVATIONS_ORBIT_OBSERVATIONS_H

// Observations of a body on a known elliptic orbit, seen from an Earth on a simple elliptic
// orbit, for the tests of the orbit determinations: positions from pv, directions and distances
// in the equatorial frame, the Sun relative to the observer, light time applied.

#include <array>
#include <cmath>

#include "celkit/elements.h"

namespace celkit_test {

using Vec = std::array<double, 3>;

constexpr double kGauss = 0.01720209895;  // the mean motion constant of the determinations
constexpr double kLightTime = 0.005706;   // their days per AU
constexpr double kDeg = M_PI / 180.0;
// The obliquity of their ecliptic frame.
constexpr double kCosObliquity = 0.9174793552628311;
constexpr double kSinObliquity = 0.3977833991841537;

// An orbit in the ecliptic frame: a (AU), e, i, omega, Omega (radians) and the mean anomaly m0
// at the date t0.
struct Orbit {
  double a, e, i, omega, node, m0, t0;

  std::array<double, 6> elements_at(double t) const {
    return {a, e, i, omega, node, m0 + kGauss / (a * std::sqrt(a)) * (t - t0)};
  }
  Vec position(double t) const {
    const auto el = elements_at(t);
    Vec r{}, v{};
    pv(el.data(), r.data(), v.data());
    return r;
  }
};

// The Earth: a Keplerian orbit close to the real one at J2000.0.
inline const Orbit kEarth{1.00000011, 0.01671022, 0.0, 102.94719 * kDeg, 0.0, -2.4851 * kDeg, 2451545.0};

inline Vec to_equator(const Vec& v) {
  return {v[0], v[1] * kCosObliquity - v[2] * kSinObliquity, v[1] * kSinObliquity + v[2] * kCosObliquity};
}

struct Observation {
  double t;        // time of observation, Julian date
  double rho;      // distance of the body from the observer, AU
  double ra, dec;  // direction, radians, equatorial
  Vec sun;         // the Sun seen from the observer, AU, equatorial
};

// The body as seen at the moment its light left it, t_body: the observation is made
// 0.005706 rho days later, from where the Earth is then.
inline Observation observe(const Orbit& body, double t_body) {
  const Vec r = body.position(t_body);
  double t = t_body;
  Vec d{};
  double rho = 0.0;
  for (int pass = 0; pass < 6; ++pass) {
    const Vec earth = kEarth.position(t);
    for (int k = 0; k < 3; ++k) d[k] = r[k] - earth[k];
    rho = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    t = t_body + kLightTime * rho;
  }
  const Vec q = to_equator(d);
  const Vec earth = to_equator(kEarth.position(t));
  return {t, rho, std::atan2(q[1], q[0]), std::asin(q[2] / rho), {-earth[0], -earth[1], -earth[2]}};
}

// Difference of two angles, reduced into (-pi, pi].
inline double angle_between(double x, double y) { return std::remainder(x - y, 2.0 * M_PI); }

}  // namespace celkit_test

#endif
