#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "celkit/constants.h"

namespace {

// The named constants against the relations their notes state, each derived here from its
// definition rather than from the literal.

TEST(Constants, TheThreeSunParametersAreOneConstantRoundedThreeWays) {
  // k2: the rounded square of the rounded k.
  EXPECT_EQ(celkit::k2, celkit::gauss_k * celkit::gauss_k);
  // k2_decimal: the double nearest 0.01720209895^2 = 2.959122082855911025e-4 exactly, which
  // strtod rounds once from the full decimal square.
  EXPECT_EQ(celkit::k2_decimal, std::strtod("2.959122082855911025e-4", nullptr));
  // One ulp apart, k2 above: the double k lies above the decimal k.
  EXPECT_EQ(std::nextafter(celkit::k2_decimal, 1.0), celkit::k2);
  // The single-precision forms: the float nearest k^2, and its root taken in double.
  EXPECT_EQ(static_cast<float>(celkit::k2_single), static_cast<float>(celkit::k2));
  EXPECT_EQ(celkit::sqrt_k2_single, std::sqrt(static_cast<double>(static_cast<float>(celkit::k2))));
  EXPECT_LT(celkit::sqrt_k2_single, celkit::gauss_k);
}

struct DigitsCase {
  double value, full, relative;
  const char* why;
};

TEST(Constants, ShortAnglesAreTheirDigitsOfPi) {
  constexpr double pi = std::numbers::pi;
  const DigitsCase cases[] = {
      {celkit::pi14, pi, 1e-14, "pi to fourteen decimals"},
      {celkit::two_pi14, 2.0 * pi, 1e-14, "2 pi to fourteen decimals"},
      {celkit::degree_pi14, pi / 180.0, 1e-14, "pi14 / 180"},
      {celkit::pi10, pi, 1e-10, "pi to ten decimals"},
      {celkit::turn10, 2.0 * pi, 1e-9, "2 pi to ten digits"},
      {celkit::degree9, pi / 180.0, 3e-8, "pi / 180 to nine decimals"},
      {celkit::degrees_per_radian10, 180.0 / pi, 1e-10, "180 / pi to ten digits"},
      {celkit::arcsecond10, pi / 648000.0, 1e-10, "pi / 648000 to ten digits"},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.value / c.full, 1.0, c.relative) << c.why;
    EXPECT_NE(c.value, c.full) << c.why << ": deliberately not the full double";
  }
  // The exact relations between them.
  EXPECT_EQ(celkit::two_pi14, 2.0 * celkit::pi14);
  EXPECT_EQ(celkit::degree_pi14, celkit::pi14 / 180.0);
  // Each short value is below the true one by the amount its notes give.
  EXPECT_NEAR(2.0 * pi - celkit::turn10, 1.8e-10, 0.05e-10);
  EXPECT_NEAR(pi / 180.0 - celkit::degree_pi14, 1.7e-17, 0.1e-17);
}

TEST(Constants, Epoch) {
  // J2000.0 is 2000 January 1.5: 730119 days after 0001 January 1.0 of the proleptic
  // Gregorian calendar (JD 1721425.5), and half a day.
  EXPECT_EQ(celkit::j2000, 1721425.5 + 730119.0 + 0.5);
  EXPECT_EQ(celkit::days_per_century, 100 * 365.25);
}

}  // namespace
