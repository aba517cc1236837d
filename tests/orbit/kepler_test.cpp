#include <gtest/gtest.h>

#include <cmath>

#include "celkit/kepler.h"
#include "near_parabolic.h"

namespace {

using Solver = double (*)(const double&, const double&);
struct NamedSolver {
  Solver solve;
  const char* name;
};
constexpr NamedSolver kSolvers[] = {{kepler, "kepler"}, {wegstein, "wegstein"}, {ekepl1, "ekepl1"}};

double residual(double ea, double m, double e) { return ea - e * std::sin(ea) - m; }

// The fixed-point iteration stops when a step falls below 1e-13; with contraction ratio at
// most e, the error left is at most 1e-13 e/(1 - e), and the residual (1 - e cos E) times that.
double fixed_point_residual_bound(double e) { return 1e-13 * e / (1.0 - e) * (1.0 + e) + 1e-14; }

struct AgreeCase {
  double m, e;
  double kepler_off;  // how far the fixed point may end from the two fast solvers
  double near;        // a rough value of E someone can check by hand
  const char* why;
};
constexpr AgreeCase kAgree[] = {
    {1.0, 0.3, 1e-14, 1.288, "moderate orbit: fast solvers identical, fixed point ~5e-15 off"},
    {3.0, 0.9, 1e-13, 3.067, "near aphelion, e = 0.9: the fixed point needs some hundreds of steps"},
    {0.1, 0.99, 3e-12, 0.8317, "just after perihelion of a very eccentric orbit"},
    {10.0, 0.5, 1e-13, 9.811, "M beyond 2 pi is not reduced: E lies beyond 2 pi too"},
};

TEST(KeplerSolvers, AgreeOnKnownCases) {
  for (const auto& c : kAgree) {
    const double w = wegstein(c.m, c.e), h = ekepl1(c.m, c.e), k = kepler(c.m, c.e);
    EXPECT_NEAR(w, h, 2e-16 * std::fabs(h)) << c.why;
    EXPECT_NEAR(k, h, c.kepler_off) << c.why;
    EXPECT_NEAR(h, c.near, 1e-3) << c.why;
    EXPECT_LT(std::fabs(residual(h, c.m, c.e)), 1e-15) << c.why;
  }
  // The two fast solvers give the very same double for M = 1, e = 0.3.
  EXPECT_EQ(wegstein(1.0, 0.3), ekepl1(1.0, 0.3));
}

// kepler and ekepl1 are odd in M bit for bit. wegstein starts from M + e, which is not odd, so
// its E for -M is the negative of that for M only to rounding.
TEST(KeplerSolvers, OddInMeanAnomalyAndZeroAtZero) {
  for (const auto& s : kSolvers) {
    const double tol = s.solve == wegstein ? 1e-15 : 0.0;
    for (double e : {0.0, 0.1, 0.5, 0.9, 0.99}) {
      for (double m : {0.3, 1.0, 2.5, 7.0}) {
        EXPECT_NEAR(s.solve(-m, e), -s.solve(m, e), tol * std::fabs(s.solve(m, e)))
            << s.name << " M=" << m << " e=" << e;
      }
      EXPECT_NEAR(s.solve(0.0, e), 0.0, tol) << s.name << " e=" << e;
    }
  }
}

// Residual of Kepler's equation over eccentricities 0 to 0.99 and mean anomalies of two
// revolutions either way, where the spacing of doubles is below 1e-15.
TEST(KeplerSolvers, ResidualOverGrid) {
  for (int ie = 0; ie <= 99; ++ie) {
    const double e = ie / 100.0;
    for (int im = -250; im <= 250; ++im) {
      const double m = im * 0.05;
      EXPECT_LT(std::fabs(residual(ekepl1(m, e), m, e)), 1e-14) << "ekepl1 M=" << m << " e=" << e;
      EXPECT_LT(std::fabs(residual(wegstein(m, e), m, e)), 1e-14) << "wegstein M=" << m << " e=" << e;
      EXPECT_LT(std::fabs(residual(kepler(m, e), m, e)), fixed_point_residual_bound(e))
          << "kepler M=" << m << " e=" << e;
    }
  }
}

// Cases where the plain iterations, without a way out, never end or end in a value that is
// not a number. Each solver must return a finite E that solves the equation.
struct HardCase {
  Solver solve;
  double m, e, tol;
  const char* why;
};
const HardCase kHard[] = {
    {wegstein, 2.0, 0.0, 0.0, "e = 0: the start points are their own images, 0/0 secant"},
    {wegstein, M_PI / 2 - 0.3, 0.3, 1e-15, "M + e rounds to pi/2: the first start point solves it"},
    {wegstein, 257.3408, 0.7, 1e-13, "many revolutions: two equal residuals, a flat secant"},
    {wegstein, -69.127400000000009, 0.9, 1e-13, "the same at e = 0.9"},
    {wegstein, 62.825400000000002, 0.99, 1e-13, "the same at e = 0.99"},
    {kepler, -259.66000000000003, 0.7, 1e-12, "rounding keeps two iterates 1e-13 apart for ever"},
    {kepler, -499.99, 0.7, 1e-12, "the same near 500 radians"},
    {ekepl1, 3.4673685045253237e-09, 0.999999, 1e-15, "Halley cycles when f' is near 1e-6"},
};

TEST(KeplerSolvers, EndAndSolveWhereIterationsStall) {
  for (const auto& c : kHard) {
    const double ea = c.solve(c.m, c.e);
    ASSERT_TRUE(std::isfinite(ea)) << c.why;
    EXPECT_LE(std::fabs(residual(ea, c.m, c.e)), c.tol) << c.why;
  }
  EXPECT_EQ(wegstein(2.0, 0.0), 2.0) << "e = 0 returns M itself";
  EXPECT_EQ(wegstein(-7.5, 0.0), -7.5);
}

TEST(KeplerSolvers, ManyRevolutionsAndEccentricitiesNearOne) {
  for (double e : {0.3, 0.7, 0.9, 0.99, 0.999, 0.999999}) {
    for (double m : {-450.3, -100.7, 33.3, 123.456, 311.1, 499.9}) {
      for (const auto& s : {kSolvers[1], kSolvers[2]}) {
        const double ea = s.solve(m, e);
        EXPECT_LT(std::fabs(residual(ea, m, e)), 2e-13) << s.name << " M=" << m << " e=" << e;
      }
    }
  }
  // Tiny M with e close to 1: E near (6 M)^(1/3), far from M. Here 1 - 2 e cos M + e^2 rounds
  // to zero or below, which would make Halley's start value infinite or not a number.
  for (double m : {1e-12, 3e-9, 1e-8}) {
    for (double e : {1.0 - 1e-10, 1.0 - 1e-12, 1.0 - 0x1p-52}) {
      for (const auto& s : {kSolvers[1], kSolvers[2]}) {
        const double ea = s.solve(m, e);
        EXPECT_LT(std::fabs(residual(ea, m, e)), 1e-17) << s.name << " M=" << m << " e=" << e;
        EXPECT_NEAR(ea, std::cbrt(6.0 * m), 0.05 * std::cbrt(6.0 * m)) << s.name << " M=" << m << " e=" << e;
      }
    }
  }
}

// Where the fixed point ends by its rule, its last step is below 1e-13 and it lies at most
// 1e-13 / (1 - e cos E) from the root (the contraction ratio is e cos E); where it reaches its
// bound it must be finished to the root. Either way it lands within that of ekepl1.
TEST(KeplerSolvers, FixedPointNearParabolicEndsAtTheRoot) {
  for (const auto& c : kNearParabolic) {
    const double h = ekepl1(c.m, c.e), k = kepler(c.m, c.e);
    EXPECT_LT(std::fabs(residual(k, c.m, c.e)), 1e-13) << c.why;
    const double slope = 1.0 - c.e * std::cos(h);
    EXPECT_NEAR(k, h, 1.01e-13 / slope + 1e-15) << c.why << " e=" << c.e << " M=" << c.m;
  }
}

// Root of E - e sin E = M in long double, by bisection: 11 bits beyond double.
long double long_root(double m, double e) {
  long double lo = m - e, hi = m + e;
  for (int k = 0; k < 200; ++k) {
    const long double mid = 0.5L * (lo + hi);
    (mid - e * std::sin(mid) - m < 0.0L ? lo : hi) = mid;
  }
  return 0.5L * (lo + hi);
}

// Halley's steps cycle in rounding noise where f' = 1 - e cos E is tiny. The result must still
// lie within the tolerance, plus what a rounding of f by 2^-52 (|M| + |E|) allows, of the root.
struct CycleCase {
  double m, e;
  const char* why;
};
constexpr CycleCase kCycles[] = {
    {9.840514456780613e-24, 0.99999999999999989, "e = 1 - 2^-53: 1.8 times the allowance off uncut"},
    {2.4333528581400859e-18, 0.99999999999532296, "1.2 times the allowance off uncut"},
    {6.2269018676003547e-21, 0.99999999999991329, "1.1 times the allowance off uncut"},
    {6.283185307053694, 0.9999999, "just below one revolution"},
    {-18.849555921507136, 0.99999999, "three revolutions back"},
};

TEST(KeplerSolvers, HalleyCyclesEndAtTheRoot) {
  for (const auto& c : kCycles) {
    const double ea = ekepl1(c.m, c.e);
    const long double root = long_root(c.m, c.e);
    const double slope = 1.0 - c.e * std::cos(static_cast<double>(root));
    const double allowed = 1e-13 + 0x1p-52 * (std::fabs(c.m) + std::fabs(ea)) / slope;
    EXPECT_LE(std::fabs(ea - root), allowed) << c.why;
  }
}

// e = 1 and M within rounding of a multiple of 2 pi: cos M rounds to 1, the start value is 0/0
// (or x/0) and the result is not a number. Just below e = 1 the start value is formed another
// way and the root comes out.
TEST(KeplerSolvers, HalleyAtParabolicLimit) {
  for (double m : {0.0, 2.0 * M_PI, -2.0 * M_PI, 4.0 * M_PI, 2.0 * M_PI + 1e-9}) {
    EXPECT_TRUE(std::isnan(ekepl1(m, 1.0))) << "M=" << m;
  }
  for (double e : {1.0 - 1e-12, 1.0 - 0x1p-52}) {
    for (double m : {2.0 * M_PI, -2.0 * M_PI, 1e-12}) {
      const double ea = ekepl1(m, e);
      EXPECT_LT(std::fabs(residual(ea, m, e)), 2e-15) << "M=" << m << " e=" << e;
    }
  }
}

// x - sin x by its series, in long double with terms to x^15: the reference for emkepl.
long double x_less_sine(long double x) {
  long double sum = 0.0L, term = x;
  for (int k = 2; k <= 14; k += 2) {
    term = -x * x * term / (k * (k + 1));
    sum -= term;
  }
  return sum;
}

TEST(KeplerFunction, AccurateNearParabolic) {
  EXPECT_EQ(emkepl(0.0, 0.9), 0.0);
  struct {
    double x, e;
  } const cases[] = {{1e-3, 1.0 - 0x1p-30}, {2e-2, 1.0 - 0x1p-40}, {1e-1, 1.0 - 0x1p-20}, {-5e-3, 1.0 - 0x1p-33}};
  for (const auto& c : cases) {
    const long double want = (1.0L - c.e) * std::sin(static_cast<long double>(c.x)) + x_less_sine(c.x);
    const double got = emkepl(c.x, c.e);
    const double direct = c.x - c.e * std::sin(c.x);
    // The series stops at the first term below 1e-13; the next one is below 1e-13 x^2 / 42.
    const double tol = 1e-13 * c.x * c.x / 42.0 + 4e-16 * std::fabs(static_cast<double>(want));
    EXPECT_NEAR(got, static_cast<double>(want), tol) << c.x;
    EXPECT_LT(std::fabs(got - want), std::fabs(direct - want)) << "beats the direct difference at x=" << c.x;
  }
  // A moderate x, where the series still ends: the plain difference is exact enough there.
  EXPECT_NEAR(emkepl(2.0, 0.5), 2.0 - 0.5 * std::sin(2.0), 1e-13);
  EXPECT_NEAR(emkepl(20.0, 0.5), 20.0 - 0.5 * std::sin(20.0), 1e-7) << "terms near 4e7 cost digits";
}

}  // namespace
