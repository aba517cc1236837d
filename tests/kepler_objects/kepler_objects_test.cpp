// The Kepler solver objects, linked directly into this test (not through the library), with
// the outside routines supplied here: a sin_cos that counts and records its calls and two
// hyperbolic solvers that record what they receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "celkit/kepler_objects.h"

namespace {

constexpr double kTurn = 6.28318530717958;  // the fifteen-digit turn kepler_ell_high reduces by
constexpr double kPi = 3.14159265358979;    // and the half turn it folds at

// What sin_cos saw since the last reset.
struct SinCosLog {
  int calls = 0;
  std::array<double, 3> angles{};   // the first three angles asked for
  const double* watched = nullptr;  // a caller's M to sample at each call
  std::vector<double> watched_values;
} g_sincos;

void reset_sincos(const double* watched = nullptr) {
  g_sincos = SinCosLog{};
  g_sincos.watched = watched;
}

// What the hyperbolic solvers received.
enum class Hyp { none, small, general };
struct HypLog {
  Hyp called = Hyp::none;
  int calls = 0;
  const double* e = nullptr;
  const double* n = nullptr;
} g_hyp;

constexpr double kSmallResult = 11.5;  // distinct results, to see that they come back unchanged
constexpr double kGeneralResult = -7.25;

double residual(double e, double m, double ea) { return ea - e * std::sin(ea) - m; }

// The root of Kepler's equation by Newton's method run to convergence, as a reference.
double kepler_root(double e, double m) {
  double ea = m;
  for (int i = 0; i < 50; ++i) {
    const double d = (ea - e * std::sin(ea) - m) / (1.0 - e * std::cos(ea));
    ea -= d;
    if (std::fabs(d) < 1e-15) break;
  }
  return ea;
}

}  // namespace

extern "C" void sin_cos(const double& angle, double& s, double& c) {
  if (g_sincos.calls < 3) g_sincos.angles[g_sincos.calls] = angle;
  ++g_sincos.calls;
  if (g_sincos.watched != nullptr) g_sincos.watched_values.push_back(*g_sincos.watched);
  s = std::sin(angle);
  c = std::cos(angle);
}

extern "C" double kepler_hyp_small(const double& e, const double& n) {
  g_hyp = HypLog{Hyp::small, g_hyp.calls + 1, &e, &n};
  return kSmallResult;
}

extern "C" double kepler_hyp_general(const double& e, const double& n) {
  g_hyp = HypLog{Hyp::general, g_hyp.calls + 1, &e, &n};
  return kGeneralResult;
}

namespace {

// Which elliptic solver a call of kepler_ell_select went to, from what sin_cos saw: the low
// and mid solvers start with sin_cos(M) for the series and make two and three calls; the high
// solver starts at its reduced M plus (6 M)^(1/3) - M and makes three.
enum class Solver { low, mid, high };
Solver solver_seen(double m_given) {
  if (g_sincos.angles[0] != m_given) return Solver::high;
  return g_sincos.calls == 2 ? Solver::low : Solver::mid;
}

TEST(EllipticSelect, ResidualAndCostOverDenseGrid) {
  // e from 0 to 0.999 by 0.001 and M over [0, 2 pi) in 720 steps, plus M near the ends of the
  // turn: a tiny M, the half turn on both sides of the fold, and the M between the
  // fifteen-digit turn and 2 pi that kepler_ell_high reduces to a tiny angle.
  std::vector<double> anomalies;
  for (int j = 0; j < 720; ++j) anomalies.push_back(2.0 * M_PI * j / 720.0);
  for (const double m : {1e-12, M_PI, kPi, kTurn, std::nextafter(2.0 * M_PI, 0.0)}) anomalies.push_back(m);
  for (int i = 0; i <= 999; ++i) {
    const double e = i / 1000.0;
    const int want_calls = e < 0.18 ? 2 : 3;
    for (const double m0 : anomalies) {
      double m = m0;
      reset_sincos();
      const double ea = kepler_ell_select(e, m);
      // E belongs to the M the caller holds afterwards (reduced if the high solver ran).
      ASSERT_LT(std::fabs(residual(e, m, ea)), 1e-14) << "e = " << e << ", M = " << m0;
      ASSERT_EQ(g_sincos.calls, want_calls) << "e = " << e << ", M = " << m0;
      if (e <= 0.8) {
        ASSERT_EQ(m, m0) << "low and mid leave M as it was";
      }
    }
  }
}

TEST(EllipticSelect, ThresholdsSendNeighboursToDifferentSolvers) {
  const struct {
    double e;
    Solver want;
    const char* why;
  } cases[] = {
      {0.17, Solver::low, "below 0.18"},
      {std::nextafter(0.18, 0.0), Solver::low, "just below 0.18"},
      {0.18, Solver::mid, "0.18 itself is mid"},
      {0.8, Solver::mid, "0.8 itself is still mid"},
      {std::nextafter(0.8, 1.0), Solver::high, "just above 0.8"},
      {0.81, Solver::high, "above 0.8"},
  };
  for (const auto& c : cases) {
    for (const double m0 : {0.3, 2.5, 4.0, 6.0}) {
      double m = m0;
      reset_sincos();
      const double ea = kepler_ell_select(c.e, m);
      EXPECT_EQ(solver_seen(m0), c.want) << c.why << ", M = " << m0;
      EXPECT_LT(std::fabs(residual(c.e, m, ea)), 1e-14) << c.why << ", M = " << m0;
    }
  }
  // An eccentricity that is not a number fails both comparisons and goes to the high solver.
  double m = 1.0;
  reset_sincos();
  EXPECT_TRUE(std::isnan(kepler_ell_select(std::numeric_limits<double>::quiet_NaN(), m)));
  EXPECT_EQ(solver_seen(1.0), Solver::high);
}

TEST(EllipticSolvers, CircularOrbitAndZeroAnomaly) {
  for (const double m0 : {0.0, 1.0, 3.0, 5.5, -2.0, 20.0}) {
    EXPECT_EQ(kepler_ell_low(0.0, m0), m0) << "e = 0: E = M, revolutions kept";
    EXPECT_EQ(kepler_ell_mid(0.0, m0), m0) << "e = 0: E = M, revolutions kept";
    double m = m0;
    const double ea = kepler_ell_high(0.0, m);
    EXPECT_EQ(ea, m) << "e = 0: E = M reduced, M = " << m0;
    EXPECT_GE(m, 0.0);
    EXPECT_LT(m, kTurn);
  }
  for (const double e : {0.1, 0.5, 0.9, 0.999}) {
    double m = 0.0;
    EXPECT_EQ(kepler_ell_low(e, m), 0.0) << e;
    EXPECT_EQ(kepler_ell_mid(e, m), 0.0) << e;
    EXPECT_EQ(kepler_ell_high(e, m), 0.0) << e;
    EXPECT_EQ(kepler_ell_select(e, m), 0.0) << e;
  }
}

TEST(EllipticSolvers, StartValues) {
  // The low and mid solvers start from the expansion of E to third order in e: the angle of
  // their second sin_cos call lies within the first neglected term, (e^4/6)(2 sin 4M - sin 2M)
  // at most about 0.46 e^4, of the root.
  for (const double e : {0.01, 0.05, 0.1}) {
    for (int j = 0; j < 72; ++j) {
      const double m = 2.0 * M_PI * j / 72.0;
      reset_sincos();
      kepler_ell_low(e, m);
      EXPECT_LT(std::fabs(g_sincos.angles[1] - kepler_root(e, m)), 0.5 * e * e * e * e) << e << " " << m;
    }
  }
  // The high solver starts at the E for which E^3/6 = M (M reduced and folded into [0, pi]).
  const struct { double m, folded; } cases[] = {{0.01, 0.01}, {0.5, 0.5}, {3.0, 3.0}, {4.0, kTurn - 4.0}, {-1.0, 1.0}};
  for (const auto& c : cases) {
    double m = c.m;
    reset_sincos();
    kepler_ell_high(0.9, m);
    EXPECT_NEAR(g_sincos.angles[0], std::cbrt(6.0 * c.folded), 1e-15) << c.m;
  }
}

TEST(EllipticSolvers, LowAndMidKeepRevolutions) {
  const double e = 0.1;
  EXPECT_NEAR(kepler_ell_low(e, 2.0 * M_PI + 1.0), kepler_ell_low(e, 1.0) + 2.0 * M_PI, 1e-14);
  EXPECT_NEAR(kepler_ell_mid(0.5, 1.0 - 4.0 * M_PI), kepler_ell_mid(0.5, 1.0) - 4.0 * M_PI, 1e-14);
}

TEST(EllipticHigh, ReducesTheCallersAnomaly) {
  const double e = 0.9;
  {
    // A negative M is lifted by the fifteen-digit turn; its E lies in the second half turn.
    double m = -1.0;
    const double ea = kepler_ell_high(e, m);
    EXPECT_EQ(m, kTurn - 1.0);
    EXPECT_GT(ea, kPi);
    EXPECT_LT(ea, kTurn);
    EXPECT_LT(std::fabs(residual(e, m, ea)), 1e-14);
  }
  {
    double m = 7.0;
    const double ea = kepler_ell_high(e, m);
    EXPECT_EQ(m, 7.0 - kTurn);
    EXPECT_LT(std::fabs(residual(e, m, ea)), 1e-14);
  }
  {
    // Several turns and the other sign: trunc(-20 / turn) = -3.
    double m = -20.0;
    const double ea = kepler_ell_high(e, m);
    EXPECT_EQ(m, (-20.0 + 3.0 * kTurn) + kTurn);
    EXPECT_LT(std::fabs(residual(e, m, ea)), 1e-14);
  }
}

TEST(EllipticHigh, FoldsBeyondHalfTurn) {
  const double e = 0.95;
  double folded = kTurn - 4.0;
  const double e_folded = kepler_ell_high(e, folded);

  double m = 4.0;
  reset_sincos(&m);
  const double ea = kepler_ell_high(e, m);
  EXPECT_EQ(ea, kTurn - e_folded) << "solved at turn - M, given back as turn minus that E";
  EXPECT_NEAR(m, 4.0, 1e-15) << "the caller's M is 4 again on return";
  EXPECT_LT(std::fabs(residual(e, m, ea)), 1e-14);
  // While the solver runs, the caller's M holds the folded value.
  ASSERT_EQ(g_sincos.watched_values.size(), 3u);
  for (const double v : g_sincos.watched_values) EXPECT_EQ(v, kTurn - 4.0);
}

TEST(EllipticHigh, HugeAnomalyGivesADefinedResult) {
  // Beyond 2^31 turns the reduction is carried on in 64 bits: M stays within one turn.
  double m = 1e12;
  const double ea = kepler_ell_high(0.9, m);
  EXPECT_GE(m, 0.0);
  EXPECT_LT(m, kTurn);
  EXPECT_LT(std::fabs(residual(0.9, m, ea)), 1e-14);
  double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(kepler_ell_high(0.9, inf)));
}

TEST(HyperbolicSelect, ChoosesBySizeOfAnomaly) {
  const double e_limit = 0.6 / 0.636;  // 0.636 e - 0.6 is exactly 0 here
  const struct {
    double e, n;
    Hyp want;
    const char* why;
  } cases[] = {
      {2.0, 0.5, Hyp::small, "|N| = 0.5 below 0.636 * 2 - 0.6 = 0.672"},
      {2.0, -0.5, Hyp::small, "the size of N counts, not its sign"},
      {2.0, 0.0, Hyp::small, "N = 0 with room below the limit"},
      {2.0, 1.0, Hyp::general, "|N| = 1 above the limit"},
      {2.0, -1.0, Hyp::general, "|N| = 1 above the limit, negative"},
      {e_limit, 0.0, Hyp::general, "e = 0.6/0.636 leaves no room, not even for N = 0"},
      {e_limit, 1e-300, Hyp::general, "e = 0.6/0.636"},
      {0.9, 0.0, Hyp::general, "e below 0.6/0.636"},
      {1.5, std::numeric_limits<double>::quiet_NaN(), Hyp::general, "N not a number"},
      {std::numeric_limits<double>::quiet_NaN(), 0.0, Hyp::general, "e not a number"},
  };
  for (const auto& c : cases) {
    g_hyp = HypLog{};
    const double result = kepler_hyp_select(c.e, c.n);
    EXPECT_EQ(g_hyp.calls, 1) << c.why;
    EXPECT_EQ(g_hyp.called, c.want) << c.why;
    EXPECT_EQ(result, c.want == Hyp::small ? kSmallResult : kGeneralResult) << c.why;
    // The very references the selector was given are passed on.
    EXPECT_EQ(g_hyp.e, &c.e) << c.why;
    EXPECT_EQ(g_hyp.n, &c.n) << c.why;
  }
}

TEST(ParabolicAnomaly, RootsOfTheCubic) {
  EXPECT_EQ(parabolic_anomaly(0.0), 0.0);
  // 1e-5 and -5e-4 take the series, the others Cardano's form.
  for (const double q : {0.5, 3.0, -2.0, 1e-5, -5e-4, 100.0, 1e6}) {
    const double q_given = q;
    const double z = parabolic_anomaly(q_given);
    EXPECT_EQ(q_given, q) << "q is unchanged on return";
    // z + z^3/3 = q to rounding: a few units in the last place of the largest term.
    EXPECT_NEAR(z + z * z * z / 3.0, q, 8e-16 * std::max(std::fabs(q), std::fabs(z * z * z / 3.0))) << "q = " << q;
    EXPECT_EQ(parabolic_anomaly(-q_given), -z) << "odd in q, q = " << q;
  }
}

TEST(ParabolicAnomaly, SeriesMeetsClosedFormAt0001) {
  // Just below 0.001 the series, at 0.001 Cardano's form: one ulp of q apart, so the roots may
  // differ only by the rounding of t - 1/t with t near 1, a couple of units of 2^-52 (the
  // closed form loses about three of its digits there to that cancellation).
  const double at = 0.001;
  const double below = std::nextafter(at, 0.0);
  EXPECT_LT(std::fabs(parabolic_anomaly(at) - parabolic_anomaly(below)), 2.0 * 0x1p-52);
  // Both are roots to that accuracy.
  for (const double q : {below, at}) {
    const double z = parabolic_anomaly(q);
    EXPECT_NEAR(z + z * z * z / 3.0, q, 2.0 * 0x1p-52) << q;
  }
}

TEST(SinhCosh, SymmetricAndOnTheHyperbola) {
  double s, c;
  sinh_cosh(0.0, s, c);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, 1.0);
  for (const double x : {1e-8, 0.3, 1.0, 2.5, 20.0, 100.0, 354.0}) {
    double sp, cp, sn, cn;
    sinh_cosh(x, sp, cp);
    sinh_cosh(-x, sn, cn);
    EXPECT_EQ(sn, -sp) << x;
    EXPECT_EQ(cn, cp) << x;
    EXPECT_GE(cp, 1.0) << x;
    EXPECT_EQ(sp, std::sinh(x)) << x;
    EXPECT_NEAR(cp, std::cosh(x), 4e-16 * std::cosh(x)) << x;
    // c^2 - s^2 = 1 to rounding (of c^2, so only where c is small does it say much).
    if (x <= 2.5) {
      EXPECT_NEAR(cp * cp - sp * sp, 1.0, 4e-16 * cp * cp) << x;
    }
  }
}

TEST(SinhCosh, FiniteWhereTheSquareWouldOverflow) {
  for (const double x : {500.0, -500.0, 709.0}) {
    double s, c;
    sinh_cosh(x, s, c);
    EXPECT_TRUE(std::isfinite(s)) << x;
    EXPECT_TRUE(std::isfinite(c)) << x;
    EXPECT_EQ(c, std::fabs(s)) << x;
    EXPECT_GT(c, 1e200) << x;
  }
}

}  // namespace
