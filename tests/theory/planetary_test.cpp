#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/planetary.h"

namespace {

using Elements = std::array<double, 6>;

// Each mean longitude against published facts, not against its own coefficients: its value at
// J2000.0 against the mean longitudes of the planets' mean elements (Simon et al. 1994, as
// tabulated in Meeus's Astronomical Algorithms), and its rate against the planet's sidereal
// period, one revolution per period. The routines' constants carry four decimals of a radian,
// so the longitude may be 5e-5 rad (0.0029 degrees) off; the rate's fourth decimal is 1.3e-5
// of Neptune's. The published sidereal periods of Uranus and Neptune scatter by a few parts in
// 1e4 with the span they are averaged over, and theirs are held to that.
struct MeanLongitudeCase {
  double (*lm)(const double&);
  double longitude_deg;   // mean longitude at J2000.0, degrees
  double period_days;     // sidereal period, days
  double rate_tolerance;  // relative
  const char* planet;
};
constexpr MeanLongitudeCase kMeanLongitudes[] = {
    {lm1, 252.250906, 87.9691, 1.5e-5, "Mercury"},  {lm2, 181.979801, 224.701, 1.5e-5, "Venus"},
    {lm3, 100.466449, 365.256363, 1.5e-5, "Earth"}, {lm4, 355.433275, 686.980, 1.5e-5, "Mars"},
    {lm5, 34.351484, 4332.59, 1.5e-5, "Jupiter"},   {lm6, 50.077471, 10759.22, 1.5e-5, "Saturn"},
    {lm7, 314.055005, 30688.5, 3e-4, "Uranus"},     {lm8, 304.348665, 60182.0, 3e-4, "Neptune"},
};

TEST(MeanLongitudes, PublishedLongitudesAndSiderealPeriods) {
  for (const auto& c : kMeanLongitudes) {
    EXPECT_NEAR(c.lm(0.0) * 180.0 / M_PI, c.longitude_deg, 0.003) << c.planet << ": at J2000.0";
    const double rate = (c.lm(1.0) - c.lm(-1.0)) / 2.0;  // radians per Julian century
    const double from_period = 2.0 * M_PI * 36525.0 / c.period_days;
    EXPECT_NEAR(rate / from_period, 1.0, c.rate_tolerance) << c.planet << ": one revolution per sidereal period";
  }
}

TEST(MeanLongitudes, LinearAndNotWrapped) {
  for (const auto& c : kMeanLongitudes) {
    const double rate = c.lm(1.0) - c.lm(0.0);
    // Linear in T over many centuries, and never reduced into a turn: a value far outside
    // [0, 2 pi) stays there, negative ones included.
    EXPECT_NEAR(c.lm(-2.0), c.lm(0.0) - 2.0 * rate, 1e-9) << c.planet;
    EXPECT_NEAR(c.lm(10.0), c.lm(0.0) + 10.0 * rate, 1e-9) << c.planet;
    EXPECT_LT(c.lm(-2.0), 0.0) << c.planet << ": negative values stay negative";
    EXPECT_GT(c.lm(10.0), 2.0 * M_PI) << c.planet;
  }
}

Elements earth(double t) {
  Elements el{};
  elmts_planet(3, t, el.data());
  return el;
}

TEST(EarthTheory, ElementsAtJ2000) {
  const Elements el = earth(0.0);
  EXPECT_EQ(el[2], 0.0) << "q = p = 0: the reference plane is the orbit of J2000.0";
  EXPECT_EQ(el[4], 0.0);
  EXPECT_NEAR(el[0], 1.0, 1e-5);
  EXPECT_GT(el[1], 0.01);
  EXPECT_LT(el[1], 0.02);
  EXPECT_NEAR(el[1], 0.0167, 2e-4) << "the Earth's eccentricity";
  EXPECT_NEAR(el[3] * 180.0 / M_PI, 103.0, 1.0) << "omega is the longitude of perihelion, near 103 degrees";
  EXPECT_LT(el[5], 0.0) << "M small and negative: perihelion comes two days after J2000.0";
  EXPECT_GT(el[5], -0.1);
}

TEST(EarthTheory, AnglesAreNotReduced) {
  const Elements ahead = earth(1.0);
  EXPECT_NEAR(ahead[5], 628.0, 1.0) << "a century of mean anomaly";
  EXPECT_GT(ahead[4], M_PI / 2.0) << "q < 0 and p > 0 put the node in the second quadrant";
  EXPECT_LT(ahead[4], M_PI);
  const Elements behind = earth(-1.0);
  EXPECT_NEAR(behind[5], -628.0, 1.0);
  EXPECT_LT(behind[4], 0.0) << "q > 0 and p < 0: a small negative node";
  EXPECT_GT(behind[4], -0.2);
  for (const Elements& el : {ahead, behind}) {
    EXPECT_GT(el[3], -2.0 * M_PI);
    EXPECT_LT(el[3], 2.0 * M_PI);
  }
}

// The element set carries exactly the non-singular elements it was made from.
TEST(EarthTheory, ElementSetInvertsToNonSingularElements) {
  for (const double t : {-3.0, -1.0, -0.37, 0.0, 0.25, 1.0, 2.5}) {
    double a, lambda, k, h, q, p;
    elmts_earth(t, a, lambda, k, h, q, p);
    const Elements el = earth(t);
    const double perihelion = el[3] + el[4];
    EXPECT_EQ(el[0], a) << t;
    EXPECT_NEAR(el[1] * std::cos(perihelion), k, 1e-16) << t;
    EXPECT_NEAR(el[1] * std::sin(perihelion), h, 1e-16) << t;
    EXPECT_NEAR(std::sin(el[2] / 2.0) * std::cos(el[4]), q, 1e-16) << t;
    EXPECT_NEAR(std::sin(el[2] / 2.0) * std::sin(el[4]), p, 1e-16) << t;
    EXPECT_NEAR(el[5] + perihelion, lambda, 1e-12) << t;
    // The periodic parts are at most the sums of their coefficients' magnitudes (309 for a,
    // 1650 for lambda) times 1e-7; lambda's mean part is held in single precision (6e-8).
    EXPECT_NEAR(a, 1.0000009536743164, 309e-7) << t;
    EXPECT_NEAR(lambda, 1.7534703 + 628.3075561523438 * t - 1e-7 * t * t, 1651e-7) << t;
  }
}

TEST(EarthTheory, OtherBodiesLeaveTheSetUnchanged) {
  for (const int n : {1, 2, 4, 5, 8, 0, -3, 9}) {
    Elements el{1, 2, 3, 4, 5, 6};
    elmts_planet(n, 0.5, el.data());
    EXPECT_EQ(el, (Elements{1, 2, 3, 4, 5, 6})) << "body " << n;
  }
}

}  // namespace
