/*
 * Compares the obliquity and precession polynomials with terms written out by hand, then checks
 * the rotation by what it must preserve. preces_angle turns a start and an interval in centuries
 * into three angles, and preces applies them to a vector in place. The rotation is tried with
 * computed, zero and hand-picked angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "celkit/precession.h"

namespace {

constexpr double kRadPerArcsec = 4.848136811e-6;
constexpr double kRadPerDegree = 0.017453292519943278;

double norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(Obliquity, PolynomialInArcseconds) {
  const double at0 = (23.0 + 26.0 / 60.0 + 21.448 / 3600.0) * kRadPerDegree;
  EXPECT_NEAR(eps_earth(0.0), at0, 1e-16) << "23 deg 26' 21.448\"";
  // The other terms of the polynomial at T = +1 and -1, in arcseconds.
  EXPECT_NEAR(eps_earth(1.0) - at0, (-46.815 - 0.00059 + 0.001813) / 3600.0 * kRadPerDegree, 1e-15);
  // Going back a century flips the linear and cubic terms but not the squared one, so the two
  // epochs together expose a wrong sign.
  EXPECT_NEAR(eps_earth(-1.0) - at0, (46.815 - 0.00059 - 0.001813) / 3600.0 * kRadPerDegree, 1e-15);
}

TEST(Precession, AnglesAtKnownIntervals) {
  struct {
    double t0, dt, zeta, z, theta;  // arcseconds
    const char* why;
  } const cases[] = {
      {0, 1, 2306.2181 + 0.30188 + 0.017998, 2306.2181 + 1.09468 + 0.018203, 2004.3109 - 0.42665 - 0.041833,
       "one century from J2000"},
      {0, -1, -2306.2181 + 0.30188 - 0.017998, -2306.2181 + 1.09468 - 0.018203, -2004.3109 - 0.42665 + 0.041833,
       "one century back: the t^2 terms keep their sign"},
      {3.7, 0, 0, 0, 0, "no interval, no precession"},
      {1, 1, (2306.2181 + 1.39656 - 0.000139) + (0.30188 - 0.000344) + 0.017998,
       (2306.2181 + 1.39656 - 0.000139) + (1.09468 + 0.000066) + 0.018203,
       (2004.3109 - 0.8533 - 0.000217) - (0.42665 + 0.000217) - 0.041833, "starting a century after J2000"},
  };
  for (const auto& c : cases) {
    double zeta, z, theta;
    // A start away from J2000 first shifts the coefficients: for t0 = 1 the linear rate of zeta is
    // 2306.2181 + 1.39656 - 0.000139, and only then does dt multiply it.
    preces_angle(c.t0, c.dt, zeta, z, theta);
    EXPECT_NEAR(zeta, c.zeta * kRadPerArcsec, 1e-15) << c.why;
    EXPECT_NEAR(z, c.z * kRadPerArcsec, 1e-15) << c.why;
    EXPECT_NEAR(theta, c.theta * kRadPerArcsec, 1e-15) << c.why;
  }
}

TEST(Precession, RotationKeepsLengthAndRoundTrips) {
  double zeta, z, theta;
  preces_angle(0.0, 2.0, zeta, z, theta);
  double v[3] = {0.3, -1.2, 0.7};
  const double before[3] = {v[0], v[1], v[2]};
  preces(v, zeta, z, theta);
  EXPECT_NEAR(norm(v), norm(before), 1e-15);
  EXPECT_GT(std::abs(v[0] - before[0]), 1e-3) << "two centuries move the vector visibly";
  // The inverse rotation: the same steps with negated angles in the reverse order.
  preces(v, -z, -zeta, -theta);
  // The last turn must be undone first, which is why -z went into the first slot and -zeta into
  // the second.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], before[k], 1e-15);

  double same[3] = {0.3, -1.2, 0.7};
  preces(same, 0.0, 0.0, 0.0);
  // Exact equality can hold because cos 0 is 1 and sin 0 is 0.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(same[k], before[k]) << "zero angles leave v unchanged";
}

TEST(Precession, PoleMovesOnlyBySecondAndThirdSteps) {
  // The pole is fixed by the first turn about z: it tips by theta toward x, then turns by z_A.
  const double theta = 0.01, z = 0.02;
  double v[3] = {0.0, 0.0, 1.0};
  preces(v, 0.5, z, theta);
  EXPECT_NEAR(v[0], -std::sin(theta) * std::cos(z), 1e-16);
  EXPECT_NEAR(v[1], -std::sin(theta) * std::sin(z), 1e-16);
  EXPECT_NEAR(v[2], std::cos(theta), 1e-16);
}

}  // namespace
