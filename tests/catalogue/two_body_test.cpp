/*
 * Checks the propagation of orbits about the Sun against results reached by other routes. The
 * propagation tests fill an Orbits with elements at an epoch, ask two_body_states for positions
 * and velocities at a date, and compare these with conserved quantities, with elements whose mean
 * anomaly was moved on by hand, or with closed formulas. States are flat runs of six doubles,
 * position then velocity, which the two helpers below rely on. The last tests cover the turning of
 * axes and the elements that must be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "celkit/bulk_conversions.h"
#include "celkit/elements.h"
#include "celkit/error.h"
#include "celkit/orbits.h"

namespace {

using celkit::k2;

double norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Takes a as the reference and divides by the length of its whole position or velocity vector, not
// by the single component, so a component that is 0, such as z of an orbit in the plane, causes no
// division by zero.
double largest_relative_difference(const double* a, const double* b) {
  const double scale_r = norm(a), scale_v = norm(a + 3);
  double worst = 0.0;
  for (int k = 0; k < 6; ++k) worst = std::max(worst, std::fabs(a[k] - b[k]) / (k < 3 ? scale_r : scale_v));
  return worst;
}

// Orbits of every kind, and times from their epochs, against vis-viva and the angular momentum
// sqrt(mu q (1 + e)).
struct ConicCase {
  double q, e;
  const char* why;
};
// The eccentricities close in on 1 from both sides, where q / (1 - e) grows without bound: 0.9 /
// 1e-7 is already 9 million.
constexpr ConicCase kConics[] = {
    {1.0, 0.0, "circle"},        {2.55, 0.0776, "main belt"},
    {0.3, 0.99, "long ellipse"}, {0.9, 0.9999999, "nearly parabolic ellipse"},
    {0.9, 1.0, "parabola"},      {0.9, 1.0000001, "nearly parabolic hyperbola"},
    {1.2, 1.5, "hyperbola"},     {0.05, 8.0, "fast hyperbola"},
};
constexpr double kTimes[] = {-36525.0, -400.0, -1.0, 0.0, 1e-6, 3.7, 365.25, 20000.0};

TEST(TwoBody, KeepsEnergyAndAngularMomentumOfEveryConic) {
  for (const auto& c : kConics) {
    celkit::Orbits orbits;
    // Orbits are added in the order of kTimes, so index k below names both a state and its time.
    for (const double t : kTimes) {
      const std::array<double, 5> el{c.q, c.e, 0.4, 1.1, 2.3};
      orbits.add_perihelion("x", 2451545.0, el, 2451545.0 - t);  // t days after perihelion at the epoch
    }
    const auto states = celkit::two_body_states(orbits, 2451545.0);
    for (std::size_t k = 0; k < orbits.size(); ++k) {
      const double* s = &states[6 * k];
      const double r = norm(s), v = norm(s + 3);
      // The energy is -mu / (2 a) with a = q / (1 - e), written so that it also holds at e = 1,
      // where it is 0. For q = 1.2 and e = 1.5 it is positive, k2 * 0.5 / 2.4.
      const double energy = v * v / 2 - k2 / r, want_energy = -k2 * (1 - c.e) / (2 * c.q);
      // Tolerances from the rounding of the terms: v^2 / 2 and k2 / r, and |r| |v| for r x v.
      EXPECT_NEAR(energy, want_energy, 4e-15 * (v * v / 2 + k2 / r)) << c.why << " t=" << kTimes[k];
      const double h[3] = {s[1] * s[5] - s[2] * s[4], s[2] * s[3] - s[0] * s[5], s[0] * s[4] - s[1] * s[3]};
      EXPECT_NEAR(norm(h), std::sqrt(k2 * c.q * (1 + c.e)), 4e-15 * r * v) << c.why << " t=" << kTimes[k];
      EXPECT_GE(r, c.q * (1 - 1e-15)) << c.why;
    }
  }
}

TEST(TwoBody, EllipsesAgreeWithTheElementConversion) {
  // a, e, i, omega, Omega, M at the epoch; then M + n t at the date through state_from_elements.
  const std::array<std::array<double, 6>, 3> sets{{{2.7676569, 0.0775571, 0.1848, 1.2868, 1.4012, 2.8394},
                                                   {17.8, 0.967, 2.83, 1.95, 1.04, -0.3},
                                                   {1.0, 0.0, 0.0, 0.0, 0.0, 1.0}}};
  for (const auto& el : sets) {
    celkit::Orbits orbits;
    orbits.add_mean_anomaly("x", 2459000.5, el);
    for (const double days : {-3000.0, 0.0, 123.4, 10000.0}) {
      // Near 2459000 doubles lie about 4.7e-10 day apart, so adding 123.4 rounds. Both sides must
      // use the rounded time: at 0.0172 radians a day, an error of 2.3e-10 day is 4e-12 radians,
      // more than the tolerance.
      const double t = (2459000.5 + days) - 2459000.5;  // the time the date holds
      const auto got = celkit::two_body_states(orbits, 2459000.5 + t);
      auto moved = el;
      // The anomaly is not reduced to one turn, so the conversion also meets values of many
      // revolutions.
      moved[5] += std::sqrt(k2 / (el[0] * el[0] * el[0])) * t;
      std::array<double, 6> want;
      celkit::state_from_elements(moved.data(), want.data(), want.data() + 3, std::sqrt(k2));
      EXPECT_LT(largest_relative_difference(want.data(), got.data()), 5e-13) << "a=" << el[0] << " t=" << t;
    }
  }
}

TEST(TwoBody, CirclesTurnAtTheMeanMotion) {
  celkit::Orbits orbits;
  orbits.add_mean_anomaly("x", 2459000.5, std::array<double, 6>{1.0, 0.0, 0.0, 0.0, 0.0, 1.0});
  for (const double days : {-3000.0, 0.0, 123.4, 10000.0}) {
    const double t = (2459000.5 + days) - 2459000.5;  // the time the date holds
    const auto s = celkit::two_body_states(orbits, 2459000.5 + t);
    // With a = 1 the mean motion and the speed are both sqrt(k2), and with all orientation angles
    // 0 the body stands at angle M from the x axis.
    const double angle = 1.0 + std::sqrt(k2) * t, speed = std::sqrt(k2);
    const std::array<double, 6> want{std::cos(angle),          std::sin(angle),         0.0,
                                     -speed * std::sin(angle), speed * std::cos(angle), 0.0};
    // The angle itself (up to 173 radians) is rounded to 3e-14.
    EXPECT_LT(largest_relative_difference(want.data(), s.data()), 1e-13) << "t=" << t;
  }
}

TEST(TwoBody, HyperbolasAgreeWithTheBulkConversion) {
  const std::array<double, 6> el{-1.7, 2.4, 0.5, 0.2, 4.0, -0.9};
  celkit::Orbits orbits;
  orbits.add_mean_anomaly("x", 2459000.5, el);
  for (const double days : {-300.0, 0.0, 50.1, 2000.0}) {
    const double t = (2459000.5 + days) - 2459000.5;
    const auto got = celkit::two_body_states(orbits, 2459000.5 + t);
    auto moved = el;
    // The semi-major axis of a hyperbola is negative here, so its cube is negated before the root:
    // -(-1.7)^3 = 4.913.
    moved[5] += std::sqrt(k2 / -(el[0] * el[0] * el[0])) * t;
    std::array<double, 6> want;
    celkit::states_from_elements(moved, want);
    EXPECT_LT(largest_relative_difference(want.data(), got.data()), 1e-13) << "t=" << t;
  }
}

TEST(TwoBody, ParabolasFollowBarkersEquation) {
  // tan(nu / 2) = D with D + D^3 / 3 = sqrt(mu / (2 q^3)) t, solved in closed form.
  const double q = 0.7;
  for (const double t : {-500.0, -2.0, 0.5, 40.0, 9000.0}) {
    celkit::Orbits orbits;
    const std::array<double, 5> el{q, 1.0, 0.0, 0.0, 0.0};
    orbits.add_perihelion("x", 2451545.0, el, 2451545.0 - t);
    const auto s = celkit::two_body_states(orbits, 2451545.0);
    const double b = 1.5 * std::sqrt(k2 / (2 * q * q * q)) * t;
    const double w = std::cbrt(b + std::sqrt(b * b + 1));
    // With w^3 = b + sqrt(b^2 + 1), d^3 + 3 d = w^3 - 1 / w^3 = 2 b, which is Barker's equation
    // times 3. The distance is q (1 + d^2), hence the scale of the tolerances.
    const double d = w - 1 / w;
    EXPECT_NEAR(s[0], q * (1 - d * d), 1e-13 * q * (1 + d * d)) << "t=" << t;
    EXPECT_NEAR(s[1], 2 * q * d, 1e-13 * q * (1 + d * d)) << "t=" << t;
    EXPECT_EQ(s[2], 0.0);
  }
}

TEST(TwoBody, TurnsBetweenAxes) {
  std::vector<double> s{0.3, -1.2, 0.7, 0.01, 0.002, -0.004};
  const auto original = s;
  celkit::turn_axes(s, celkit::Axes::ecliptic, celkit::Axes::equatorial, 2459000.5);
  const double eps = 84381.448 / 3600 * std::numbers::pi / 180;  // the obliquity at J2000
  EXPECT_NEAR(s[1], original[1] * std::cos(eps) - original[2] * std::sin(eps), 1e-12);
  EXPECT_NEAR(s[2], original[1] * std::sin(eps) + original[2] * std::cos(eps), 1e-12);
  // The way back goes through the legacy axes at J2000, so the round trip closes only if these
  // coincide there with the ecliptic ones.
  celkit::turn_axes(s, celkit::Axes::equatorial, celkit::Axes::legacy, 2451545.0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[static_cast<std::size_t>(k)], original[static_cast<std::size_t>(k)], 1e-15);
}

TEST(TwoBody, RefusesOrbitsThatAreNone) {
  celkit::Orbits o;
  // A parabola has no finite semi-major axis, so e = 1 is refused here though add_perihelion takes
  // it; the next line pairs e > 1 with a positive axis.
  EXPECT_THROW(o.add_mean_anomaly("x", 0, std::array<double, 6>{2, 1.0, 0, 0, 0, 0}), celkit::Error);
  EXPECT_THROW(o.add_mean_anomaly("x", 0, std::array<double, 6>{2, 1.5, 0, 0, 0, 0}), celkit::Error);
  EXPECT_THROW(o.add_perihelion("x", 0, std::array<double, 5>{0, 1.0, 0, 0, 0}, 0), celkit::Error);
  EXPECT_THROW(o.add_perihelion("x", 0, std::array<double, 5>{1, NAN, 0, 0, 0}, 0), celkit::Error);
  // A refused orbit must leave nothing behind in the collection.
  EXPECT_EQ(o.size(), 0u);
}

}  // namespace
