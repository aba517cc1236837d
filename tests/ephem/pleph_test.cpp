// pleph and dpleph: the body relations, target = centre, the switches, nutations and
// librations, and the codes they refuse.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "celkit/ephemeris.h"
#include "ephem/ephem_test_support.h"

namespace {

using namespace ephem_test;
using Vec6 = std::array<double, 6>;

// Compares what pleph and dpleph return with states worked out by arithmetic on the polynomials
// written into a test ephemeris. Bodies evaluates the stored blocks at one date, and each Relation
// combines them into the state wanted for a target and centre. The reader keeps its file, record
// buffer and switches in global state, so the value tests run in a fresh process and set the
// switches inside it. The refusal tests check the message and the stream it is written to.
Vec6 operator+(const Vec6& a, const Vec6& b) {
  Vec6 r;
  for (int j = 0; j < 6; ++j) r[j] = a[j] + b[j];
  return r;
}
// Vec6{} is all zeros, so Vec6{} - v serves as negation in the relations.
Vec6 operator-(const Vec6& a, const Vec6& b) {
  Vec6 r;
  for (int j = 0; j < 6; ++j) r[j] = a[j] - b[j];
  return r;
}
Vec6 operator/(const Vec6& a, double d) {
  Vec6 r;
  for (int j = 0; j < 6; ++j) r[j] = a[j] / d;
  return r;
}

// Block b as written, barycentric (the Moon geocentric), in AU and AU per day.
struct Bodies {
  // Held by reference, so the header must outlive this object.
  const ew::Header& h;
  double jd;
  Vec6 block(int b) const {
    Vec6 v;
    for (int c = 1; c <= 3; ++c) {
      const Expected e = expected(h, b, c, jd);
      // Positions go to entries 0 to 2 and rates to 3 to 5, so component 1 fills v[0] and v[3].
      v[c - 1] = e.value / h.au;
      v[c + 2] = e.rate / h.au;
    }
    return v;
  }
  Vec6 sun() const { return block(11); }
  Vec6 emb() const { return block(3); }
  Vec6 moon() const { return block(10); }
  // The Moon block is the vector from Earth to Moon, and the Moon holds 1 / (1 + emrat) of the
  // pair's mass. With a ratio of 81 the Earth lies 1/82 of that vector behind the barycentre.
  Vec6 earth() const { return emb() - moon() / (1.0 + h.emrat); }
};

struct Relation {
  // These are pleph's codes, not block numbers. Code 3 is the Earth while block 3 is the
  // Earth-Moon barycentre, which has code 13; code 12 is the Solar-System barycentre while block
  // 12 holds the nutations.
  std::int32_t target, centre;
  std::function<Vec6(const Bodies&)> want;
  const char* why;
};
// The Earth and the Moon need the most cases, since neither is stored from the barycentre: each
// has to be derived from blocks 3 and 10, except when one is asked for from the other.
const Relation kRelations[] = {
    {11, 12, [](const Bodies& b) { return b.sun(); }, "the barycentric Sun"},
    {12, 11, [](const Bodies& b) { return Vec6{} - b.sun(); }, "the barycentre from the Sun"},
    {3, 11, [](const Bodies& b) { return b.earth() - b.sun(); }, "heliocentric Earth: barycentre less Moon/(1+emrat)"},
    {10, 3, [](const Bodies& b) { return b.moon(); }, "geocentric Moon as interpolated"},
    {3, 10, [](const Bodies& b) { return Vec6{} - b.moon(); }, "the Earth from the Moon"},
    {10, 11, [](const Bodies& b) { return b.earth() + b.moon() - b.sun(); }, "heliocentric Moon"},
    {13, 11, [](const Bodies& b) { return b.emb() - b.sun(); }, "heliocentric Earth-Moon barycentre, uncorrected"},
    {13, 3, [](const Bodies& b) { return b.moon() / (1.0 + b.h.emrat); }, "barycentre from the Earth"},
    {3, 12, [](const Bodies& b) { return b.earth(); }, "barycentric Earth"},
    {10, 12, [](const Bodies& b) { return b.earth() + b.moon(); }, "barycentric Moon"},
    {5, 11, [](const Bodies& b) { return b.block(5) - b.sun(); }, "heliocentric planet"},
    {2, 4, [](const Bodies& b) { return b.block(2) - b.block(4); }, "one planet from another"},
    {1, 13, [](const Bodies& b) { return b.block(1) - b.emb(); }, "a planet from the Earth-Moon barycentre"},
    {9, 10, [](const Bodies& b) { return b.block(9) - (b.earth() + b.moon()); }, "a planet from the Moon"},
};

class Pleph : public InTempDir {
 protected:
  void SetUp() override {
    // The base class goes first, so that the ephemeris is written into the temporary directory.
    InTempDir::SetUp();
    write_ephemeris(header_);
  }
  // One header both writes the file and gives the expected values, so the two cannot drift apart.
  const ew::Header header_ = standard_header();
};

TEST_F(Pleph, BodyRelations) {
  in_fresh_process([&] {
    for (const double jd : {2451536.5, 2451545.0, 2451600.5}) {
      const Bodies bodies{header_, jd};
      for (const auto& r : kRelations) {
        double result[6];
        pleph(jd, r.target, r.centre, result);
        const Vec6 want = r.want(bodies);
        // A wrong relation is off by at least the Moon's share of the Earth-Moon barycentre,
        // 1e-5 AU; the rounding of the sums is below 1e-13 AU (1e-11 AU/day).
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(result[j], want[j], 1e-13) << r.why << " at " << jd;
        for (int j = 3; j < 6; ++j) EXPECT_NEAR(result[j], want[j], 1e-11) << r.why << " rate at " << jd;
      }
    }
  });
}

TEST_F(Pleph, DplephTakesTheDateInTwoParts) {
  in_fresh_process([&] {
    double one[6], two[6];
    pleph(2451545.0, 3, 11, one);
    // Both parts and their sum are exact in binary, so the results can be compared for equality.
    const double jed2[2] = {2451544.5, 0.5};
    dpleph(jed2, 3, 11, two);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(one[j], two[j]);
  });
}

TEST_F(Pleph, BaryflagIsRestored) {
  in_fresh_process([&] {
    // 7 is neither 0 nor 1, so code that put back a plain true or false would be caught.
    for (const std::int32_t flag : {0, 7}) {
      stcomx.baryflag = flag;
      double result[6];
      pleph(2451545.0, 5, 11, result);
      EXPECT_EQ(stcomx.baryflag, flag);
      // Nutations are a separate case from the body pairs and must leave the flag alone too.
      // Centre 0 is accepted here, though it is refused for a body.
      pleph(2451545.0, 14, 0, result);
      EXPECT_EQ(stcomx.baryflag, flag);
    }
  });
}

TEST_F(Pleph, KilometresWhenKmflagIsSet) {
  in_fresh_process([&] {
    stcomx.kmflag = 1;
    double result[6];
    // Centre 12 needs no subtraction and kilometres need no scaling, so the stored series must
    // come back exactly.
    pleph(2451544.5, 5, 12, result);  // record midpoint: exact reference for one sub-interval
    for (int c = 1; c <= 3; ++c) {
      const Expected e = expected(header_, 5, c, 2451544.5, Per::second);
      EXPECT_EQ(result[c - 1], e.value);
      EXPECT_EQ(result[c + 2], e.rate) << "km per second";
    }
  });
}

TEST_F(Pleph, NutationsAndLibrationsEvenAsTheFirstQuery) {
  // The block table is empty until the header is loaded; the first query of a run must still
  // find the nutations and librations of the file.
  for (const std::int32_t target : {14, 15}) {
    // The process is started inside the loop, so each target really is the first query of its run.
    in_fresh_process([&] {
      constexpr double kJd = 2451546.5;  // normalised time 0 for the four sub-intervals
      // The fill value shows which entries pleph writes.
      double result[6] = {-7.0, -7.0, -7.0, -7.0, -7.0, -7.0};
      pleph(kJd, target, 99, result);  // the centre is not looked at
      // Targets 14 and 15 map to blocks 12 and 13. Rates start right after the n values, so the
      // two nutations have theirs at entries 2 and 3.
      const int block = target == 14 ? 12 : 13;
      const int n = ew::components(block);
      for (int c = 1; c <= n; ++c) {
        const Expected e = expected(header_, block, c, kJd);
        EXPECT_NEAR(result[c - 1], e.value, e.value_tolerance) << "target " << target;
        EXPECT_NEAR(result[n + c - 1], e.rate, e.rate_tolerance) << "target " << target;
      }
      // Nutations fill only four entries; the last two must be set to zero, not left at -7.
      if (target == 14) {
        EXPECT_EQ(result[4], 0.0);
        EXPECT_EQ(result[5], 0.0);
      }
    });
  }
}

class PlephWithoutFile : public InTempDir {};

TEST_F(PlephWithoutFile, TargetEqualToCentreNeedsNoFile) {
  in_fresh_process([] {
    // Code 14 is not a valid centre, yet it gives zeros here, so equality has to be tested before
    // the codes are checked.
    for (const std::int32_t code : {3, 11, 14}) {
      double result[6] = {-7.0, -7.0, -7.0, -7.0, -7.0, -7.0};
      pleph(2451545.0, code, code, result);
      for (double v : result) EXPECT_EQ(v, 0.0);
    }
    // Still zero, which shows that the shortcut returned before anything was read.
    EXPECT_EQ(ephhdr.ss[2], 0.0) << "the header is not loaded";
  });
}

class PlephStops : public InTempDir {};

TEST_F(PlephStops, MissingNutationsOrLibrations) {
  write_ephemeris(header_without_angles());
  double result[6];
  // These two messages are expected on Stream::out, while the code errors in the next test are
  // expected on Stream::err.
  expect_stop([&] { pleph(2451545.0, 14, 3, result); }, 1, Stream::out,
              " *****  NO NUTATIONS ON THE EPHEMERIS FILE  *****\n");
  expect_stop([&] { pleph(2451545.0, 15, 3, result); }, 1, Stream::out,
              " *****  NO LIBRATIONS ON THE EPHEMERIS FILE  *****\n");
}

TEST_F(PlephStops, CodesOutsideTheirRanges) {
  write_ephemeris(standard_header());
  struct Bad {
    std::int32_t target, centre;
    const char* line;
  };
  // The values just outside each range. 14 is a good target but not a good centre, so the two
  // limits must be checked separately.
  for (const Bad& b : {Bad{0, 11, "pleph: target code 0 is not one of 1 to 15\n"},
                       Bad{16, 11, "pleph: target code 16 is not one of 1 to 15\n"},
                       Bad{5, 0, "pleph: centre code 0 is not one of 1 to 13\n"},
                       Bad{5, 14, "pleph: centre code 14 is not one of 1 to 13\n"}}) {
    double result[6];
    expect_stop([&] { pleph(2451545.0, b.target, b.centre, result); }, 1, Stream::err, b.line);
  }
}

}  // namespace
