// state: the written polynomials read back, dates, units, record reads, the zero date.
// Every test runs the reader in a child process of its own, since it keeps its file and
// buffer for the run.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "celkit/ephemeris.h"
#include "ephem/ephem_test_support.h"

namespace {

using namespace ephem_test;

using States = std::array<double, 66>;
using Requests = std::array<std::int32_t, 12>;

constexpr Requests kEverything{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

class State : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    write_ephemeris(header_);
  }
  const ew::Header header_ = standard_header();
};

// Compares a state column (or the nutations) with block b as written, scaled by `factor`,
// rates per `unit`.
void expect_block(const ew::Header& h, int b, double jd, const double* got, double factor, Per unit,
                  const char* where) {
  for (int c = 1; c <= ew::components(b); ++c) {
    const Expected e = expected(h, b, c, jd, unit);
    EXPECT_NEAR(got[c - 1], e.value * factor, e.value_tolerance * factor)
        << where << " block " << b << " component " << c;
    EXPECT_NEAR(got[ew::components(b) + c - 1], e.rate * factor, e.rate_tolerance * factor)
        << where << " block " << b << " rate " << c;
  }
}

struct DateCase {
  double jd;
  const char* why;
};
constexpr DateCase kDates[] = {
    {2451536.5, "first date of the file: record 3 at -1"},
    {2451600.5, "last date of the file: served by the last record at +1"},
    {2451544.5, "middle of record 3: 0 for one sub-interval, -1 for two or four"},
    {2451546.5, "a quarter into a record's second half: 0 for four sub-intervals"},
    {2451545.0, "noon inside record 3"},
    {2451570.3, "inside record 5, not a binary fraction"},
    {2451584.5, "start of record 6"},
};

TEST_F(State, PositionsAndRatesAreTheWrittenPolynomials) {
  in_fresh_process([&] {
    // Kilometres and barycentric: the blocks exactly as stored.
    stcomx.kmflag = 1;
    stcomx.baryflag = 1;
    for (const auto& d : kDates) {
      States states{};
      std::array<double, 4> nutations{};
      const double jed2[2] = {d.jd, 0.0};
      state(jed2, kEverything.data(), states.data(), nutations.data());
      for (int b = 1; b <= 10; ++b)
        expect_block(header_, b, d.jd, states.data() + 6 * (b - 1), 1.0, Per::second, d.why);
      expect_block(header_, 11, d.jd, stcomx.sunstate.data(), 1.0, Per::second, d.why);
      expect_block(header_, 12, d.jd, nutations.data(), 1.0, Per::second, d.why);
      expect_block(header_, 13, d.jd, states.data() + 60, 1.0, Per::second, d.why);
    }
  });
}

TEST_F(State, UnitsAndOriginFollowTheSwitches) {
  in_fresh_process([&] {
    constexpr double kJd = 2451545.0;
    const double jed2[2] = {kJd, 0.0};
    for (const std::int32_t kmflag : {0, 1}) {
      for (const std::int32_t baryflag : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "kmflag " << kmflag << " baryflag " << baryflag);
        stcomx.kmflag = kmflag;
        stcomx.baryflag = baryflag;
        States states{};
        std::array<double, 4> nutations{};
        state(jed2, kEverything.data(), states.data(), nutations.data());
        const double factor = kmflag != 0 ? 1.0 : 1.0 / header_.au;
        const Per unit = kmflag != 0 ? Per::second : Per::day;
        expect_block(header_, 11, kJd, stcomx.sunstate.data(), factor, unit, "Sun");
        // Planets and the Earth-Moon barycentre lose the Sun unless baryflag is set; the Moon
        // stays geocentric; nutations and librations are not scaled, their rates follow kmflag.
        for (int b = 1; b <= 10; ++b) {
          std::array<double, 6> column;
          for (int j = 0; j < 6; ++j) {
            const bool heliocentric = b <= 9 && baryflag == 0;
            column[j] = states[6 * (b - 1) + j] + (heliocentric ? stcomx.sunstate[j] : 0.0);
          }
          // Scaling and adding the Sun back round once more: a 1e-14 part of the largest values
          // written, 1e7 km and 1e9 km/day.
          const double slack = 1e-7 * factor;
          const double rate_slack = 1e-5 * factor / (kmflag != 0 ? 86400.0 : 1.0);
          for (int c = 1; c <= 3; ++c) {
            const Expected e = expected(header_, b, c, kJd, unit);
            EXPECT_NEAR(column[c - 1], e.value * factor, e.value_tolerance * factor + slack) << "block " << b;
            EXPECT_NEAR(column[c + 2], e.rate * factor, e.rate_tolerance * factor + rate_slack) << "block " << b;
          }
        }
        expect_block(header_, 12, kJd, nutations.data(), 1.0, unit, "nutations");
        expect_block(header_, 13, kJd, states.data() + 60, 1.0, unit, "librations");
      }
    }
  });
}

TEST_F(State, EverySplitOfADateGivesTheSameState) {
  in_fresh_process([&] {
    const std::array<std::array<double, 2>, 4> splits{
        {{2451545.0, 0.0}, {2451544.5, 0.5}, {2451540.0, 5.0}, {2451545.25, -0.25}}};
    States first{};
    std::array<double, 4> first_nutations{};
    state(splits[0].data(), kEverything.data(), first.data(), first_nutations.data());
    for (const auto& jed2 : splits) {
      States states{};
      std::array<double, 4> nutations{};
      state(jed2.data(), kEverything.data(), states.data(), nutations.data());
      EXPECT_EQ(states, first) << jed2[0] << " + " << jed2[1];
      EXPECT_EQ(nutations, first_nutations) << jed2[0] << " + " << jed2[1];
    }
  });
}

TEST_F(State, BodiesEvaluatedTogetherOrAloneAgreeExactly) {
  // state evaluates the Sun with the first two bodies asked for with rates side by side, and
  // any other body alone through interp; a body must come out the same either way.
  in_fresh_process([&] {
    stcomx.kmflag = 1;
    stcomx.baryflag = 1;
    for (const double jd : {2451545.0, 2451570.3, 2451599.9}) {
      const double jed2[2] = {jd, 0.0};
      std::array<double, 4> nutations;
      for (int x = 1; x <= 10; ++x) {
        States together{}, alone{};
        Requests only{};
        only[x - 1] = 2;
        state(jed2, only.data(), together.data(), nutations.data());
        Requests behind_two{};
        Requests positions{};
        positions[x - 1] = 1;  // positions only: never grouped
        if (x >= 3) {
          behind_two = {2, 2};
          behind_two[x - 1] = 2;
          state(jed2, behind_two.data(), alone.data(), nutations.data());
        } else {
          state(jed2, positions.data(), alone.data(), nutations.data());
        }
        const int compared = x >= 3 ? 6 : 3;
        for (int j = 0; j < compared; ++j)
          EXPECT_EQ(together[6 * (x - 1) + j], alone[6 * (x - 1) + j])
              << "body " << x << " entry " << j << " at " << jd;
      }
    }
  });
}

TEST_F(State, ReadsARecordOnlyWhenTheDateLeavesIt) {
  in_fresh_process([&] {
    const Requests mars{0, 0, 0, 2};
    States states{};
    std::array<double, 4> nutations{};
    const auto reads_at = [&](double jd) {
      const double jed2[2] = {jd, 0.0};
      return reads_during([&] { state(jed2, mars.data(), states.data(), nutations.data()); });
    };
    reads_at(2451590.0);  // loads the header, reads record 6
    EXPECT_EQ(reads_at(2451540.0), 1) << "record 3";
    EXPECT_EQ(reads_at(2451551.0), 0) << "record 3 again, another date";
    EXPECT_EQ(reads_at(2451536.5), 0) << "record 3 again, its first date";
    EXPECT_EQ(reads_at(2451553.0), 1) << "record 4";
    EXPECT_EQ(reads_at(2451540.0), 1) << "back to record 3";
    EXPECT_EQ(reads_at(2451600.5), 1) << "the last date, in record 6";
    EXPECT_EQ(reads_at(2451584.5), 0) << "record 6 again";
    // A query inside the record does no input at all.
    EXPECT_EQ(reads_during([&] {
                double result[6];
                pleph(2451590.0, 4, 11, result);
                pleph(2451595.0, 10, 3, result);
              }),
              0);
  });
}

TEST_F(State, ZeroDateLoadsTheHeaderAndTouchesNothing) {
  in_fresh_process([&] {
    Requests requests = kEverything;
    States states;
    states.fill(-7.0);
    std::array<double, 4> nutations{-7.0, -7.0, -7.0, -7.0};
    const double zero[2] = {0.0, 2451545.0};
    EXPECT_EQ(reads_during([&] { state(zero, requests.data(), states.data(), nutations.data()); }), 3)
        << "header record 1 twice (size, then load) and record 2, no data record";
    EXPECT_EQ(ephhdr.ss[0], header_.first);
    EXPECT_EQ(ephhdr.ipt[9][1], 18);
    EXPECT_EQ(std::string(chrhdr.ttl[0].data(), 6), "celkit");

    const double date[2] = {2451545.0, 0.0};
    state(date, requests.data(), states.data(), nutations.data());
    const auto sun = stcomx.sunstate;
    states.fill(-7.0);
    nutations.fill(-7.0);
    EXPECT_EQ(reads_during([&] { state(zero, requests.data(), states.data(), nutations.data()); }), 0);
    for (double v : states) EXPECT_EQ(v, -7.0);
    for (double v : nutations) EXPECT_EQ(v, -7.0);
    EXPECT_EQ(stcomx.sunstate, sun);
  });
}

TEST_F(State, SunIsSetWithoutRequests) {
  in_fresh_process([&] {
    stcomx.kmflag = 1;
    const Requests none{};
    States states;
    states.fill(-7.0);
    std::array<double, 4> nutations{};
    const double jed2[2] = {2451570.3, 0.0};
    state(jed2, none.data(), states.data(), nutations.data());
    expect_block(header_, 11, 2451570.3, stcomx.sunstate.data(), 1.0, Per::second, "no requests");
    for (double v : states) EXPECT_EQ(v, -7.0) << "nothing asked for, nothing written";
  });
}

class StateWithoutAngles : public InTempDir {};

TEST_F(StateWithoutAngles, NutationsAndLibrationsAbsentAreLeftUntouched) {
  write_ephemeris(header_without_angles());
  in_fresh_process([&] {
    States states;
    states.fill(-7.0);
    std::array<double, 4> nutations{-7.0, -7.0, -7.0, -7.0};
    const double jed2[2] = {2451545.0, 0.0};
    const Requests angles{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
    state(jed2, angles.data(), states.data(), nutations.data());
    for (double v : nutations) EXPECT_EQ(v, -7.0);
    for (double v : states) EXPECT_EQ(v, -7.0);
  });
}

class StateAtTheLastDate : public InTempDir {};

TEST_F(StateAtTheLastDate, ReadsOnlyInsideTheRecord) {
  // The last date is given to the last record at 1 of its interval. The Sun's block ends the
  // 1500-double record, so a sub-interval past its two would be read beyond the record buffer
  // (the sanitizer build reports that); the last sub-interval is taken at normalised time 1.
  // (A span of three and a half records, where the last date lay at 1.5 of a record, is now
  // refused when the header is loaded.)
  ew::Header h = standard_header();
  h.blocks[10].start = 1500 - 3 * 8 * 2 + 1;
  write_ephemeris(h);
  in_fresh_process([&] {
    stcomx.kmflag = 1;
    double result[6];
    pleph(h.last, 11, 12, result);
    for (int c = 1; c <= 3; ++c) {
      double sum = 0.0;  // sub-interval 2 of the fourth data record at normalised time 1: T_j(1) = 1
      for (int j = 0; j < 8; ++j) sum += coefficient(3, 11, 2, c, j);
      EXPECT_EQ(result[c - 1], sum);
    }
  });
}

}  // namespace
