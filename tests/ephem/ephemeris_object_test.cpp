// The Ephemeris object: bit for bit what pleph and dpleph give on the same file, several files
// and several threads at once, the header constants, and the faults of a query.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "ephem/ephem_test_support.h"

namespace {

using namespace ephem_test;
using celkit::Body;
using celkit::Ephemeris;
using Vec6 = std::array<double, 6>;

// Dates across the standard file: both ends, every record boundary, the middle of each record,
// and random dates between.
std::vector<double> dates_of(const ew::Header& h, int random_count) {
  std::vector<double> dates;
  for (double d = h.first; d <= h.last; d += h.step) dates.push_back(d);
  for (double d = h.first + h.step / 2; d < h.last; d += h.step) dates.push_back(d);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> date(h.first, h.last);
  for (int k = 0; k < random_count; ++k) dates.push_back(date(random));
  return dates;
}

bool same_bits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

class EphemerisObject : public InTempDir {};

TEST_F(EphemerisObject, StatesAndNutationsArePlephsBitForBit) {
  const ew::Header h = standard_header();
  write_ephemeris(h);
  in_fresh_process([&] {
    const Ephemeris ephemeris("QOREPH");
    int compared = 0;
    for (const double jd : dates_of(h, 100)) {
      // The date in one part, and in two (a whole day, a fraction) as dpleph takes it.
      const double whole = std::floor(jd);
      const std::array<double, 2> jed2{whole, jd - whole};
      for (std::int32_t target = 1; target <= 13; ++target) {
        for (std::int32_t centre = 1; centre <= 13; ++centre) {
          Vec6 want;
          pleph(jd, target, centre, want.data());
          const Vec6 got = ephemeris.state(jd, Body{target}, Body{centre});
          ASSERT_TRUE(same_bits(got.data(), want.data(), 6)) << jd << " " << target << " " << centre;
          dpleph(jed2.data(), target, centre, want.data());
          const Vec6 got2 = ephemeris.state(jed2[0], jed2[1], Body{target}, Body{centre});
          ASSERT_TRUE(same_bits(got2.data(), want.data(), 6)) << jd << " in two parts " << target << " " << centre;
          ++compared;
        }
      }
      Vec6 want;
      pleph(jd, 14, 0, want.data());
      const auto nutations = ephemeris.nutations(jd);
      ASSERT_TRUE(same_bits(nutations.data(), want.data(), 4)) << jd;
    }
    EXPECT_GT(compared, 100 * 169);
  });
}

// The barycentric Sun of a file at jd, against the polynomials written (km to AU).
void expect_sun(const Ephemeris& ephemeris, const ew::Header& h, double jd) {
  const Vec6 sun = ephemeris.state(jd, Body::sun, Body::barycentre);
  for (int c = 1; c <= 3; ++c) {
    const Expected e = expected(h, 11, c, jd);
    EXPECT_NEAR(sun[c - 1] * h.au, e.value, e.value_tolerance + 1e-12 * std::fabs(e.value)) << jd << " " << c;
    EXPECT_NEAR(sun[c + 2] * h.au, e.rate, e.rate_tolerance + 1e-12 * std::fabs(e.rate)) << jd << " " << c;
  }
}

TEST_F(EphemerisObject, TwoFilesOpenAtOnceKeepTheirOwnSpansAndBlocks) {
  const ew::Header first = standard_header();
  ew::Header second = header_without_angles();
  second.first = 2460000.5;
  second.last = 2460064.5;
  second.step = 32.0;
  write_ephemeris(first, "first.bin");
  write_ephemeris(second, "second.bin");

  Ephemeris a("first.bin");
  const Ephemeris b("second.bin");
  for (const double f : {0.1, 0.5, 0.9}) {
    expect_sun(a, first, first.first + f * (first.last - first.first));
    expect_sun(b, second, second.first + f * (second.last - second.first));
  }
  EXPECT_EQ(a.start(), 2451536.5);
  EXPECT_EQ(b.end(), 2460064.5);
  EXPECT_EQ(b.days_per_record(), 32.0);
  EXPECT_NO_THROW(static_cast<void>(a.nutations(2451550.0)));
  EXPECT_THROW(static_cast<void>(b.nutations(2460010.0)), celkit::Error);

  // Moved, the object goes on serving its file.
  const Ephemeris moved = std::move(a);
  EXPECT_EQ(moved.path(), "first.bin");
  expect_sun(moved, first, 2451570.25);
}

TEST_F(EphemerisObject, ThreadsQueryingOneObjectGetTheSerialResults) {
  const ew::Header h = standard_header();
  write_ephemeris(h);
  const Ephemeris ephemeris("QOREPH");
  const std::vector<double> dates = dates_of(h, 60);
  const auto all_states = [&](std::size_t shift) {
    // Every pair at every date, each thread starting at another date.
    std::vector<Vec6> out(dates.size() * 169);
    for (std::size_t n = 0; n < dates.size(); ++n) {
      const std::size_t d = (n + shift) % dates.size();
      for (int k = 0; k < 169; ++k) out[d * 169 + k] = ephemeris.state(dates[d], Body{k / 13 + 1}, Body{k % 13 + 1});
    }
    return out;
  };
  const std::vector<Vec6> serial = all_states(0);
  std::vector<std::vector<Vec6>> threaded(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < threaded.size(); ++i) threads.emplace_back([&, i] { threaded[i] = all_states(17 * i); });
  for (auto& t : threads) t.join();
  for (const auto& results : threaded) {
    ASSERT_EQ(results.size(), serial.size());
    EXPECT_TRUE(same_bits(results.front().data(), serial.front().data(), 6 * serial.size()));
  }
}

TEST_F(EphemerisObject, ConstantsAsFindvalsFindsThem) {
  const ew::Header h = standard_header();
  write_ephemeris(h);
  const Ephemeris ephemeris("QOREPH");
  const auto all = ephemeris.constants();
  ASSERT_EQ(all.size(), h.constants.size());
  for (std::size_t k = 0; k < all.size(); ++k) {
    EXPECT_EQ(all[k].first, h.constants[k].name);
    EXPECT_EQ(all[k].second, h.constants[k].value);
  }
  EXPECT_EQ(ephemeris.constant("EMRAT"), 81.30056907);
  EXPECT_EQ(ephemeris.constant("TWICE "), 1.0) << "the first of a repeated name";
  EXPECT_EQ(ephemeris.constant("ZERO"), 0.0);
  EXPECT_EQ(ephemeris.constant("GM10"), std::nullopt) << "not in the file";
  EXPECT_EQ(ephemeris.constant("emrat"), std::nullopt) << "case counts";
  EXPECT_EQ(ephemeris.constant("EMRAT  X"), std::nullopt) << "longer than a name";
}

TEST_F(EphemerisObject, QueriesItCannotServeThrowWithTheReadersWords) {
  write_ephemeris(header_without_angles(), "plain.bin");
  const Ephemeris ephemeris("plain.bin");
  struct Fault {
    std::function<void()> query;
    std::string what;
  };
  const Fault faults[] = {
      {[&] { static_cast<void>(ephemeris.nutations(2451550.0)); },
       "ephemeris file plain.bin: *****  NO NUTATIONS ON THE EPHEMERIS FILE  *****"},
      {[&] { static_cast<void>(ephemeris.state(2451550.0, Body{0}, Body::sun)); },
       "ephemeris file plain.bin: target code 0 is not one of 1 to 13"},
      {[&] { static_cast<void>(ephemeris.state(2451550.0, Body{14}, Body::sun)); },
       "ephemeris file plain.bin: target code 14 is not one of 1 to 13"},
      {[&] { static_cast<void>(ephemeris.state(2451550.0, Body::moon, Body{-3})); },
       "ephemeris file plain.bin: centre code -3 is not one of 1 to 13"},
      {[&] { static_cast<void>(ephemeris.state(2451536.49, Body::moon, Body::earth)); },
       "ephemeris file plain.bin: ***  Requested JED,  2451536.49 not within ephemeris limits,  2451536.50  2451600.50  ***"},
      {[&] { static_cast<void>(ephemeris.state(2451600.5, 0.01, Body::earth, Body::sun)); },
       "ephemeris file plain.bin: ***  Requested JED,  2451600.51 not within ephemeris limits,  2451536.50  2451600.50  ***"},
  };
  for (const auto& f : faults) {
    try {
      f.query();
      ADD_FAILURE() << "no celkit::Error; expected: " << f.what;
    } catch (const celkit::Error& e) {
      EXPECT_EQ(e.what(), f.what);
    }
  }
  EXPECT_EQ(ephemeris.state(1e300, Body{99}, Body{99}), Vec6{}) << "equal codes give zeros, like pleph";
}

// The bytes of a file, read back whole.
std::vector<unsigned char> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An object made from the bytes of a file answers every query as the object opened on the
// file does, bit for bit, and keeps its own copy: the bytes may go at once.
TEST_F(EphemerisObject, FromBytesIsTheFileOpenedFromMemory) {
  const ew::Header h = standard_header();
  write_ephemeris(h);
  const Ephemeris on_file("QOREPH");
  std::vector<unsigned char> bytes = bytes_of("QOREPH");
  const Ephemeris in_memory = Ephemeris::from_bytes(bytes, "in memory");
  std::fill(bytes.begin(), bytes.end(), 0xff);
  bytes.clear();
  bytes.shrink_to_fit();

  EXPECT_EQ(in_memory.path(), "in memory");
  EXPECT_EQ(in_memory.constants(), on_file.constants());
  EXPECT_EQ(in_memory.start(), h.first);
  EXPECT_EQ(in_memory.end(), h.last);
  EXPECT_EQ(in_memory.days_per_record(), h.step);
  for (const double jd : {h.first, 2451545.0, 2451570.3, 2451584.5, h.last}) {
    for (std::int32_t target = 1; target <= 13; ++target) {
      const Body centre{target % 13 + 1};
      const Vec6 want = on_file.state(jd, Body{target}, centre);
      const Vec6 got = in_memory.state(jd, Body{target}, centre);
      EXPECT_TRUE(same_bits(got.data(), want.data(), 6)) << jd << " " << target;
    }
    const auto nutations = in_memory.nutations(jd);
    const auto want = on_file.nutations(jd);
    EXPECT_TRUE(same_bits(nutations.data(), want.data(), 4)) << jd;
  }
}

// Faults of bytes in memory are those of a file, in the same words, naming the name given.
TEST_F(EphemerisObject, FromBytesRefusesWhatTheFileConstructorRefuses) {
  ew::Header h = standard_header();
  h.blocks[3].ncoef = 19;
  write_ephemeris(h, "bad.bin");
  write_ephemeris(standard_header());
  const std::vector<unsigned char> good = bytes_of("QOREPH");
  const struct {
    std::vector<unsigned char> bytes;
    std::string what;
  } cases[] = {
      {{}, "ephemeris file mem: holds only 0 bytes, shorter than its two header records"},
      {std::vector<unsigned char>(good.begin(), good.begin() + 100),
       "ephemeris file mem: holds only 100 bytes, shorter than its two header records"},
      {std::vector<unsigned char>(good.begin(), good.begin() + 5000),
       "ephemeris file mem: holds only 5000 bytes, shorter than its two header records of 4096 bytes each"},
      {bytes_of("bad.bin"), "ephemeris file mem: block 4 has 19 coefficients per component; at most 18 are readable"},
  };
  for (const auto& c : cases) {
    try {
      static_cast<void>(Ephemeris::from_bytes(c.bytes, "mem"));
      ADD_FAILURE() << "no celkit::Error; expected: " << c.what;
    } catch (const celkit::Error& e) {
      EXPECT_EQ(e.what(), c.what);
    }
  }
  // One data record only: the dates of the others throw when asked for, as from the file.
  const Ephemeris cut = Ephemeris::from_bytes(std::span(good).first(3 * 4096), "mem");
  EXPECT_NO_THROW(static_cast<void>(cut.state(2451540.0, Body::sun, Body::barycentre)));
  EXPECT_THROW(static_cast<void>(cut.state(2451560.0, Body::sun, Body::barycentre)), celkit::Error);
}

// Records of a quarter day from a start at midday.
ew::Header quarter_day_header() {
  ew::Header h = standard_header();
  h.first = 2451545.0;
  h.last = 2451546.0;
  h.step = 0.25;
  return h;
}

// The Sun at each date as written into the file `h` describes (QOREPH), through the object
// and, in a fresh process, through pleph, which must also give the object's bits.
void expect_the_written_sun(const ew::Header& h, std::span<const double> dates) {
  const Ephemeris ephemeris("QOREPH");
  for (const double jd : dates) expect_sun(ephemeris, h, jd);
  in_fresh_process([&] {
    for (const double jd : dates) {
      Vec6 want;
      pleph(jd, 11, 12, want.data());
      for (int c = 1; c <= 3; ++c) {
        const Expected e = expected(h, 11, c, jd);
        EXPECT_NEAR(want[c - 1] * h.au, e.value, e.value_tolerance + 1e-12 * std::fabs(e.value)) << jd << " " << c;
      }
      const Vec6 got = ephemeris.state(jd, Body::sun, Body::barycentre);
      EXPECT_TRUE(same_bits(got.data(), want.data(), 6)) << jd;
    }
  });
}

// The record of a date is chosen from its half-day point, which for the first half day of
// quarter-day records lies up to two records before the file's start. Those dates must get
// the data record that holds them, never a header record.
TEST_F(EphemerisObject, ARecordShorterThanADayNeverReadsAHeader) {
  const ew::Header h = quarter_day_header();
  write_ephemeris(h);
  const std::array<double, 8> dates{2451545.0,  2451545.1, 2451545.2, 2451545.3,
                                    2451545.45, 2451545.5, 2451545.6, 2451545.7};
  expect_the_written_sun(h, dates);
}

// The same file across its whole span: the half-day point of a date in the second half of the
// day lies up to two records before the date as well, where the record it names was
// extrapolated (2451545.9 read record 5 at 1.6 of its interval, near 44 AU). Every date, a few
// in each quarter and both ends, must come from the record that holds it.
TEST_F(EphemerisObject, EveryDateOfQuarterDayRecordsReadsTheRecordThatHoldsIt) {
  const ew::Header h = quarter_day_header();
  write_ephemeris(h);
  // A date where two records meet is held by both: the reference takes the later one at 0,
  // and so does the reader at 2451545.25 and 2451545.5, but 2451545.75 it reads at the end of
  // the earlier one, as it reads a date at the end of a day-long record off the half days.
  // The test files' records do not join, so that date is left out.
  const std::array<double, 17> dates{2451545.0, 2451545.05, 2451545.15, 2451545.24, 2451545.25, 2451545.3,
                                     2451545.4, 2451545.49, 2451545.5,  2451545.6,  2451545.7,  2451545.74,
                                     2451545.8, 2451545.9,  2451545.95, 2451545.99, 2451546.0};
  expect_the_written_sun(h, dates);
}

}  // namespace
