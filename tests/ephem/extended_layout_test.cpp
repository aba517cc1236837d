// Files of the extended layout: more than 400 constants and the blocks 14 (lunar mantle) and
// 15 (TT - TDB). The C routines read their states as the record length of all 15 blocks gives
// them and hold the first 400 constants; the object hands out every constant and both blocks.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "ephem/ephem_test_support.h"
#include "ephem_layout.h"

namespace {

using namespace ephem_test;
using celkit::Body;
using celkit::Ephemeris;
namespace layout = celkit::ephem_layout;

constexpr int kConstants = 450;

std::string name_of(int k) {
  char name[8];
  std::snprintf(name, sizeof name, "C%d", k);
  return name;
}

// The standard file with 450 constants (named C0..C449, value k + 1/4) and blocks 14 (3
// coefficients, 1 sub-interval) and 15 (4 coefficients, 2 sub-intervals) after block 13.
ew::Header extended_header() {
  ew::Header h = standard_header();
  h.constants.clear();
  for (int k = 0; k < kConstants; ++k) h.constants.push_back({name_of(k), k + 0.25});
  h.blocks = ew::packed({{{7, 2},
                          {6, 1},
                          {9, 2},
                          {5, 1},
                          {5, 1},
                          {4, 1},
                          {4, 1},
                          {4, 1},
                          {1, 1},
                          {18, 4},
                          {8, 2},
                          {6, 4},
                          {5, 1},
                          {3, 1},
                          {4, 2}}});
  return h;
}

// Dates in every record, the ends, and the middles of sub-intervals where the reference is exact.
std::vector<double> dates_of(const ew::Header& h) {
  std::vector<double> dates;
  for (double d = h.first; d <= h.last; d += h.step / 8) dates.push_back(d);
  dates.push_back(h.first + 5.123456789);
  dates.push_back(h.last - 0.3);
  return dates;
}

class ExtendedLayout : public InTempDir {};

TEST_F(ExtendedLayout, RecordsAreLongerThanTheirThirteenBlocks) {
  const ew::Header h = extended_header();
  // 512 doubles of the standard blocks, then 3 x 3 x 1 and 1 x 4 x 2.
  ASSERT_EQ(ew::record_doubles(h.blocks), 512 + 9 + 8);
  write_ephemeris(h);
  in_fresh_process([&] {
    std::int32_t nrecl, ksize, nrfile;
    char namfil[80];
    fsizer2(nrecl, ksize, nrfile, namfil);
    EXPECT_EQ(ksize, 2 * 529);
    const Ephemeris ephemeris("QOREPH");
    for (const double jd : dates_of(h)) {
      for (const std::int32_t target : {1, 3, 10, 11}) {
        std::array<double, 6> want;
        pleph(jd, target, 12, want.data());
        const auto got = ephemeris.state(jd, Body{target}, Body::barycentre);
        EXPECT_EQ(0, std::memcmp(got.data(), want.data(), sizeof want)) << jd << " " << target;
      }
      // Mercury's block against the coefficients written: a record read at the wrong length
      // would give another record's coefficients.
      std::array<double, 6> mercury;
      pleph(jd, 1, 12, mercury.data());
      for (int c = 1; c <= 3; ++c) {
        const Expected e = expected(h, 1, c, jd);
        EXPECT_NEAR(mercury[c - 1] * h.au, e.value, e.value_tolerance + 1e-12 * std::fabs(e.value)) << jd;
      }
    }
  });
}

TEST_F(ExtendedLayout, TtMinusTdbAndTheMantleAreTheirBlocks) {
  const ew::Header h = extended_header();
  write_ephemeris(h);
  const Ephemeris ephemeris("QOREPH");
  for (const double jd : dates_of(h)) {
    const Expected tt = expected(h, 15, 1, jd);
    EXPECT_NEAR(ephemeris.tt_minus_tdb(jd), tt.value, tt.value_tolerance) << jd;
    const auto mantle = ephemeris.lunar_mantle(jd);
    for (int c = 1; c <= 3; ++c) {
      const Expected e = expected(h, 14, c, jd);
      EXPECT_NEAR(mantle[c - 1], e.value, e.value_tolerance) << jd << " " << c;
      EXPECT_NEAR(mantle[c + 2], e.rate, e.rate_tolerance) << jd << " " << c;
    }
  }
}

TEST_F(ExtendedLayout, TheObjectHandsOutEveryConstantTheCRoutinesTheFirst400) {
  write_ephemeris(extended_header());
  const Ephemeris ephemeris("QOREPH");
  const auto all = ephemeris.constants();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kConstants));
  for (int k = 0; k < kConstants; ++k) {
    EXPECT_EQ(all[k].first, name_of(k));
    EXPECT_EQ(all[k].second, k + 0.25);
  }
  EXPECT_EQ(ephemeris.constant("C449"), 449.25);
  EXPECT_EQ(ephemeris.constant("C400"), 400.25);

  in_fresh_process([] {
    // Guard entries past the 400 the caller's arrays hold: const_ must leave them alone.
    std::vector<char> names(401 * 6, '#');
    std::vector<double> values(401, -1.0);
    std::array<double, 3> span;
    std::int32_t count = 0;
    const_(names.data(), values.data(), span.data(), count);
    EXPECT_EQ(count, 400);
    EXPECT_EQ(ephhdr.ncon, 400);
    EXPECT_EQ(std::string(names.data() + 6 * 399, 6), "C399  ");
    EXPECT_EQ(values[399], 399.25);
    EXPECT_EQ(std::string(names.data() + 6 * 400, 6), "######");
    EXPECT_EQ(values[400], -1.0);
    // findvals sees the first 400 only.
    const char wanted[] = "C399  C400  ";
    std::array<double, 2> found{-1.0, -1.0};
    findvals(wanted, 2, found.data());
    EXPECT_EQ(found[0], 399.25);
    EXPECT_EQ(found[1], 0.0);
  });
}

TEST_F(ExtendedLayout, AFileWithoutTheBlocksSaysSo) {
  const ew::Header h = standard_header();
  write_ephemeris(h);
  const Ephemeris ephemeris("QOREPH");
  const auto message = [&](auto query) {
    try {
      query();
    } catch (const celkit::Error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { (void)ephemeris.tt_minus_tdb(h.first); }),
            "ephemeris file QOREPH: no TT-TDB (block 15) on the file");
  EXPECT_EQ(message([&] { (void)ephemeris.lunar_mantle(h.first); }),
            "ephemeris file QOREPH: no lunar mantle angular velocity (block 14) on the file");
  // A first-layout file written by the writer leaves record 1 past its 2856 bytes zero.
  EXPECT_EQ(ew::record_doubles(h.blocks), kStandardRecordDoubles);
}

}  // namespace
