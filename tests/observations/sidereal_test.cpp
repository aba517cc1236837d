#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/sidereal.h"
#include "celkit/utilities.h"

namespace {

constexpr double kRate = 1.0027378797531128;  // sidereal hours per solar hour, single precision
constexpr double kRadiusAu = 4.2663603814549394e-05;
constexpr double kE2 = 0.00669342162244941;

struct Sidereal {
  double gmst0, gmst, lmst;
};
Sidereal sidereal(double date, double longitude) {
  Sidereal s{};
  lst(date, longitude, s.gmst0, s.gmst, s.lmst);
  return s;
}

// Greenwich mean sidereal time at J2000.0 (2000 Jan 1 12h UT) by the 1982 IAU expression is
// 18h 41m 50.54841s = 18.697374558 h; at 0h UT that day 6h 39m 52.27s. The single-precision
// constants bound the agreement: the constant term is held to about 2.4e-7 h, and the rate
// 1.0027379 (1.0027378797531128) lies 3e-8 below 1.00273790935, 3.6e-7 h over 12 hours.
constexpr double kSinglePrecisionHours = 6e-7;

TEST(SiderealTime, KnownDates) {
  const Sidereal midnight = sidereal(2451544.5, 0.0);
  EXPECT_EQ(midnight.gmst, midnight.gmst0) << "a date at 0h is its own 0h";
  EXPECT_NEAR(midnight.gmst0, 6.0 + 39.0 / 60.0 + 52.27 / 3600.0, 1e-5);

  const Sidereal j2000 = sidereal(2451545.0, 0.0);
  EXPECT_EQ(j2000.gmst0, midnight.gmst0) << "noon belongs to the 0h before it";
  EXPECT_NEAR(j2000.gmst - j2000.gmst0, 12.0 * kRate, 1e-14);
  EXPECT_NEAR(j2000.gmst, 18.697374558, kSinglePrecisionHours);
  EXPECT_EQ(j2000.lmst, j2000.gmst) << "longitude 0";

  // Just before the next 0h: not reduced into 24 hours.
  const Sidereal late = sidereal(2451545.5 - 1e-7, 0.0);
  EXPECT_EQ(late.gmst0, midnight.gmst0);
  EXPECT_NEAR(late.gmst, midnight.gmst0 + 24.0 * kRate, 1e-5);
  EXPECT_GT(late.gmst, 24.0);
  // One day on: 0h sidereal time advances 3m 56.56s, the day's excess of sidereal time.
  const Sidereal next = sidereal(2451545.5, 0.0);
  EXPECT_NEAR(next.gmst0 - midnight.gmst0, 236.5554 / 3600.0, 1e-6);
}

TEST(SiderealTime, LongitudeAndRange) {
  const Sidereal east = sidereal(2451545.25, 15.0);
  const Sidereal west = sidereal(2451545.25, -97.5);
  EXPECT_NEAR(east.lmst - east.gmst, 1.0, 1e-14) << "15 degrees east is one hour";
  EXPECT_NEAR(west.lmst - west.gmst, -6.5, 1e-14);
  // Dates a century and more away and before J2000.0: the polynomial runs far out of [0, 24)
  // and the 0h value is folded back, also from below zero.
  for (const double date : {2415020.5, 2305447.5, 2451544.5, 2488069.5, 2560000.5, 1721057.5}) {
    const Sidereal s = sidereal(date, 0.0);
    EXPECT_GE(s.gmst0, 0.0) << date;
    EXPECT_LT(s.gmst0, 24.0) << date;
  }
}

struct Observer {
  double longitude, latitude, height;
};
std::array<double, 3> correction(const Observer& o, double date) {
  observer[0] = o.longitude;
  observer[1] = o.latitude;
  observer[2] = o.height;
  std::array<double, 3> c{};
  parcor(date, c.data());
  return c;
}

TEST(Parallax, Equator) {
  const double date = 2451544.5;
  const double theta = nula2pi(sidereal(date, 0.0).lmst / 12.0 * 3.1415926535);
  for (const double height : {0.0, 1000.0, -50.0}) {
    const auto c = correction({0.0, 0.0, height}, date);
    EXPECT_EQ(c[2], 0.0) << "no z component on the equator";
    EXPECT_NEAR(std::hypot(c[0], c[1]), (1.0 + height / 6378140.0) * kRadiusAu, 1e-20) << height;
    // The observer lies at the local sidereal time: the correction points the other way.
    EXPECT_NEAR(std::atan2(-c[1], -c[0]), theta, 1e-12) << height;
  }
  // 90 degrees east turns the observer by six sidereal hours.
  const auto east = correction({M_PI / 2.0, 0.0, 0.0}, date);
  EXPECT_NEAR(std::atan2(-east[1], -east[0]), theta + M_PI / 2.0 - 2.0 * M_PI, 1e-8);
}

TEST(Parallax, MidLatitude) {
  const double phi = M_PI / 4.0;
  const auto c = correction({0.0, phi, 0.0}, 2451544.5);
  const double rho = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / kRadiusAu;
  const double geocentric = std::asin(-c[2] / (rho * kRadiusAu));
  // On the ellipsoid (equatorial radius 1, polar sqrt(1 - e^2)): tan phi' = (1 - e^2) tan phi,
  // and the point is (cos phi, (1 - e^2) sin phi) / sqrt(1 - e^2 sin^2 phi).
  const double w = std::sqrt(1.0 - kE2 * 0.5);
  EXPECT_NEAR(geocentric, std::atan((1.0 - kE2) * std::tan(phi)), 1e-13);
  EXPECT_NEAR(rho, std::hypot(std::cos(phi), (1.0 - kE2) * std::sin(phi)) / w, 1e-13);
  EXPECT_NEAR((phi - geocentric) * 180.0 / M_PI, 0.1924, 1e-4) << "about 0.19 degrees";
  EXPECT_LT(rho, 1.0);
  EXPECT_GT(rho, 0.998);

  // A height h metres lifts the point along the ellipsoid's normal by h / 6378140 radii.
  const auto up = correction({0.0, phi, 6378.14}, 2451544.5);
  const double lift = (c[2] - up[2]) / kRadiusAu;
  const double horizontal = (std::hypot(up[0], up[1]) - std::hypot(c[0], c[1])) / kRadiusAu;
  EXPECT_NEAR(horizontal, 1e-3 * std::cos(phi), 1e-12);
  EXPECT_NEAR(lift, 1e-3 * std::sin(phi), 1e-12);
}

}  // namespace
