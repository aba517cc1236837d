#include <gtest/gtest.h>

#include <cmath>

#include "celkit/nutation.h"

namespace {

constexpr double kArcsecond = 4.848136811e-6;  // the kit's radians per arcsecond

// Nutation from the full 106-term IAU 1980 series (TT dates), arcseconds. The nine largest terms
// leave out terms of 0.02" and less, a few hundredths of an arcsecond together.
struct FullSeries {
  double t, dpsi, deps;
  const char* date;
};
constexpr FullSeries kFullSeries[] = {
    {0.0, -13.9234, -5.7738, "J2000.0"},
    {2191.5 / 36525.0, -1.9891, 8.3745, "2006 Jan 1 0h"},
    {-0.5, -3.3055, 8.3161, "1950 Jan 1"},
    {0.25, 0.1562, 8.4857, "2025 Jan 1"},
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

}  // namespace
