/*
 * Checks the three axis rotations against quarter turns that can be worked by hand, then uses
 * rotat1 as the yardstick for the element conversions equecl and eclequ. Each conversion changes
 * the orbital angles in place. The result is judged by turning the orbit's normal and perihelion
 * direction the same way, then by converting there and back, and last by comparing positions from
 * eph. The frame tests therefore mean something only while the rotation tests pass, the in-place
 * one included.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/elements.h"
#include "celkit/rotations.h"

namespace {

using Vec = std::array<double, 3>;
using Rotation = void (*)(const double*, double*, const double&);
constexpr double kDeg = M_PI / 180.0;

// The obliquity of equecl and eclequ, from its single-precision sine and cosine.
const double kEps = std::atan2(static_cast<double>(0.3977834f), static_cast<double>(0.91747934f));

struct QuarterTurn {
  Rotation rot;
  double phi;
  Vec in, want;
  const char* why;
};
const QuarterTurn kQuarter[] = {
    {rotat1, 90 * kDeg, {0, 1, 0}, {0, 0, 1}, "rotat1 turns y into z"},
    {rotat1, -90 * kDeg, {0, 0, 1}, {0, 1, 0}, "rotat1 back"},
    {rotat1, 90 * kDeg, {1, 0, 0}, {1, 0, 0}, "rotat1 keeps the x axis"},
    {rotat2, 90 * kDeg, {1, 0, 0}, {0, 0, 1}, "rotat2 turns x into z: the opposite sense"},
    {rotat2, 90 * kDeg, {0, 0, 1}, {-1, 0, 0}, "rotat2 turns z into -x"},
    {rotat2, -90 * kDeg, {0, 0, 1}, {1, 0, 0}, "rotat2 by -90"},
    {rotat3, 90 * kDeg, {1, 0, 0}, {0, 1, 0}, "rotat3 turns x into y"},
    {rotat3, -90 * kDeg, {0, 1, 0}, {1, 0, 0}, "rotat3 back"},
    {rotat3, 90 * kDeg, {0, 0, 1}, {0, 0, 1}, "rotat3 keeps the z axis"},
};

TEST(Rotations, QuarterTurns) {
  for (const auto& c : kQuarter) {
    Vec out{};
    c.rot(c.in.data(), out.data(), c.phi);
    // The double nearest pi/2 has a cosine of about 6.1e-17, so a component that should be 0 comes
    // out that small; 1e-16 just admits it.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.want[k], 1e-16) << c.why << " component " << k;
  }
}

TEST(Rotations, InPlaceZeroAndInverse) {
  const Vec v{0.3, -1.7, 2.9};
  for (Rotation rot : {rotat1, rotat2, rotat3}) {
    for (double phi : {0.0, 0.4, -2.2, 3.0}) {
      Vec two{}, same = v, back{};
      rot(v.data(), two.data(), phi);
      // A rotation must read both components it mixes before it stores either, or the second
      // result would be built from an overwritten first. The frame tests below rely on this when
      // they turn vectors in place.
      rot(same.data(), same.data(), phi);
      EXPECT_EQ(same, two) << "source and destination the same array, phi=" << phi;
      rot(two.data(), back.data(), -phi);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], v[k], 1e-15) << "turned back, phi=" << phi;
      EXPECT_NEAR(std::hypot(two[0], two[1], two[2]), std::hypot(v[0], v[1], v[2]), 1e-15) << "length kept";
    }
    Vec zero{};
    rot(v.data(), zero.data(), 0.0);
    // Exact equality holds because cos 0 is exactly 1 and sin 0 exactly 0.
    EXPECT_EQ(zero, v) << "phi = 0 copies the vector";
  }
}

using Elements = std::array<double, 6>;

// The orbit's normal and its perihelion direction, the two vectors that fix i, omega and Omega.
Vec normal(const Elements& el) {
  return {std::sin(el[2]) * std::sin(el[4]), -std::sin(el[2]) * std::cos(el[4]), std::cos(el[2])};
}
// The unit x axis turned by omega about z, by i about x, then by Omega about z. At i = 0 it
// depends on omega + Omega alone, so comparing vectors still works where the separate angles are
// not unique.
Vec perihelion(const Elements& el) {
  const double cw = std::cos(el[3]), sw = std::sin(el[3]), cn = std::cos(el[4]), sn = std::sin(el[4]);
  const double ci = std::cos(el[2]);
  return {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * std::sin(el[2])};
}

struct FrameCase {
  Elements el;
  const char* why;
};
// The obliquity is about 23.44 degrees. With the node at 0, equecl takes i = 40 to 16.56 and
// leaves the node, but i = 10 would become -13.44: i must be 13.44 instead, with the node at 180
// and omega moved from 30 to 210.
const FrameCase kFrames[] = {
    {{2.5, 0.1, 10 * kDeg, 30 * kDeg, 40 * kDeg, 1.0}, "a general inclined orbit"},
    {{1.2, 0.3, 150 * kDeg, 300 * kDeg, 200 * kDeg, 4.0}, "retrograde"},
    {{3.0, 0.05, 70 * kDeg, 10 * kDeg, 350 * kDeg, 0.0}, "steep orbit, node just below 360"},
    {{1.0, 0.2, 10 * kDeg, 30 * kDeg, 0.0, 2.0}, "node on the x axis, i below the obliquity"},
    {{1.0, 0.2, 40 * kDeg, 30 * kDeg, 0.0, 2.0}, "node on the x axis, i above the obliquity"},
    {{1.0, 0.2, 40 * kDeg, 30 * kDeg, M_PI, 2.0}, "node on the -x axis"},
    {{1.0, 0.2, 0.0, 30 * kDeg, 50 * kDeg, 2.0}, "orbit in the reference plane"},
};

// equecl turns the orientation from the equator to the ecliptic: the normal and the
// perihelion direction of the new angles are the old ones turned by rotat1 through -eps.
// eclequ does the opposite with +eps.
TEST(FrameChange, TurnsNormalAndPerihelion) {
  struct Way {
    void (*change)(double*);
    double phi;
    const char* name;
  } const ways[] = {{equecl, -kEps, "equecl"}, {eclequ, kEps, "eclequ"}};
  for (const auto& w : ways) {
    for (const auto& c : kFrames) {
      Elements el = c.el;
      w.change(el.data());
      for (double x : el) ASSERT_TRUE(std::isfinite(x)) << w.name << ": " << c.why;
      Vec n = normal(c.el), p = perihelion(c.el);
      rotat1(n.data(), n.data(), w.phi);
      rotat1(p.data(), p.data(), w.phi);
      const Vec n_new = normal(el), p_new = perihelion(el);
      for (int k = 0; k < 3; ++k) {
        // The stored cos and sin of eps are single-precision roundings: 1e-7 covers them.
        EXPECT_NEAR(n_new[k], n[k], 1e-7) << w.name << " normal: " << c.why;
        EXPECT_NEAR(p_new[k], p[k], 1e-7) << w.name << " perihelion: " << c.why;
      }
      EXPECT_GE(el[2], 0.0) << w.name << ": " << c.why;
      EXPECT_LE(el[2], M_PI) << w.name << ": " << c.why;
      EXPECT_GE(el[3], 0.0);
      EXPECT_LT(el[3], 6.283185307);
      // The node keeps its sign while omega is lifted into one positive turn. The slack lets a
      // node of exactly -pi pass.
      EXPECT_GT(el[4], -M_PI - 1e-15);
      EXPECT_LE(el[4], M_PI);
      EXPECT_EQ(el[0], c.el[0]);
      EXPECT_EQ(el[1], c.el[1]);
      EXPECT_EQ(el[5], c.el[5]) << "a, e and M pass bit for bit";
    }
  }
}

TEST(FrameChange, RoundTripToAMicrodegree) {
  for (const auto& c : kFrames) {
    // Leaves the first three orbits; the others are covered by the vector comparison above, which
    // needs no unique node.
    if (c.el[2] == 0.0 || c.el[4] == 0.0 || c.el[4] == M_PI) continue;  // node undefined or on the x axis
    Elements el = c.el;
    equecl(el.data());
    eclequ(el.data());
    EXPECT_NEAR(el[2], c.el[2], 1e-6 * kDeg) << c.why;
    EXPECT_NEAR(std::remainder(el[3] - c.el[3], 2 * M_PI), 0.0, 1e-6 * kDeg) << c.why;
    // The remainder drops whole turns: a node given as 350 degrees and returned as -10 differs by
    // -360, which counts as 0.
    EXPECT_NEAR(std::remainder(el[4] - c.el[4], 2 * M_PI), 0.0, 1e-6 * kDeg) << c.why;
    EXPECT_GT(std::fabs(el[2] - c.el[2]) + std::fabs(std::remainder(el[4] - c.el[4], 2 * M_PI)), 0.0)
        << "not exact: the stored cos and sin of eps are not consistent";
  }
}

// The position of eph from the ecliptic elements equals the equatorial position turned to
// the ecliptic, to about one part in 1e8.
TEST(FrameChange, EphemerisPositionsAgree) {
  for (const auto& c : kFrames) {
    Elements ecl = c.el;
    equecl(ecl.data());
    Vec from_equ{}, from_ecl{};
    eph(c.el.data(), from_equ.data());
    rotat1(from_equ.data(), from_equ.data(), -kEps);
    eph(ecl.data(), from_ecl.data());
    // a, e and M are shared, so only the orientation can differ. The distance is at most a(1 + e),
    // so the tolerance grows with a: 5e-8 for a = 2.5.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(from_ecl[k], from_equ[k], 1e-8 * c.el[0] * 2) << c.why;
  }
}

}  // namespace
