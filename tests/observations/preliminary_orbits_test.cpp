#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "celkit/preliminary_orbits.h"
#include "observations/orbit_observations.h"

namespace {

using celkit_test::angle_between;
using celkit_test::kDeg;
using celkit_test::Observation;
using celkit_test::observe;
using celkit_test::Orbit;
using Elements = std::array<double, 6>;

constexpr double kJ2000 = 2451545.0;

Elements from_two(const Observation& a, const Observation& b, double epoch) {
  const double t[2] = {a.t, b.t}, rho[2] = {a.rho, b.rho}, ra[2] = {a.ra, b.ra}, dec[2] = {a.dec, b.dec};
  const double x[2] = {a.sun[0], b.sun[0]}, y[2] = {a.sun[1], b.sun[1]}, z[2] = {a.sun[2], b.sun[2]};
  Elements el{};
  equinox = epoch;
  e2(t, rho, ra, dec, x, y, z, el.data());
  return el;
}

Elements from_three(const Observation& a, const Observation& b, const Observation& c, double epoch) {
  const double t[3] = {a.t, b.t, c.t}, ra[3] = {a.ra, b.ra, c.ra}, dec[3] = {a.dec, b.dec, c.dec};
  const double x[3] = {a.sun[0], b.sun[0], c.sun[0]}, y[3] = {a.sun[1], b.sun[1], c.sun[1]},
               z[3] = {a.sun[2], b.sun[2], c.sun[2]};
  Elements el{};
  equinox = epoch;
  e3(t, ra, dec, x, y, z, el.data());
  return el;
}

// How far found elements lie from the true ones: relative in a, absolute in e, radians in the
// angles (differences reduced into (-pi, pi]).
struct Tolerance {
  double a, e, plane, angles;
};
void expect_orbit(const Elements& found, const Elements& truth, const Tolerance& tol, const std::string& why) {
  EXPECT_NEAR(found[0] / truth[0], 1.0, tol.a) << why << ": a";
  EXPECT_NEAR(found[1], truth[1], tol.e) << why << ": e";
  EXPECT_NEAR(found[2], truth[2], tol.plane) << why << ": i";
  EXPECT_NEAR(angle_between(found[4], truth[4]), 0.0, tol.plane) << why << ": node";
  EXPECT_NEAR(angle_between(found[3], truth[3]), 0.0, tol.angles) << why << ": perihelion";
  EXPECT_NEAR(angle_between(found[5], truth[5]), 0.0, tol.angles) << why << ": M";
  EXPECT_GE(found[3], 0.0) << why;
  EXPECT_LT(found[3], 6.283185307) << why;
  EXPECT_GE(found[4], 0.0) << why;
  EXPECT_LT(found[4], 6.283185307) << why;
}

// Test orbits, ecliptic, mean anomaly at J2000.0.
const Orbit kMainBelt{2.5, 0.15, 12 * kDeg, 60 * kDeg, 100 * kDeg, 30 * kDeg, kJ2000};
// Near opposition at J2000.0 (near conjunction three directions hardly fix a distance).
const Orbit kNearEarth{1.3, 0.1, 8 * kDeg, 50 * kDeg, 40 * kDeg, 10 * kDeg, kJ2000};
// Retrograde, and past aphelion (true anomaly beyond 180 degrees: a negative signed eccentricity).
const Orbit kRetrograde{2.2, 0.2, 150 * kDeg, 300 * kDeg, 250 * kDeg, 250 * kDeg, kJ2000};
// 10 degrees of mean anomaly before aphelion. A short arc from there passes aphelion with a
// negative signed eccentricity (the true anomaly is taken from the far apse), so no eccentric
// anomaly wraps.
const Orbit kAphelion{2.0, 0.3, 20 * kDeg, 45 * kDeg, 70 * kDeg, 170 * kDeg, kJ2000};

double mean_from_true(double v, double e) {
  const double big_e = 2.0 * std::atan(std::sqrt((1.0 - e) / (1.0 + e)) * std::tan(v / 2.0));
  return big_e - e * std::sin(big_e);
}
// From 80 to 190 degrees of true anomaly: an arc of 110 degrees through aphelion with a
// positive signed eccentricity, where the second eccentric anomaly wraps past pi.
const Orbit kWrap{1.5, 0.3, 15 * kDeg, 30 * kDeg, 270 * kDeg, mean_from_true(80 * kDeg, 0.3), kJ2000};
const double kWrapSpan =
    (mean_from_true(190 * kDeg, 0.3) + 2.0 * M_PI - kWrap.m0) / (celkit_test::kGauss / std::pow(1.5, 1.5));

// Hansen's continued fraction leaves an error growing as the sixth power of the arc: below
// 1e-12 over 5 days of a main-belt orbit, 1e-9 over 20 days, 1e-3 over 100 degrees of arc.
struct TwoObservationCase {
  const Orbit* orbit;
  double span;    // days between the two observations
  double offset;  // epoch of the elements, days after the first observation's light time
  Tolerance tol;
  const char* why;
};
const TwoObservationCase kTwo[] = {
    {&kMainBelt, 5, 0, {1e-12, 1e-12, 1e-13, 1e-11}, "a 5-day arc (1.5 degrees)"},
    {&kMainBelt, 20, 0, {1e-9, 1e-9, 1e-13, 1e-8}, "a 20-day arc"},
    {&kNearEarth, 150, 0, {5e-3, 5e-3, 1e-13, 0.1}, "an arc of 100 degrees, beyond 90"},
    {&kNearEarth, 200, 0, {2e-2, 2e-2, 1e-13, 0.5}, "an arc of 133 degrees"},
    // A node past 180 degrees comes from a negative arctangent lifted by nula2pi's ten-digit
    // turn, 1.8e-10 short of 2 pi.
    {&kRetrograde, 20, 0, {1e-9, 1e-9, 1e-9, 1e-8}, "a retrograde orbit past aphelion"},
    {&kAphelion, 60, 0, {1e-7, 1e-7, 1e-13, 1e-7}, "a short arc through aphelion"},
    {&kAphelion, 60, 45, {1e-7, 1e-7, 1e-13, 1e-7}, "a short arc through aphelion, M carried 45 days on"},
    {&kMainBelt, 20, -300, {1e-9, 1e-9, 1e-13, 1e-8}, "M carried 300 days back"},
    // Missing the whole turn would put M half a turn off at mid-arc.
    {&kWrap, kWrapSpan, kWrapSpan / 2, {5e-3, 1e-2, 1e-9, 0.05}, "a 110-degree arc through aphelion"},
};

// The mean anomaly is carried from the first position's time t1' (light time off) to the epoch
// at the rate (M2 - M1) / (t2 - t1) over the observed times, light time on: the true advance
// n (t2' - t1') spread over t2 - t1.
double carried_mean_anomaly(const Orbit& o, const Observation& first, const Observation& last, double epoch) {
  const double t1 = first.t - celkit_test::kLightTime * first.rho;
  const double t2 = last.t - celkit_test::kLightTime * last.rho;
  const double n = celkit_test::kGauss / (o.a * std::sqrt(o.a));
  return o.elements_at(t1)[5] + n * (t2 - t1) / (last.t - first.t) * (epoch - t1);
}

TEST(OrbitFromTwoObservations, RecoversTheOrbit) {
  for (const auto& c : kTwo) {
    const double t1 = kJ2000;
    const Observation a = observe(*c.orbit, t1), b = observe(*c.orbit, t1 + c.span);
    const Elements found = from_two(a, b, t1 + c.offset);
    auto truth = c.orbit->elements_at(t1 + c.offset);
    truth[5] = carried_mean_anomaly(*c.orbit, a, b, t1 + c.offset);
    expect_orbit(found, truth, c.tol, c.why);
  }
}

TEST(OrbitFromTwoObservations, EpochAtTheFirstLightTime) {
  // With the epoch at the first observation's light-time-corrected time, M is that of the first
  // position, whatever the mean motion.
  const Observation a = observe(kMainBelt, kJ2000), b = observe(kMainBelt, kJ2000 + 10);
  const double t1 = a.t - celkit_test::kLightTime * a.rho;
  EXPECT_NEAR(t1, kJ2000, 1e-9);
  const Elements found = from_two(a, b, t1);
  EXPECT_NEAR(found[5], 30 * kDeg, 1e-10);
}

TEST(OrbitFromTwoObservations, UnconvergedLoopGivesNotANumber) {
  // Seen from the Sun, two positions in opposite directions: the sector-to-triangle quantity
  // is infinite and the continued fraction never settles.
  const double t[2] = {kJ2000, kJ2000 + 100}, rho[2] = {1.5, 1.5};
  const double ra[2] = {0.3, 0.3 + M_PI}, dec[2] = {0.2, -0.2}, zero[2] = {0, 0};
  Elements el{};
  equinox = kJ2000;
  e2(t, rho, ra, dec, zero, zero, zero, el.data());
  for (const double x : el) EXPECT_TRUE(std::isnan(x)) << x;
}

// Gauss's method as the kit runs it: the distance equation keeps its constant term from the
// observed times, without light time, which leaves errors of about 1e-4 in the elements
// whatever the arc, up to 2e-3 rad in omega and M (their sum is better). Over 110 degrees
// Hansen's fraction adds its own error, as in the two-observation case.
constexpr Tolerance kGauss{5e-4, 4e-4, 2e-4, 2.5e-3};
constexpr Tolerance kGaussLongArc{5e-3, 1e-2, 1e-3, 0.05};

struct ThreeObservationCase {
  const Orbit* orbit;
  double span;  // days from the first observation to the third; the second halfway
  double offset;
  Tolerance tol;
  const char* why;
};
const ThreeObservationCase kThree[] = {
    {&kMainBelt, 10, 0, kGauss, "a 10-day arc"},
    {&kMainBelt, 40, 0, kGauss, "a 40-day arc"},
    {&kMainBelt, 160, 0, kGauss, "a 160-day arc (50 degrees)"},
    {&kRetrograde, 10, 0, kGauss, "retrograde over 10 days"},
    {&kRetrograde, 40, 0, kGauss, "retrograde over 40 days"},
    {&kAphelion, 60, 0, kGauss, "a short arc through aphelion"},
    {&kAphelion, 60, 40, kGauss, "a short arc through aphelion, M carried 40 days on"},
    {&kNearEarth, 40, 0, kGauss, "a near-Earth orbit over 27 degrees"},
    {&kWrap, kWrapSpan, kWrapSpan / 2, kGaussLongArc, "a 110-degree arc through aphelion"},
};

TEST(OrbitFromThreeObservations, RecoversTheOrbitToGaussAccuracy) {
  for (const auto& c : kThree) {
    const double t1 = kJ2000;
    const Observation a = observe(*c.orbit, t1), b = observe(*c.orbit, t1 + c.span / 2),
                      last = observe(*c.orbit, t1 + c.span);
    testing::internal::CaptureStdout();
    const Elements found = from_three(a, b, last, t1 + c.offset);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.why << ": no message for a sound orbit";
    auto truth = c.orbit->elements_at(t1 + c.offset);
    truth[5] = carried_mean_anomaly(*c.orbit, a, last, t1 + c.offset);
    expect_orbit(found, truth, c.tol, c.why);
  }
}

std::string run_three(const Observation (&o)[3], Elements& el) {
  testing::internal::CaptureStdout();
  el = from_three(o[0], o[1], o[2], kJ2000);
  return testing::internal::GetCapturedStdout();
}

TEST(OrbitFromThreeObservations, Messages) {
  const std::string coplanar = " The orbit must be determined by four observations.\n";
  const std::string negative = " Observations does not correspond with circular orbit.\n";
  const std::string hyperbolic = " Impossible to derivate eliptical elements.\n";
  Elements el{};

  // A body in the ecliptic seen from the Earth in the ecliptic: the three directions share
  // one plane.
  const Orbit flat{2.5, 0.15, 0.0, 60 * kDeg, 100 * kDeg, 30 * kDeg, kJ2000};
  const Observation in_plane[3] = {observe(flat, kJ2000), observe(flat, kJ2000 + 10), observe(flat, kJ2000 + 20)};
  EXPECT_EQ(run_three(in_plane, el).substr(0, coplanar.size()), coplanar);

  // The middle direction reversed: the distance equation finds the body behind the observer.
  Observation reversed[3] = {observe(kMainBelt, kJ2000), observe(kMainBelt, kJ2000 + 10),
                             observe(kMainBelt, kJ2000 + 20)};
  reversed[1].ra += M_PI;
  reversed[1].dec = -reversed[1].dec;
  const std::string out = run_three(reversed, el);
  EXPECT_EQ(out.substr(0, negative.size()), negative);
  EXPECT_EQ(out.find(coplanar), std::string::npos);

  // Twenty days of motion claimed to take four: too fast for an ellipse.
  Observation rushed[3] = {observe(kMainBelt, kJ2000), observe(kMainBelt, kJ2000 + 10),
                           observe(kMainBelt, kJ2000 + 20)};
  rushed[1].t = rushed[0].t + 2;
  rushed[2].t = rushed[0].t + 4;
  EXPECT_EQ(run_three(rushed, el), hyperbolic);
  EXPECT_LT(el[0], 0.0);
  EXPECT_GT(el[1], 1.0);
  EXPECT_TRUE(std::isnan(el[5]));
}

TEST(OrbitFromThreeObservations, UnconvergedLoopGivesNotANumber) {
  // Three identical directions: D = 0 and the distance equation is 0/0.
  const double t[3] = {kJ2000, kJ2000 + 5, kJ2000 + 10}, ra[3] = {1, 1, 1}, dec[3] = {0.2, 0.2, 0.2};
  const double x[3] = {-0.2, -0.3, -0.4}, y[3] = {0.9, 0.85, 0.8}, z[3] = {0.3, 0.3, 0.3};
  Elements el{};
  testing::internal::CaptureStdout();
  e3(t, ra, dec, x, y, z, el.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " The orbit must be determined by four observations.\n");
  for (const double v : el) EXPECT_TRUE(std::isnan(v)) << v;
}

}  // namespace
