#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "celkit/elements.h"
#include "celkit/kepler.h"
#include "near_parabolic.h"

namespace {

using Vec = std::array<double, 3>;
using Elements = std::array<double, 6>;
constexpr double kDeg = M_PI / 180.0;
constexpr double kSqrtMu = 0.017202098902128322;  // pv's fixed sqrt(mu)
constexpr double kTurn = 6.283185307;             // the full turn of nula2pi

struct State {
  Vec r, v;
};
State state_of(const Elements& el) {
  State s{};
  pv(el.data(), s.r.data(), s.v.data());
  return s;
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

struct FixedState {
  Elements el;
  Vec r, v;
  double tol;
  const char* why;
};
const FixedState kFixed[] = {
    {{1, 0, 0, 0, 0, 0}, {1, 0, 0}, {0, kSqrtMu, 0}, 0.0, "circular orbit at perihelion: exact"},
    {{1, 0.5, 0, 0, 0, 0}, {0.5, 0, 0}, {0, kSqrtMu* std::sqrt(3.0), 0}, 1e-17, "perihelion, v^2 = mu (2/q - 1/a)"},
    {{1, 0.5, 0, 0, 0, M_PI}, {-1.5, 0, 0}, {0, -kSqrtMu* std::sqrt(1.0 / 3.0), 0}, 1e-15, "aphelion"},
    {{2, 0, 90 * kDeg, 0, 90 * kDeg, 0},
     {0, 2, 0},
     {0, 0, kSqrtMu / std::sqrt(2.0)},
     1e-15,
     "polar orbit, node on the y axis: moves north"},
};

TEST(StateFromElements, KnownPositions) {
  for (const auto& c : kFixed) {
    const State s = state_of(c.el);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s.r[k], c.r[k], c.tol) << c.why << " position " << k;
      EXPECT_NEAR(s.v[k], c.v[k], c.tol) << c.why << " velocity " << k;
    }
  }
}

const Elements kOrbits[] = {
    {5.2, 0.05, 1.3 * kDeg, 274 * kDeg, 100 * kDeg, 20 * kDeg},
    {2.0, 0.2, 150 * kDeg, 30 * kDeg, 60 * kDeg, 45 * kDeg},
    {1.0, 0.1, 30 * kDeg, 40 * kDeg, 50 * kDeg, 10 * kDeg},
    {17.8, 0.967, 162.2 * kDeg, 111.3 * kDeg, 58.4 * kDeg, 38.4 * kDeg},
    {0.39, 0.2056, 7.0 * kDeg, 29.1 * kDeg, 48.3 * kDeg, 174.8 * kDeg},
    {3.0, 0.6, 89.9 * kDeg, 200 * kDeg, 300 * kDeg, 359 * kDeg},
};

// vis-viva, the plane of the orbit, and agreement with eph: relations pv has to obey.
TEST(StateFromElements, VisVivaPlaneAndEph) {
  for (const auto& el : kOrbits) {
    const State s = state_of(el);
    const double r = norm(s.r);
    const double want_v2 = kSqrtMu * kSqrtMu * (2.0 / r - 1.0 / el[0]);
    EXPECT_NEAR(dot(s.v, s.v), want_v2, 1e-13 * want_v2) << "vis-viva, a=" << el[0];
    const Vec n{std::sin(el[2]) * std::sin(el[4]), -std::sin(el[2]) * std::cos(el[4]), std::cos(el[2])};
    EXPECT_NEAR(dot(s.r, n), 0.0, 1e-15 * r) << "position in the orbit plane, a=" << el[0];
    EXPECT_NEAR(dot(s.v, n), 0.0, 1e-15 * norm(s.v)) << "velocity in the orbit plane, a=" << el[0];
    Vec angular{s.r[1] * s.v[2] - s.r[2] * s.v[1], s.r[2] * s.v[0] - s.r[0] * s.v[2],
                s.r[0] * s.v[1] - s.r[1] * s.v[0]};
    EXPECT_GT(dot(angular, n), 0.0) << "motion in the prograde sense of the normal, a=" << el[0];
    Vec p{};
    eph(el.data(), p.data());
    // eph solves Kepler by the fixed point: for e = 0.967 it stops up to ~3e-12 off in E.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], s.r[k], 5e-12 * el[0]) << "eph against pv, a=" << el[0];
  }
}

// Comets of perihelion 1 AU near e = 1, shortly after perihelion: eph (through kepler) lands
// where pv (through ekepl1) does. kepler may end 1e-13 / (1 - e cos E) from the root in E, which
// moves the position by |dr/dE| = sqrt(a^2 sin^2 E + b^2 cos^2 E) times that; the rest is the
// rounding of positions of a AU.
TEST(StateFromElements, EphAgreesWithPvNearParabolic) {
  for (const auto& c : kNearParabolic) {
    const Elements el{1.0 / (1.0 - c.e), c.e, 0.3, 1.0, 2.0, c.m};
    const State s = state_of(el);
    Vec p{};
    eph(el.data(), p.data());
    const Vec off{p[0] - s.r[0], p[1] - s.r[1], p[2] - s.r[2]};
    const double ea = ekepl1(c.m, c.e), a = el[0], b = a * std::sqrt(1.0 - c.e * c.e);
    const double speed_in_e = std::hypot(a * std::sin(ea), b * std::cos(ea));
    const double allowed = speed_in_e * 1.01e-13 / (1.0 - c.e * std::cos(ea)) + 2e-15 * a;
    EXPECT_LT(norm(off), allowed) << c.why << " e=" << c.e << " M=" << c.m;
  }
}

// e = 1 with a finite a is no orbit (pv used to give a fall along a line, finite): every face
// gives NaN, as the bulk conversions give for the same row.
TEST(StateFromElements, EccentricityOneIsNoOrbit) {
  const struct {
    Elements el;
    const char* why;
  } cases[] = {
      {{1.0, 1.0, 10.0, 0.0, 0.0, 10.0}, "the row of the report, angles taken as radians"},
      {{1.0, 1.0, 0.3, 1.0, 2.0, 0.0}, "at perihelion"},
      {{100.0, 1.0, 0.3, 1.0, 2.0, 0.5}, "a long orbit"},
      {{-2.0, 1.0, 0.3, 1.0, 2.0, 0.5}, "a negative a"},
  };
  for (const auto& c : cases) {
    Vec r{}, v{}, p{};
    pv(c.el.data(), r.data(), v.data());
    eph(c.el.data(), p.data());
    for (int j = 0; j < 3; ++j) {
      EXPECT_TRUE(std::isnan(r[j])) << c.why << " pv r" << j;
      EXPECT_TRUE(std::isnan(v[j])) << c.why << " pv v" << j;
      EXPECT_TRUE(std::isnan(p[j])) << c.why << " eph r" << j;
    }
    celkit::state_from_elements(c.el.data(), r.data(), v.data(), 0.0172);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isnan(r[j]) && std::isnan(v[j])) << c.why << " state_from_elements";
  }
}

TEST(StateFromElements, WholeRevolutionsOfMeanAnomaly) {
  for (const auto& el : kOrbits) {
    Elements later = el;
    later[5] += 2 * M_PI * 5;
    const State s = state_of(el), t = state_of(later);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(t.r[k], s.r[k], 1e-12 * el[0]) << "a=" << el[0];
      EXPECT_NEAR(t.v[k], s.v[k], 1e-12 * norm(s.v)) << "a=" << el[0];
    }
  }
}

// An angle difference folded into (-pi, pi].
double angle_off(double got, double want) { return std::remainder(got - want, 2 * M_PI); }

void expect_same_orbit(const Elements& got, const Elements& want, double tol, const char* why) {
  EXPECT_NEAR(got[0], want[0], tol * want[0]) << why << ": a";
  EXPECT_NEAR(got[1], want[1], tol) << why << ": e";
  for (int k = 2; k < 6; ++k) EXPECT_NEAR(angle_off(got[k], want[k]), 0.0, tol) << why << ": angle " << k;
}

TEST(ElementsFromState, ProgradeRoundTripShowsTenDigitTurn) {
  const Elements el{5.2, 0.05, 1.3 * kDeg, 274 * kDeg, 100 * kDeg, 20 * kDeg};
  const State s = state_of(el);
  Elements back{};
  e1(s.r.data(), s.v.data(), back.data(), 0.0);
  EXPECT_NEAR(back[0], el[0], 1e-11 * el[0]);
  for (int k : {1, 2, 4, 5}) EXPECT_NEAR(back[k], el[k], 1e-11 * el[k]) << "element " << k;
  // u - nu is negative here, and nula2pi lifts it by 6.283185307, not 2 pi.
  EXPECT_NEAR(back[3], el[3] - (2 * M_PI - kTurn), 1e-12);
  EXPECT_NEAR(2 * M_PI - kTurn, 1.7958e-10, 1e-13);
}

TEST(ElementsFromState, RoundTripsThroughPv) {
  for (const auto& el : kOrbits) {
    const State s = state_of(el);
    Elements back{};
    e1(s.r.data(), s.v.data(), back.data(), 0.0);
    // 1e-9: the 1.8e-10 of the ten-digit turn plus the single-precision mu of e1 and pv.
    expect_same_orbit(back, el, 1e-9, "round trip");
    EXPECT_GE(back[2], 0.0);
    EXPECT_LE(back[2], M_PI) << "i in [0, pi]";
    const State again = state_of(back);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(again.r[k], s.r[k], 1e-9 * el[0]) << "pv of e1 returns the position, a=" << el[0];
      EXPECT_NEAR(again.v[k], s.v[k], 1e-9 * norm(s.v)) << "and the velocity, a=" << el[0];
    }
  }
}

TEST(ElementsFromState, RetrogradeKeepsItsInclinationAndPerihelion) {
  const Elements el{2.0, 0.2, 150 * kDeg, 30 * kDeg, 60 * kDeg, 45 * kDeg};
  const State s = state_of(el);
  Elements back{};
  e1(s.r.data(), s.v.data(), back.data(), 0.0);
  EXPECT_NEAR(back[2], 150 * kDeg, 1e-12) << "not -30 degrees";
  EXPECT_NEAR(back[3], 30 * kDeg, 1e-12) << "not about 201 degrees";
  EXPECT_NEAR(back[4], 60 * kDeg, 1e-12);
  EXPECT_NEAR(back[5], 45 * kDeg, 1e-12);
}

// States in the reference plane (z = vz = 0): the node is undefined, so Omega = 0 and omega
// counts from the x axis; pv of the result must return the state.
TEST(ElementsFromState, ReferencePlane) {
  struct {
    State s;
    double incl;
    const char* why;
  } const cases[] = {
      {{{-0.7, 1.1, 0.0}, {-0.014, -0.006, 0.0}}, 0.0, "prograde, i = 0"},
      {{{1.2, 0.5, 0.0}, {0.004, -0.015, 0.0}}, M_PI, "retrograde, i = pi"},
      {{{-0.3, -0.9, -0.0}, {-0.016, 0.008, 0.0}}, M_PI, "retrograde, a zero of either sign"},
      {{{0.8, 0.0, 0.0}, {0.0, kSqrtMu / std::sqrt(0.8), 0.0}}, 0.0, "circular, on the x axis"},
  };
  for (const auto& c : cases) {
    Elements back{};
    e1(c.s.r.data(), c.s.v.data(), back.data(), 0.0);
    for (double x : back) ASSERT_TRUE(std::isfinite(x)) << c.why;
    EXPECT_EQ(back[2], c.incl) << c.why;
    EXPECT_EQ(back[4], 0.0) << c.why;
    const State again = state_of(back);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(again.r[k], c.s.r[k], 1e-9) << c.why << " position " << k;
      EXPECT_NEAR(again.v[k], c.s.v[k], 1e-11) << c.why << " velocity " << k;
    }
  }
  // Prograde in the plane: omega is the longitude of perihelion omega + Omega of pv's input.
  const Elements el{1.5, 0.3, 0.0, 40 * kDeg, 70 * kDeg, 100 * kDeg};
  const State s = state_of(el);
  ASSERT_EQ(s.r[2], 0.0);
  Elements back{};
  e1(s.r.data(), s.v.data(), back.data(), 0.0);
  EXPECT_NEAR(back[3], 110 * kDeg, 1e-9);
  EXPECT_NEAR(back[5], 100 * kDeg, 1e-9);
}

// Distance of a relative offset from the nearest of 0 to 3 turn gaps 2 pi - 6.283185307.
double off_whole_gaps(double relative_offset) {
  const double gap = 2 * M_PI - kTurn;
  double best = relative_offset;
  for (int k = 1; k <= 3; ++k) best = std::fmin(best, std::fabs(relative_offset - k * gap));
  return best;
}

// Circular states in the reference plane and out of it, at several radii. sqrt(1 - p/a) keeps
// only the rounding of p/a there: e came back as 1e-8 to 2.6e-8, or 1 - p/a was negative. e must
// be of the size of rounding, and pv must return the state up to the ten-digit turn alone, which
// moves the body along its circle by whole gaps 2 pi - 6.283185307 relative to the radius: M
// comes back two gaps low when nu came out negative (through nu, then itself), omega a gap high
// from that lifted nu and a gap low for each lift of its own; the node stays below pi and is not
// lifted. The body lands 0 to 3 gaps from where it was.
TEST(ElementsFromState, CircularStatesRoundTrip) {
  std::vector<State> states;
  // Exactly circular by construction, as a user would type them: x = r, vy = sqrt(mu / r).
  for (double r : {0.39, 1.0, 5.2, 19.19, 30.07}) {
    states.push_back({{r, 0.0, 0.0}, {0.0, std::sqrt(kSqrtMu * kSqrtMu / r), 0.0}});
  }
  // Circular through pv: in the plane, inclined, retrograde.
  for (int k = 0; k < 300; ++k) {
    const double incl[] = {0.0, 0.4, 2.5};
    const Elements el{0.3 + 0.173 * k, 0.0, incl[k % 3], 0.0, k % 3 == 0 ? 0.0 : 1.1, 0.37 * k};
    states.push_back(state_of(el));
  }
  for (const auto& s : states) {
    Elements back{};
    e1(s.r.data(), s.v.data(), back.data(), 0.0);
    const double r = norm(s.r);
    EXPECT_LT(back[1], 2e-15) << "r=" << r;
    const State again = state_of(back);
    const Vec dr{again.r[0] - s.r[0], again.r[1] - s.r[1], again.r[2] - s.r[2]};
    const Vec dv{again.v[0] - s.v[0], again.v[1] - s.v[1], again.v[2] - s.v[2]};
    EXPECT_LT(off_whole_gaps(norm(dr) / r), 1e-14) << "position, r=" << r;
    EXPECT_LT(off_whole_gaps(norm(dv) / norm(s.v)), 1e-14) << "velocity, r=" << r;
  }
}

// Small eccentricities keep their digits: sqrt(1 - p/a) lost up to 1.4e-8 of them.
TEST(ElementsFromState, SmallEccentricityKeepsItsDigits) {
  for (double e : {1e-5, 1e-6, 1e-7, 1e-8}) {
    for (const auto& orbit : kOrbits) {
      Elements el = orbit;
      el[1] = e;
      const State s = state_of(el);
      Elements back{};
      e1(s.r.data(), s.v.data(), back.data(), 0.0);
      EXPECT_NEAR(back[1], e, 1e-13) << "a=" << el[0];
    }
  }
}

TEST(ElementsFromState, UnboundStateGivesNoMeanAnomaly) {
  const Vec r{1.0, 0.0, 0.0};
  const Vec v{0.0, 0.03, 0.001};  // above escape speed sqrt(2 mu) = 0.0243 at 1 AU
  Elements el{};
  e1(r.data(), v.data(), el.data(), 0.0);
  EXPECT_LT(el[0], 0.0);
  EXPECT_GE(el[1], 1.0);
  EXPECT_TRUE(std::isnan(el[5]));
  for (int k = 2; k < 5; ++k) EXPECT_TRUE(std::isfinite(el[k])) << "angle " << k << " still stored";
}

// The mass enters only through mu: the same state read with a heavier body gives the same
// plane but another a, e, omega, M; the orbit of that mu returns the state.
TEST(ElementsFromState, MassEntersThroughMu) {
  const Elements el{1.0, 0.1, 30 * kDeg, 40 * kDeg, 50 * kDeg, 10 * kDeg};
  const State s = state_of(el);
  Elements light{}, heavy{};
  e1(s.r.data(), s.v.data(), light.data(), 0.0);
  expect_same_orbit(light, el, 1e-9, "massless");
  const double m = 0.0002959122082855911 / 1000.0;
  e1(s.r.data(), s.v.data(), heavy.data(), m);
  EXPECT_NEAR(heavy[2], light[2], 1e-15) << "i unchanged";
  EXPECT_NEAR(heavy[4], light[4], 1e-15) << "Omega unchanged";
  EXPECT_NEAR(heavy[0] / light[0] - 1.0, -0.0012, 0.0002) << "a about 0.12 % smaller";
  EXPECT_GT(std::fabs(heavy[1] - light[1]), 1e-5);
  EXPECT_GT(std::fabs(heavy[3] - light[3]), 1e-5);
  EXPECT_GT(std::fabs(heavy[5] - light[5]), 1e-5);
  const double mu = static_cast<float>(0.000295912206638604 + m);
  State again{};
  celkit::state_from_elements(heavy.data(), again.r.data(), again.v.data(), std::sqrt(mu));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(again.r[k], s.r[k], 1e-12) << "position " << k;
    EXPECT_NEAR(again.v[k], s.v[k], 1e-14) << "velocity " << k;
  }
}

}  // namespace
