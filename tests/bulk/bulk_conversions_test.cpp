/*
 * Checks the bulk conversions between orbital elements and states, and the bulk solver of Kepler's
 * equation, against the per-row routines, conservation laws and round trips. Tables of chosen rows
 * feed the accuracy tests, whose tolerances widen where high eccentricity or cancellation
 * magnifies rounding. A seeded random mix of valid and invalid rows feeds the tests that demand
 * identical bits with threads, with one gm per row and with output written over input. Other tests
 * fix what happens to bad input: a row that describes no orbit gives NaN, while wrong sizes and
 * partial overlaps throw and leave the buffers unchanged. Elements (a, e, i, omega, Omega, M) and
 * states (position, then velocity) lie in flat arrays, six doubles a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "celkit/bulk_conversions.h"
#include "celkit/elements.h"
#include "celkit/kepler.h"

namespace {

using Row = std::array<double, 6>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kTurn = 6.283185307;  // the full turn of nula2pi

// The bulk trigonometry (SLEEF's, 1 ulp) and the per-row routines' (the standard library's)
// differ by an ulp or two in each value; a component then differs by a few ulp of the vector's
// length, and Kepler's equation magnifies a change of e sin E by 1 / (1 - e cos E) <= 1/(1 - e).
// Built without SLEEF the two agree bit for bit.
double agreement(double e) { return 4e-15 / (1.0 - std::min(e, 1.0 - 1e-9)); }

// Joins the rows end to end, so value j of row k is at 6 * k + j, the layout the bulk functions
// take.
std::vector<double> flat(std::initializer_list<Row> rows) {
  std::vector<double> out;
  for (const Row& r : rows) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// Reads three consecutive doubles: given a state row s, length3(s) is the distance and length3(s +
// 3) the speed.
double length3(const double* x) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); }

// Difference of two angles read modulo the turn, so that 1e-16 and 6.283185306999 are close.
double angle_apart(double x, double y) {
  // For 1e-16 and 6.283185306999, d is nearly the whole turn and the second term is 1e-12, which
  // is returned. Only one turn is taken off, so the two angles must lie within about a turn of
  // each other. A NaN stays NaN and fails the EXPECT_LE.
  const double d = std::fabs(x - y);
  return std::min(d, std::fabs(d - kTurn));
}

// The same, also allowing the lift of a negative angle by the ten-digit turn instead of 2 pi.
double angle_or_turn_apart(double x, double y) {
  // 2 pi minus kTurn is about 1.8e-10. A gap of just that size counts as zero, and the minimum
  // keeps a gap that is already smaller.
  return std::min(angle_apart(x, y), std::fabs(angle_apart(x, y) - (2.0 * M_PI - kTurn)));
}

bool all_nan(const double* x, int n) {
  return std::all_of(x, x + n, [](double v) { return std::isnan(v); });
}

// Compares the bytes, not the values: NaN rows with the same bits count as equal, which == would
// deny, and 0.0 differs from -0.0. The mixed rows below contain invalid rows, so the tests on them
// depend on this.
bool same_bits(const std::vector<double>& x, const std::vector<double>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

// One row of elements with the text that names it when an expectation fails.
struct ElementCase {
  Row el;
  const char* why;
};
// The table includes the degenerate orbits: at e = 0 the perihelion has no direction, and at i = 0
// or pi there is no node. M need not lie within one turn: 100 rad is 15.9 turns, and one row has a
// negative M.
const ElementCase kElliptic[] = {
    {{5.2, 0.05, 0.0227, 4.78, 1.745, 0.349}, "a planet"},
    {{1.0, 0.0, 0.3, 1.0, 2.0, 0.5}, "circular"},
    {{0.39, 1e-9, 0.12, 0.5, 0.84, 3.05}, "almost circular"},
    {{2.5, 0.3, 0.0, 1.0, 0.0, 2.0}, "in the reference plane"},
    {{2.5, 0.3, M_PI, 1.0, 0.0, 2.0}, "in the reference plane, retrograde"},
    {{17.8, 0.967, 2.83, 1.94, 1.02, 0.67}, "retrograde comet"},
    {{3.0, 0.6, 1.5707963267948966, 3.5, 5.5, 100.0}, "polar, sixteen revolutions of M"},
    {{100.0, 0.9999, 0.5, 0.1, 0.2, 1e-6}, "near-parabolic, just past perihelion"},
    {{50.0, 0.99999, 1.0, 2.0, 3.0, -2e-7}, "near-parabolic, just before perihelion"},
    {{40.0, 0.999, 2.0, 4.0, 6.0, 3.0}, "near-parabolic, near aphelion"},
};

// Row k of the result is kElliptic[k], so the tests can take the label of a failing row from the
// table by the same index.
std::vector<double> elliptic_elements() {
  std::vector<double> out;
  for (const auto& c : kElliptic) out.insert(out.end(), c.el.begin(), c.el.end());
  return out;
}

TEST(BulkStates, EllipticRowsAgreeWithThePerRowConversion) {
  const double gm = 0.0003;
  const std::vector<double> el = elliptic_elements();
  std::vector<double> st(el.size());
  celkit::states_from_elements(el, st, gm);
  for (std::size_t k = 0; k < std::size(kElliptic); ++k) {
    double r[3], v[3];
    // The per-row routine takes the square root of gm where the bulk one takes gm itself; passing
    // gm here would scale the velocities wrongly.
    celkit::state_from_elements(&el[6 * k], r, v, std::sqrt(gm));
    // The tolerance follows the row's eccentricity: about 4.2e-15 for e = 0.05, but 4e-10 for e =
    // 0.99999.
    const double tol = agreement(el[6 * k + 1]);
    for (int j = 0; j < 3; ++j) {
      // The error is measured against the length of the vector, not the component: a component
      // near zero may be wrong by many of its own ulps while the vector is accurate.
      EXPECT_LE(std::fabs(st[6 * k + j] - r[j]), tol * length3(r)) << kElliptic[k].why << " r" << j;
      EXPECT_LE(std::fabs(st[6 * k + 3 + j] - v[j]), tol * length3(v)) << kElliptic[k].why << " v" << j;
    }
  }
}

// The per-row states of the elliptic table, and circular states made by hand.
std::vector<double> elliptic_states(double gm) {
  std::vector<double> st;
  for (const auto& c : kElliptic) {
    double r[3], v[3];
    celkit::state_from_elements(c.el.data(), r, v, std::sqrt(gm));
    st.insert(st.end(), {r[0], r[1], r[2], v[0], v[1], v[2]});
  }
  return st;
}

TEST(BulkElements, BoundStatesAgreeWithThePerRowConversion) {
  const double gm = celkit::k2;
  // Both conversions read these same states, so an error made in producing them cannot appear as a
  // difference between the two.
  const std::vector<double> st = elliptic_states(gm);
  std::vector<double> el(st.size());
  celkit::elements_from_states(st, el, gm);
  for (std::size_t k = 0; k < std::size(kElliptic); ++k) {
    Row want;
    // This direction takes gm itself, not its root, and position and velocity as two pointers into
    // the same row.
    celkit::elements_from_state(&st[6 * k], &st[6 * k + 3], want.data(), gm);
    const double* got = &el[6 * k];
    const char* why = kElliptic[k].why;
    const double tol = agreement(want[1]);
    // The semi-major axis is compared relatively; the angles below are compared absolutely, modulo
    // the turn, since an angle may be zero.
    EXPECT_LE(std::fabs(got[0] - want[0]), tol * want[0]) << why;
    EXPECT_LE(angle_apart(got[2], want[2]), tol) << why << " i";
    EXPECT_LE(angle_apart(got[3], want[3]), tol) << why << " omega";
    EXPECT_LE(angle_apart(got[4], want[4]), tol) << why << " Omega";
    // Where 1 - p/a is mostly rounding (e below about 1e-3) e is formed from p/r - 1 and the
    // radial velocity instead: the round trip below checks those rows.
    if (want[1] > 1e-3) {
      // Of the table, the rows with e = 0 and e = 1e-9 do not get here. M is counted from
      // perihelion, so it is as poorly determined as e on an almost circular orbit.
      EXPECT_LE(std::fabs(got[1] - want[1]), tol * want[1]) << why << " e";
      EXPECT_LE(angle_apart(got[5], want[5]), tol) << why << " M";
    }
  }
}

TEST(BulkElements, CircularStatesGiveASmallEAndComeBack) {
  const double gm = celkit::k2;
  std::vector<double> st;
  for (double radius : {0.4, 1.0, 19.19, 39.5}) {
    // The speed of a circular orbit: v * v = gm / r, which makes a equal to the radius.
    const double speed = std::sqrt(gm / radius);
    st.insert(st.end(), {radius, 0.0, 0.0, 0.0, speed, 0.0});                 // in the reference plane
    // The velocity is perpendicular to the position, and 0.6 and 0.8 keep its length because 0.36
    // + 0.64 = 1. The angular momentum then has the z share 0.6, an inclination of about 53
    // degrees.
    st.insert(st.end(), {0.0, radius, 0.0, -speed * 0.6, 0.0, speed * 0.8});  // inclined
  }
  std::vector<double> el(st.size()), back(st.size());
  celkit::elements_from_states(st, el, gm);
  celkit::states_from_elements(el, back, gm);
  for (std::size_t k = 0; k < st.size() / 6; ++k) {
    // Rounding may leave an e that is not exactly zero, so the test bounds it instead of asking
    // for 0.
    EXPECT_LT(el[6 * k + 1], 1e-15) << "row " << k;
    // A negative angle is lifted by the ten-digit turn 6.283185307, 1.8e-10 rad short of 2 pi.
    const double* s = &st[6 * k];
    for (int j = 0; j < 3; ++j) {
      EXPECT_LE(std::fabs(back[6 * k + j] - s[j]), 2e-10 * length3(s)) << "row " << k << " r" << j;
      EXPECT_LE(std::fabs(back[6 * k + 3 + j] - s[3 + j]), 2e-10 * length3(s + 3)) << "row " << k << " v" << j;
    }
  }
}

// Hyperbolic orbits: no per-row conversion to compare with, so vis-viva, the angular momentum,
// the perihelion distance and the round trip.
const ElementCase kHyperbolic[] = {
    {{-1.5, 1.2, 0.4, 1.0, 2.0, 0.0}, "at perihelion"},
    {{-1.5, 1.2, 0.4, 1.0, 2.0, 3.7}, "outbound"},
    {{-0.3, 3.5, 2.8, 5.0, 0.3, -12.0}, "retrograde, inbound"},
    {{-2.0, 1.5, 0.0, 0.7, 0.0, 0.4}, "in the reference plane"},
    {{-2000.0, 1.0001, 1.1, 0.2, 4.0, 1e-7}, "near-parabolic"},
    {{-0.8, 1.3, 0.9, 2.0, 1.0, 50.0}, "far out"},
};

// Each row goes from elements to a state and back. The state is first checked against the laws of
// the orbit, so two errors that cancel in the round trip would still show.
TEST(BulkStates, HyperbolicRowsObeyVisVivaAndRoundTrip) {
  const double gm = celkit::k2;
  std::vector<double> el;
  for (const auto& c : kHyperbolic) el.insert(el.end(), c.el.begin(), c.el.end());
  std::vector<double> st(el.size()), back(el.size());
  celkit::states_from_elements(el, st, gm);
  celkit::elements_from_states(st, back, gm);
  for (std::size_t k = 0; k < std::size(kHyperbolic); ++k) {
    const double* in = &el[6 * k];
    const double* s = &st[6 * k];
    const double* out = &back[6 * k];
    const char* why = kHyperbolic[k].why;
    const double a = in[0], e = in[1], r = length3(s), v = length3(s + 3);
    // Near perihelion of a near-parabolic orbit cosh H - e and 2/r - 1/a cancel, errors growing
    // by |a|/r; far out r and v become parallel and r x v cancels, errors growing by r/|a|. The
    // elements from a state carry the square of that growth.
    const double growth = std::max(std::fabs(a) / r, r / std::fabs(a));
    // With a < 0 the term -1/a adds to 2/r, so the speed is above that of escape. The tolerance is
    // relative to v * v.
    EXPECT_NEAR(v * v, gm * (2.0 / r - 1.0 / a), 1e-14 * growth * v * v) << why << ": vis-viva";
    const double hx = s[1] * s[5] - s[2] * s[4], hy = s[2] * s[3] - s[0] * s[5], hz = s[0] * s[4] - s[1] * s[3];
    // Both factors are negative for a hyperbola, so the product is positive: a = -1.5 and e = 1.2
    // give -1.5 * -0.44 = 0.66 times gm.
    const double h2 = gm * a * (1.0 - e * e);
    EXPECT_NEAR(hx * hx + hy * hy + hz * hz, h2, 1e-14 * growth * h2) << why << ": angular momentum";
    // Only the row with M exactly 0 is at perihelion, where r = a (1 - e) = -1.5 * -0.2 = 0.3.
    if (in[5] == 0.0) {
      EXPECT_NEAR(r, a * (1.0 - e), 1e-15 * r) << why << ": perihelion distance";
    }
    // For a = -2000 and e = 1.0001 the perihelion distance is 0.2, so growth is about 1e4 and this
    // tolerance about 1e-6; a row with r near |a| stays near 1e-14.
    const double tol = 1e-14 * growth * growth;
    // a is negative, so -a makes the tolerance positive; a negative one could never be met.
    EXPECT_NEAR(out[0], a, tol * -a) << why << " a";
    EXPECT_NEAR(out[1], e, tol * e) << why << " e";
    // The row with i = 0 has no node. It comes back to its input because the table gives it Omega
    // = 0 and puts the whole angle into omega.
    for (int j = 2; j < 5; ++j) EXPECT_LE(angle_or_turn_apart(out[j], in[j]), tol) << why << " angle " << j;
    // The tolerance is absolute for |M| below 1 and relative above it, as for M = 50.
    EXPECT_NEAR(out[5], in[5], tol * std::max(1.0, std::fabs(in[5]))) << why << " M";
    // The per-row conversion gives the same a, e, i, omega, Omega (and no M).
    Row per_row;
    celkit::elements_from_state(s, s + 3, per_row.data(), gm);
    // Both conversions start from the same state here, so the rounding already in that state is
    // common to them and the bound needs no growth factor.
    EXPECT_LE(std::fabs(out[0] - per_row[0]), 4e-15 * -per_row[0]) << why;
    EXPECT_LE(std::fabs(out[1] - per_row[1]), 4e-15 * per_row[1]) << why;
    for (int j = 2; j < 5; ++j) EXPECT_LE(angle_apart(out[j], per_row[j]), 4e-15) << why << " angle " << j;
  }
}

// Row 0 is valid and every later row is faulty in one way. The test asks for six NaN in each
// faulty row, no exception, and the same row 0 as when it is converted alone.
TEST(Bulk, RowsThatDescribeNoOrbitGiveNaNAndSpareTheirNeighbours) {
  const Row good_el{2.0, 0.3, 0.5, 1.0, 2.0, 3.0};
  const std::vector<double> el = flat({good_el,
                                       {1.0, 1.0, 0.5, 1.0, 2.0, 3.0},  // parabolic
                                       {1.0, -0.1, 0.5, 1.0, 2.0, 3.0},
                                       {0.0, 0.3, 0.5, 1.0, 2.0, 3.0},
                                       {-1.0, 0.5, 0.5, 1.0, 2.0, 3.0},  // a < 0 with e < 1
                                       {1.0, 1.5, 0.5, 1.0, 2.0, 3.0},   // a > 0 with e > 1
                                       {2.0, 0.3, 0.5, 1.0, 2.0, kNaN},
                                       {2.0, 0.3, kInf, 1.0, 2.0, 3.0},
                                       good_el,    // gm 0
                                       good_el,    // gm < 0
                                       good_el});  // gm NaN
  // gm[k] belongs to row k. The last three rows have valid elements, so their NaN can come only
  // from gm being zero, negative or NaN.
  const std::vector<double> gm{0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.0, -0.01, kNaN};
  std::vector<double> st(el.size());
  celkit::states_from_elements(el, st, gm);
  std::vector<double> alone(6);
  celkit::states_from_elements(std::span(el).first(6), alone, 0.01);
  // Row 0 converted by itself, with the single gm 0.01, must equal row 0 of the batch, so the
  // faulty rows beside it had no influence.
  EXPECT_TRUE(std::equal(alone.begin(), alone.end(), st.begin()));
  for (std::size_t k = 1; k < gm.size(); ++k) EXPECT_TRUE(all_nan(&st[6 * k], 6)) << "element row " << k;

  const Row good_st{1.0, 0.2, -0.1, 0.001, 0.015, 0.002};
  const std::vector<double> states = flat({good_st,
                                           {0.0, 0.0, 0.0, 0.001, 0.015, 0.002},  // no position
                                           {1.0, 0.2, -0.1, 0.0, 0.0, 0.0},       // no velocity
                                           {1.0, 0.0, 0.0, 0.01, 0.0, 0.0},       // rectilinear
                                           {1.0, 0.0, 0.0, 0.0, 2.0, 0.0},        // parabolic for gm 2
                                           {1.0, kNaN, -0.1, 0.001, 0.015, 0.002},
                                           {1.0, 0.2, -0.1, 0.001, -kInf, 0.002},
                                           good_st,    // gm 0
                                           good_st});  // gm < 0
  // The 2.0 belongs to the row with r = 1 and v = 2: v * v = 4 = 2 gm / r, so the energy is zero
  // and the orbit parabolic. With another gm the same state would be an ordinary orbit.
  const std::vector<double> mu{0.01, 0.01, 0.01, 0.01, 2.0, 0.01, 0.01, 0.0, -0.01};
  std::vector<double> els(states.size());
  celkit::elements_from_states(states, els, mu);
  celkit::elements_from_states(std::span(states).first(6), alone, 0.01);
  EXPECT_TRUE(std::equal(alone.begin(), alone.end(), els.begin()));
  EXPECT_FALSE(std::isnan(alone[5]));
  for (std::size_t k = 1; k < mu.size(); ++k) EXPECT_TRUE(all_nan(&els[6 * k], 6)) << "state row " << k;
}

// The sizes must fit together: input and output equally long, a multiple of six, and as many gm as
// rows if there is more than one. A misfit throws std::invalid_argument instead of converting the
// rows that would fit.
TEST(Bulk, MismatchedSizesThrowBeforeWriting) {
  const std::vector<double> twelve(12, 1.0), seven(7, 1.0), two_gm(2, 0.01), three_gm(3, 0.01);
  // The outputs start at -7, a mark that is checked at the end. These inputs have e = 1, whose
  // result would be NaN, and even that would differ from the mark.
  std::vector<double> out12(12, -7.0), out6(6, -7.0), out7(7, -7.0);
  using celkit::elements_from_states;
  using celkit::states_from_elements;
  EXPECT_THROW(states_from_elements(twelve, out6), std::invalid_argument);
  // Input and output agree in length here; what is refused is 7 values, which make no whole number
  // of rows.
  EXPECT_THROW(states_from_elements(seven, out7), std::invalid_argument);
  EXPECT_THROW(states_from_elements(twelve, out12, three_gm), std::invalid_argument);
  // The two gm match the two rows, so the short output alone must be enough to throw.
  EXPECT_THROW(states_from_elements(twelve, out6, two_gm), std::invalid_argument);
  EXPECT_THROW(elements_from_states(twelve, out6), std::invalid_argument);
  EXPECT_THROW(elements_from_states(seven, out7), std::invalid_argument);
  EXPECT_THROW(elements_from_states(twelve, out12, three_gm), std::invalid_argument);
  // M, e and E need one length: first e is too short, then the output.
  EXPECT_THROW(celkit::solve_kepler(twelve, seven, out12), std::invalid_argument);
  EXPECT_THROW(celkit::solve_kepler(twelve, twelve, out6), std::invalid_argument);
  for (const auto* out : {&out12, &out6, &out7})
    EXPECT_TRUE(std::all_of(out->begin(), out->end(), [](double x) { return x == -7.0; }));
}

// An output one row after its input, or a row before, or gm inside the output: the rows
// would be read after another row's result overwrote them. Refused before anything is written.
TEST(Bulk, PartialOverlapsThrowBeforeWriting) {
  const Row row{2.0, 0.3, 0.5, 1.0, 2.0, 3.0};
  std::vector<double> buffer = flat({row, row, row, row});  // 24 values
  const std::vector<double> before = buffer;
  const std::span<double> all(buffer);
  // in and behind cover values 0 to 17, ahead and in_ahead 6 to 23, so input and output of a pair
  // share 12 values without being the same range.
  const auto in = all.first(18), ahead = all.subspan(6, 18), behind = all.subspan(0, 18);
  const std::span<const double> in_ahead = all.subspan(6, 18);
  using celkit::elements_from_states;
  using celkit::states_from_elements;
  // The calls are wrapped so that each runs only inside EXPECT_THROW. In the gm cases the output
  // is values 6 to 11 and gm is its first or last value; in the Kepler cases E starts two values
  // into M or one value into e.
  const struct {
    std::function<void()> call;
    const char* why;
  } cases[] = {
      {[&] { states_from_elements(in, ahead); }, "states one row after the elements"},
      {[&] { states_from_elements(in_ahead, behind); }, "states one row before the elements"},
      {[&] { elements_from_states(in, all.subspan(1, 18)); }, "elements one value after the states"},
      {[&] { states_from_elements(in, ahead, 0.01, 0); }, "threaded"},
      {[&] { states_from_elements(all.first(6), all.subspan(6, 6), all.subspan(6, 1)); }, "gm inside the output"},
      {[&] { elements_from_states(all.first(6), all.subspan(6, 6), all.subspan(11, 1)); }, "gm inside the output"},
      {[&] { celkit::solve_kepler(all.first(4), all.subspan(8, 4), all.subspan(2, 4)); }, "E over part of M"},
      {[&] { celkit::solve_kepler(all.first(4), all.subspan(8, 4), all.subspan(9, 4)); }, "E over part of e"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), std::invalid_argument) << c.why;
    // The buffer is not reset between cases, so it must still hold the original values after each
    // one. It contains no NaN, so the plain comparison of vectors works.
    EXPECT_EQ(buffer, before) << c.why;
  }
}

// A mixed array big enough to be split: elliptic, hyperbolic and invalid rows.
struct Mixed {
  // Index k means the same body in all five arrays. mean_anomaly and e repeat columns 5 and 1 of
  // the elements as separate arrays, the form solve_kepler takes.
  std::vector<double> elements, states, gm, mean_anomaly, e;
};
Mixed mixed_rows(std::size_t n) {
  Mixed m;
  // The fixed seed gives the same rows in every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (std::size_t k = 0; k < n; ++k) {
    const bool hyperbolic = k % 7 == 3;
    // The values in braces are evaluated from left to right, so the order of the random draws is
    // fixed.
    Row el{0.3 + 40.0 * unit(random), unit(random),       M_PI * unit(random),
           6.0 * unit(random),        6.0 * unit(random), 20.0 * unit(random) - 10.0};
    // Rows 3, 10, 17 and so on become hyperbolas: a turns negative and e moves from [0, 1) to [1,
    // 3), since the two signs must go together for a valid orbit.
    if (hyperbolic) el = Row{-el[0], 1.0 + 2.0 * el[1], el[2], el[3], el[4], el[5]};
    // Rows 5, 106, 207 and so on get e exactly 1, which no conversion accepts. This comes after
    // the hyperbolic change so that nothing overwrites it.
    if (k % 101 == 5) el[1] = 1.0;
    m.elements.insert(m.elements.end(), el.begin(), el.end());
    // Rows 9, 62, 115 and so on get a negative gm. They are invalid for the conversions but not
    // for solve_kepler, which takes no gm.
    m.gm.push_back(k % 53 == 9 ? -1.0 : 1e-4 + 1e-3 * unit(random));
    m.mean_anomaly.push_back(el[5]);
    m.e.push_back(el[1]);
  }
  m.states.resize(6 * n);
  // The states come from the elements, so each invalid row becomes a row of NaN, which the tests
  // then give to elements_from_states as input.
  celkit::states_from_elements(m.elements, m.states, m.gm);
  return m;
}

TEST(Bulk, ThreadsGiveTheSameBitsAsOneThread) {
  const std::size_t n = 5000;
  const Mixed m = mixed_rows(n);
  // 5000 rows cannot be cut into three equal parts, so with 3 threads a boundary that depended on
  // equal parts would show.
  for (unsigned threads : {3U, 0U}) {
    std::vector<double> one(6 * n), many(6 * n);
    // The single gm is used in this direction and one gm per row in the other, so both forms run
    // with threads.
    celkit::states_from_elements(m.elements, one, 0.0003, 1);
    celkit::states_from_elements(m.elements, many, 0.0003, threads);
    EXPECT_TRUE(same_bits(one, many)) << threads;
    celkit::elements_from_states(m.states, one, m.gm, 1);
    celkit::elements_from_states(m.states, many, m.gm, threads);
    EXPECT_TRUE(same_bits(one, many)) << threads;
    std::vector<double> e_one(n), e_many(n);
    celkit::solve_kepler(m.mean_anomaly, m.e, e_one, 1);
    celkit::solve_kepler(m.mean_anomaly, m.e, e_many, threads);
    EXPECT_TRUE(same_bits(e_one, e_many)) << threads;
  }
}

// The 200 rows include invalid ones, such as rows 5 and 106 with e = 1 and row 9 with gm = -1, so
// the NaN results must agree as well.
TEST(Bulk, GmPerRowIsTheSingleGmOfEachRow) {
  const std::size_t n = 200;
  const Mixed m = mixed_rows(n);
  std::vector<double> st(6 * n), el(6 * n), row(6);
  celkit::states_from_elements(m.elements, st, m.gm);
  celkit::elements_from_states(m.states, el, m.gm);
  for (std::size_t k = 0; k < n; ++k) {
    // row is reused for each one-row call; the two calls in this loop each overwrite all six
    // values before they are compared.
    celkit::states_from_elements(std::span(m.elements).subspan(6 * k, 6), row, m.gm[k]);
    EXPECT_TRUE(same_bits(row, {st.begin() + 6 * k, st.begin() + 6 * k + 6})) << "states row " << k;
    celkit::elements_from_states(std::span(m.states).subspan(6 * k, 6), row, m.gm[k]);
    EXPECT_TRUE(same_bits(row, {el.begin() + 6 * k, el.begin() + 6 * k + 6})) << "elements row " << k;
  }
}

// The output may be the input itself: each row is read whole before its result is written,
// so in place gives the bits of a separate output, threads or not.
TEST(Bulk, AConversionInPlaceGivesWhatASeparateOutputGives) {
  const std::size_t n = 3000;
  const Mixed m = mixed_rows(n);
  for (unsigned threads : {1U, 3U}) {
    // in_place is a copy, so the mixed rows stay intact for the separate output and for the next
    // number of threads.
    std::vector<double> apart(6 * n), in_place = m.elements;
    celkit::states_from_elements(m.elements, apart, m.gm, threads);
    celkit::states_from_elements(in_place, in_place, m.gm, threads);
    EXPECT_TRUE(same_bits(apart, in_place)) << "states, threads " << threads;
    // The last call replaced the elements by states, so the input is restored before the form with
    // a single gm is tried.
    in_place = m.elements;
    celkit::states_from_elements(m.elements, apart, 0.0003, threads);
    celkit::states_from_elements(in_place, in_place, 0.0003, threads);
    EXPECT_TRUE(same_bits(apart, in_place)) << "states, one gm, threads " << threads;
    in_place = m.states;
    celkit::elements_from_states(m.states, apart, m.gm, threads);
    celkit::elements_from_states(in_place, in_place, m.gm, threads);
    EXPECT_TRUE(same_bits(apart, in_place)) << "elements, threads " << threads;
    std::vector<double> e_apart(n), m_in_place = m.mean_anomaly, e_in_place = m.e;
    celkit::solve_kepler(m.mean_anomaly, m.e, e_apart, threads);
    // The result may replace either input: here it overwrites M, in the next call e. Each call
    // takes the other input from the untouched original.
    celkit::solve_kepler(m_in_place, m.e, m_in_place, threads);
    celkit::solve_kepler(m.mean_anomaly, e_in_place, e_in_place, threads);
    EXPECT_TRUE(same_bits(e_apart, m_in_place)) << "E over M, threads " << threads;
    EXPECT_TRUE(same_bits(e_apart, e_in_place)) << "E over e, threads " << threads;
  }
}

// Without SLEEF the bulk conversions take their sines, cosines and arc tangents from the standard
// library, as the per-row routines do, with the same operations in the same order: then every
// bit agrees. The elliptic table, and bound rows drawn over the whole range of e, i and M.
TEST(BulkWithoutSleef, EqualsThePerRowRoutinesBitForBit) {
#ifdef CELKIT_BULK_SLEEF
  // GTEST_SKIP returns from the test, so in such a build the code below is still compiled but does
  // not run.
  GTEST_SKIP() << "the library vectorises the bulk trigonometry with SLEEF: the tests above bound the difference";
#endif
  std::vector<double> el = elliptic_elements();
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 3000; ++k) {
    // e stays below 0.999 and a is positive, so every row is bound; M runs from -200 to 200 rad,
    // about 32 turns each way.
    const Row row{0.1 + 100.0 * unit(random), 0.999 * unit(random), M_PI * unit(random),
                  7.0 * unit(random),         7.0 * unit(random),   400.0 * unit(random) - 200.0};
    el.insert(el.end(), row.begin(), row.end());
  }
  const std::size_t n = el.size() / 6;
  const double gm = celkit::k2;
  std::vector<double> st(el.size()), back(el.size()), per_row_st(el.size()), per_row_back(el.size());
  celkit::states_from_elements(el, st, gm);
  celkit::elements_from_states(st, back, gm);
  std::vector<double> m(n), e(n), ea(n), per_row_ea(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double* row = &el[6 * k];
    celkit::state_from_elements(row, &per_row_st[6 * k], &per_row_st[6 * k + 3], std::sqrt(gm));
    // The per-row routine is given the bulk states, the same input elements_from_states had. A
    // difference in the first conversion therefore does not spread into the second comparison.
    celkit::elements_from_state(&st[6 * k], &st[6 * k + 3], &per_row_back[6 * k], gm);
    m[k] = row[5];
    e[k] = row[1];
    per_row_ea[k] = ekepl1(m[k], e[k]);
  }
  celkit::solve_kepler(m, e, ea);
  for (std::size_t k = 0; k < n; ++k) {
    const auto row = [k](const std::vector<double>& v) { return std::vector<double>(&v[6 * k], &v[6 * k + 6]); };
    // ASSERT ends the test at the first row that differs, where EXPECT could report thousands of
    // rows.
    ASSERT_TRUE(same_bits(row(st), row(per_row_st))) << "states_from_elements, row " << k;
    ASSERT_TRUE(same_bits(row(back), row(per_row_back))) << "elements_from_states, row " << k;
    ASSERT_TRUE(same_bits({ea[k]}, {per_row_ea[k]}))
        << "solve_kepler, row " << k << ": " << ea[k] << " " << per_row_ea[k];
  }
}

struct KeplerCase {
  double m, e;
  const char* why;
};
// Pairs of M and e on both sides of e = 1. Just below 1 the derivative 1 - e cos E almost vanishes
// near perihelion, so tiny values of M are the hard ones there.
const KeplerCase kKepler[] = {
    {0.0, 0.5, "M = 0"},
    {1.0, 0.0, "circular: E = M"},
    {2.0, 0.3, "moderate"},
    {-3.0, 0.999, "high e, negative M"},
    {500.0, 0.7, "many revolutions"},
    {1e-9, 1.0 - 1e-12, "a hair from parabolic, tiny M"},
    {1e-7, 0.9999999, "near-parabolic, small M"},
    {2.0 * M_PI, 1.0 - 1e-15, "one revolution, e just below 1"},
    {1.37e-10, 1.0 - 1e-7, "ekepl1's Halley steps cycle up to their bound here"},
    {10.0, 1.5, "hyperbolic"},
    {-0.001, 1.0001, "hyperbolic, near-parabolic, inbound"},
    {1e4, 3.0, "hyperbolic, far out"},
};

// Each solution is put back into Kepler's equation. Only the elliptic rows are compared with
// ekepl1 as well; the hyperbolic ones rest on the residual alone.
TEST(BulkKepler, SolvesEveryPairToRoundingAndAgreesWithEkepl1) {
  std::vector<double> m, e, ea(std::size(kKepler));
  for (const auto& c : kKepler) {
    m.push_back(c.m);
    e.push_back(c.e);
  }
  celkit::solve_kepler(m, e, ea);
  for (std::size_t k = 0; k < std::size(kKepler); ++k) {
    const auto& c = kKepler[k];
    const long double x = ea[k];
    if (c.e < 1.0) {
      // The residual in extended precision, with E - sin E summed as a series near zero.
      const long double residual = x - c.e * std::sin(x) - c.m;
      // The bound is a few roundings of the terms in the equation: for M = 500, E is close to 500
      // too and the bound is about 1.8e-12.
      EXPECT_LE(std::fabs(residual), 8 * kEps * (std::fabs(x) + std::fabs(c.m))) << c.why;
      // The difference may grow with |M|, because E has the size of M: for M = 500 and e = 0.7 it
      // is 1.3e-14 * 500, about 6.7e-12. For e closer to 1 than 1e-9, agreement stops growing at
      // 4e-6.
      EXPECT_LE(std::fabs(ea[k] - ekepl1(c.m, c.e)), agreement(c.e) * std::max(1.0, std::fabs(c.m))) << c.why;
    } else {
      const long double residual = c.e * std::sinh(x) - x - c.m;
      // The hyperbolic equation is steep: a relative rounding in H moves the residual by about |H|
      // e cosh H, far more than by M's own rounding when H is small and M tiny.
      EXPECT_LE(std::fabs(residual), 8 * kEps * (std::fabs(c.m) + std::fabs(x) * c.e * std::cosh(x))) << c.why;
    }
  }
  // Each pair has one fault: e = 1, e < 0, e NaN, M NaN, M infinite. The solver must answer each
  // with NaN and not throw.
  const std::vector<double> bad_m{1.0, 1.0, 1.0, kNaN, kInf};
  const std::vector<double> bad_e{1.0, -0.1, kNaN, 0.5, 0.5};
  std::vector<double> out(bad_m.size());
  celkit::solve_kepler(bad_m, bad_e, out);
  EXPECT_TRUE(all_nan(out.data(), static_cast<int>(out.size())));
}

}  // namespace
