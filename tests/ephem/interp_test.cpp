// split and interp on their own, with coefficient blocks built here (no file).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "celkit/ephemeris.h"
#include "ephem/ephem_test_support.h"

namespace {

using ephem_test::chebyshev;

struct SplitCase {
  double value, whole, fraction;
  const char* why;
};
constexpr SplitCase kSplits[] = {
    {2.75, 2.0, 0.75, "positive: truncation is the floor"},
    {-2.25, -3.0, 0.75, "negative with a fraction: one below the truncation"},
    {-3.0, -3.0, 0.0, "negative whole number stays"},
    {0.0, 0.0, 0.0, "zero"},
    {2451544.5, 2451544.0, 0.5, "a date at midnight"},
    {-0.5, -1.0, 0.5, "a negative half day"},
};

TEST(Split, WholeNumberAndFractionInZeroToOne) {
  for (const auto& c : kSplits) {
    double parts[2];
    split(c.value, parts);
    EXPECT_EQ(parts[0], c.whole) << c.why;
    EXPECT_EQ(parts[1], c.fraction) << c.why;
  }
}

// A block of coefficients, with the series evaluated by the definition of T_j.
struct Block {
  int ncoef, ncomp, nsub;
  std::vector<double> coef;

  Block(int n, int c, int s) : ncoef(n), ncomp(c), nsub(s), coef(static_cast<std::size_t>(n * c * s)) {
    for (std::size_t i = 0; i < coef.size(); ++i) coef[i] = std::sin(1.0 + 0.7 * static_cast<double>(i)) * 100.0;
  }
  // Value and rate of component c (0-based) in sub-interval l (1-based) at normalised time x;
  // the rate per unit of time for a record interval of `length`.
  std::pair<double, double> series(int c, int l, double x, double length) const {
    double value = 0.0, rate = 0.0;
    for (int j = 0; j < ncoef; ++j) {
      const double a = coef[static_cast<std::size_t>(j + ncoef * c + ncoef * ncomp * (l - 1))];
      value += a * chebyshev(j, x).t;
      rate += a * chebyshev(j, x).dt;
    }
    return {value, rate * 2.0 * nsub / length};
  }
};

struct InterpCase {
  int ncoef, nsub;
  double fraction;  // of the record's interval
  int level;
  const char* why;
};
// The rows run in this order on one polynomial cache: several share a normalised time with a
// different coefficient count or level, so a cache extended or kept wrongly shows.
constexpr InterpCase kInterp[] = {
    {3, 1, 0.3, 2, "few coefficients"},
    {18, 1, 0.3, 2, "same time, the cache grows to 18"},
    {5, 1, 0.3, 2, "same time, fewer than cached"},
    {12, 2, 0.65, 1, "positions only: the rate cache is not extended"},
    {16, 2, 0.65, 2, "same time, rates now needed beyond the positions cached"},
    {18, 3, 0.0, 2, "first date of the record: sub-interval 1 at -1"},
    {18, 3, 1.0, 2, "last date of the record: last sub-interval at +1"},
    {7, 4, 0.5, 2, "a sub-interval boundary starts the next one at -1"},
    {1, 2, 0.9, 2, "one coefficient: constant, rate 0"},
    {2, 1, 0.75, 2, "two coefficients: a straight line"},
};

TEST(Interp, EqualsChebyshevSeriesAndDerivative) {
  constexpr double kLength = 16.0;
  for (const auto& k : kInterp) {
    const Block block(k.ncoef, 3, k.nsub);
    const double t[2] = {k.fraction, kLength};
    double out[6] = {};
    interp(block.coef.data(), t, k.ncoef, 3, k.nsub, k.level, out);

    double l = std::floor(k.fraction * k.nsub) + 1.0;
    if (l > k.nsub) l = k.nsub;
    const double x = 2.0 * (k.fraction * k.nsub - (l - 1.0)) - 1.0;
    for (int c = 0; c < 3; ++c) {
      const auto [value, rate] = block.series(c, static_cast<int>(l), x, kLength);
      // Rounding of sums of at most 18 terms of size up to 100 (rates: 18^2 times that, times
      // the rate factor): 1e-11 is a few thousand units in the last place.
      EXPECT_NEAR(out[c], value, 1e-11) << k.why << " component " << c;
      if (k.level > 1) {
        EXPECT_NEAR(out[3 + c], rate, 1e-11 * 2.0 * k.nsub) << k.why << " rate " << c;
      }
    }
    if (k.ncoef == 1) {
      EXPECT_EQ(out[3], 0.0) << k.why;
    }
  }
}

TEST(Interp, FractionOutsideTheRecordReadsOnlyTheBlock) {
  // The block alone in an exactly sized array: a sub-interval beyond it would be read outside
  // the array (which the sanitizer build reports). Such fractions come from a file whose span
  // is not a whole number of records; the nearest sub-interval's series is extended.
  constexpr double kLength = 16.0;
  const Block block(6, 3, 2);
  struct Outside {
    double fraction;
    int l;
    double x;
  };
  for (const Outside& o : {Outside{1.5, 2, 1.0}, Outside{-0.75, 1, -2.0}}) {
    const double t[2] = {o.fraction, kLength};
    double out[6];
    interp(block.coef.data(), t, 6, 3, 2, 2, out);
    for (int c = 0; c < 3; ++c) {
      const auto [value, rate] = block.series(c, o.l, o.x, kLength);
      EXPECT_NEAR(out[c], value, 1e-10) << "fraction " << o.fraction;
      EXPECT_NEAR(out[3 + c], rate, 1e-9) << "fraction " << o.fraction;
    }
  }
}

TEST(Interp, MoreCoefficientsThanItsTablesHoldAreRefused) {
  // The polynomial tables hold 18 terms: a larger count must not write past them (which the
  // sanitizer build reports) and gives values that cannot pass for a result. A call with a
  // valid count afterwards is served as before.
  for (const int ncoef : {19, 40}) {
    const Block block(ncoef, 3, 1);
    const double t[2] = {0.3, 16.0};
    for (const int level : {1, 2}) {
      std::vector<double> out(7, -1.0);
      interp(block.coef.data(), t, ncoef, 3, 1, level, out.data());
      const int written = level == 2 ? 6 : 3;
      for (int k = 0; k < written; ++k) EXPECT_TRUE(std::isnan(out[k])) << ncoef << " level " << level;
      for (int k = written; k < 7; ++k) EXPECT_EQ(out[k], -1.0) << "beyond the outputs";
    }
  }
  const Block block(18, 3, 1);
  const double t[2] = {0.3, 16.0};
  double out[6];
  interp(block.coef.data(), t, 18, 3, 1, 2, out);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], block.series(c, 1, -0.4, 16.0).first, 1e-9);
}

}  // namespace
