#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/planetary.h"

namespace {

using Elements = std::array<double, 6>;

TEST(MeanLongitudes, LinearAndNotWrapped) {
  struct {
    double (*lm)(const double&);
    double a, b;
    const char* planet;
  } const cases[] = {
      {lm1, 4.4026, 2608.7903, "Mercury"}, {lm2, 3.1761, 1021.3286, "Venus"},
      {lm3, 1.7535, 628.3076, "Earth"},    {lm4, 6.2035, 334.0612, "Mars"},
      {lm5, 0.5995, 52.9691, "Jupiter"},   {lm6, 0.874, 21.3299, "Saturn"},
      {lm7, 5.4813, 7.4782, "Uranus"},     {lm8, 5.3119, 3.8133, "Neptune"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.lm(0.0), c.a) << c.planet << ": the constant at J2000.0, not reduced";
    EXPECT_DOUBLE_EQ(c.lm(1.0), c.a + c.b) << c.planet;
    EXPECT_DOUBLE_EQ(c.lm(-2.0), c.a - 2.0 * c.b) << c.planet << ": negative values stay negative";
  }
  // Each rate is one revolution per sidereal period: 2 pi * 36525 / period in days.
  EXPECT_NEAR(lm3(1.0) - lm3(0.0), 2.0 * M_PI * 36525.0 / 365.25636, 1e-3);
  EXPECT_NEAR(lm5(1.0) - lm5(0.0), 2.0 * M_PI * 36525.0 / 4332.59, 1e-3);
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
