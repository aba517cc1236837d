#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/nutation.h"
#include "celkit/precession.h"

namespace {

constexpr double kArcsecond = 4.848136811e-6;  // the kit's radians per arcsecond

// Nutation from the full 106-term IAU 1980 series (TT dates), arcseconds. The nine largest terms
// leave out terms of 0.02" and less, a few hundredths of an arcsecond together.
struct FullSeries {
  double t, dpsi, deps;
  const char* date;
};
constexpr FullSeries kFullSeries[] = {
    {0.0, -13.9234, -5.7738, "J2000.0"},   {2191.5 / 36525.0, -1.9891, 8.3745, "2006 Jan 1 0h"},
    {-0.5, -3.3055, 8.3161, "1950 Jan 1"}, {0.25, 0.1562, 8.4857, "2025 Jan 1"},
    {0.1, 16.4415, 2.8198, "2010 Jan 1"},
};
constexpr double kTruncation = 0.05;  // arcseconds

TEST(NutationAngles, AgreeWithTheFullSeries) {
  for (const auto& c : kFullSeries) {
    double dpsi, deps;
    nutate_angle(c.t, dpsi, deps);
    EXPECT_NEAR(dpsi / kArcsecond, c.dpsi, kTruncation) << c.date;
    EXPECT_NEAR(deps / kArcsecond, c.deps, kTruncation) << c.date;
  }
}

TEST(NutationAngles, AtJ2000) {
  double dpsi, deps;
  nutate_angle(0.0, dpsi, deps);
  EXPECT_LT(dpsi, 0.0);
  EXPECT_LT(deps, 0.0);
  EXPECT_EQ(nutate_anglepar, 1072261.2f * kArcsecond) << "D at T = 0 is its constant, in radians";
  // The elongation is not reduced: a century adds 1602961664" (about 1237 turns).
  double unused1, unused2;
  nutate_angle(1.0, unused1, unused2);
  EXPECT_NEAR(nutate_anglepar, (double{1072261.2f} + 1602961664.0 - 6.891 + 0.019) * kArcsecond, 1e-9);
}

TEST(NutationAngles, BoundedBySumsOfAmplitudes) {
  // 17.20 + 1.32 + 0.23 + 0.21 + 0.14 + 0.07 + 0.05 + 0.04 + 0.03 and
  // 9.20 + 0.57 + 0.10 + 0.09 + 0.01 + 0.02 + 0.02 + 0.01, arcseconds.
  const double max_dpsi = 19.29 * kArcsecond * (1 + 1e-6);
  const double max_deps = 10.02 * kArcsecond * (1 + 1e-6);
  double largest_dpsi = 0.0, largest_deps = 0.0;
  for (double t = -2.0; t <= 2.0; t += 0.0001) {
    double dpsi, deps;
    nutate_angle(t, dpsi, deps);
    ASSERT_LE(std::fabs(dpsi), max_dpsi) << t;
    ASSERT_LE(std::fabs(deps), max_deps) << t;
    largest_dpsi = std::max(largest_dpsi, std::fabs(dpsi));
    largest_deps = std::max(largest_deps, std::fabs(deps));
  }
  // Over four centuries the main 18.6-year term takes both angles near their bounds.
  EXPECT_GT(largest_dpsi, 17.0 * kArcsecond);
  EXPECT_GT(largest_deps, 9.0 * kArcsecond);
}

using Vec = std::array<double, 3>;
constexpr Vec kVectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, -2.5, 1.75}, {-4e3, 1e3, -7e2}};

Vec nutated(Vec v, double eps, double dpsi, double deps) {
  nutate(v.data(), eps, dpsi, deps);
  return v;
}

double norm(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(NutationRotation, ZeroAnglesAreTheIdentity) {
  for (const double eps : {0.0, 0.409, -1.2, 3.0}) {
    for (const Vec& v : kVectors) {
      const Vec w = nutated(v, eps, 0.0, 0.0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], v[k], 1e-15 * norm(v)) << "eps " << eps << " component " << k;
    }
  }
}

TEST(NutationRotation, KeepsLengthAndMatchesFirstOrderMatrix) {
  // To first order in the small angles the rotation is
  //   | 1             -dpsi cos eps  -dpsi sin eps |
  //   | dpsi cos eps   1             -deps         |
  //   | dpsi sin eps   deps           1            |
  // and what it leaves out is of the order of the squared angles (1e-8 here).
  for (const double t : {0.0, 0.06, -0.5}) {
    double dpsi, deps;
    nutate_angle(t, dpsi, deps);
    const double eps = eps_earth(t);
    for (const Vec& v : kVectors) {
      const Vec w = nutated(v, eps, dpsi, deps);
      EXPECT_NEAR(norm(w), norm(v), 1e-15 * norm(v));
      const Vec first_order = {v[0] - dpsi * std::cos(eps) * v[1] - dpsi * std::sin(eps) * v[2],
                               dpsi * std::cos(eps) * v[0] + v[1] - deps * v[2],
                               dpsi * std::sin(eps) * v[0] + deps * v[1] + v[2]};
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], first_order[k], 2e-8 * norm(v)) << "T " << t << " component " << k;
    }
  }
}

}  // namespace
