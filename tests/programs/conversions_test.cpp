// The programs' own conversions pv1 (elemvec) and e1_new (vecorb) against the library's pv
// and e1: the same steps with the body's mass added to the Sun's in double precision.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/elements.h"
#include "elemvec/pv1.h"
#include "vecorb/e1_new.h"

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kSunMu = 0.0002959122082855911;

const std::array<double, 6> kOrbit{5.2, 0.05, 1.3 * kDeg, 274 * kDeg, 100 * kDeg, 20 * kDeg};

TEST(Pv1, MasslessDiffersFromPvOnlyInSpeed) {
  std::array<double, 3> r{}, v{}, r1{}, v1{};
  pv(kOrbit.data(), r.data(), v.data());
  pv1(kOrbit.data(), r1.data(), v1.data(), 0.0);
  EXPECT_EQ(r1, r) << "positions identical";
  // pv's sqrt(mu) is k^2 rounded to single precision, pv1's the Gaussian constant itself.
  const double ratio = 0.01720209895 / 0.017202098902128322;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v1[k], v[k] * ratio, 1e-17) << k;
  EXPECT_NEAR(ratio - 1.0, 2.8e-9, 0.1e-9);
}

TEST(Pv1, SpeedsScaleWithTheRootOfMu) {
  const double m1 = 1e-4, m2 = 3e-7;
  std::array<double, 3> r1{}, v1{}, r2{}, v2{};
  pv1(kOrbit.data(), r1.data(), v1.data(), m1);
  pv1(kOrbit.data(), r2.data(), v2.data(), m2);
  EXPECT_EQ(r1, r2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(v1[k] / v2[k], std::sqrt(m1 + kSunMu) / std::sqrt(m2 + kSunMu), 1e-14) << k;
  }
}

TEST(E1New, InvertsPv1WithTheSameMass) {
  const std::array<double, 6> orbits[] = {
      kOrbit,
      {2.0, 0.2, 150 * kDeg, 30 * kDeg, 60 * kDeg, 45 * kDeg},
      {17.8, 0.967, 162.2 * kDeg, 111.3 * kDeg, 58.4 * kDeg, 38.4 * kDeg},
  };
  for (const auto& el : orbits) {
    for (double m : {0.0, 2.8253421e-07, 1e-3}) {
      std::array<double, 3> r{}, v{};
      std::array<double, 6> back{};
      pv1(el.data(), r.data(), v.data(), m);
      e1_new(r.data(), v.data(), back.data(), m);
      EXPECT_NEAR(back[0], el[0], 1e-12 * el[0]) << "m=" << m;
      EXPECT_NEAR(back[1], el[1], 1e-12) << "m=" << m;
      for (int k = 2; k < 6; ++k) {
        // Up to twice the 1.8e-10 of nula2pi's ten-digit turn (M: through nu, then itself).
        EXPECT_NEAR(std::remainder(back[k] - el[k], 2 * M_PI), 0.0, 3.6e-10) << "m=" << m << " angle " << k;
      }
      // With e1's single-precision mu the same state gives another a.
      std::array<double, 6> single{};
      e1(r.data(), v.data(), single.data(), m);
      if (m == 0.0) {
        EXPECT_GT(std::fabs(single[0] - el[0]), 1e-9 * el[0]) << "e1 rounds mu to single precision";
      }
    }
  }
}

}  // namespace
