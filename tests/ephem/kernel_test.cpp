// Kernels of the DAF/SPK container, written here by a writer of the test's own laid out from
// the container's description (not the kit's writer): types 2 and 3, both byte orders, several
// segments for one body, several kernels, the chains from target to centre, text constants,
// and one clear error for each kind of bad kernel.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "celkit/ephemeris_file.h"
#include "ephem/ephem_test_support.h"

namespace {

using namespace ephem_test;
using celkit::Body;
using celkit::Ephemeris;
using Vec6 = std::array<double, 6>;

// Builds binary kernels from lists of TestSegment, writes them to disk, opens them through
// Ephemeris and compares its answers with states computed directly from the same lists.
// TestSegment::coefficient feeds both sides: kernel_bytes stores its values and TestSegment::state
// sums them, so the two must agree up to rounding. For a pair of bodies, expected adds segment
// states from each body up to code 0 and subtracts the sums, and expect_state compares those
// kilometres with the kit's AU. The refusal tests damage a valid kernel, or ask an intact one for
// something it cannot serve, and check the error text.
constexpr double kJ2000 = 2451545.0;
constexpr double kDay = 86400.0;
// Must equal the kit's built-in AU, because expect_state multiplies by it to get back to
// kilometres. A test that loads its own AU, such as 1.5e8, has to convert with that value instead.
constexpr double kAu = 149597870.7;

// ---------------------------------------------------------------------------------------------
// The test's writer

struct TestSegment {
  // The centre is the body the states are measured from, and code 0 ends a chain. Type 2 holds
  // three position series and its rates are their derivatives; type 3 holds six series, so its
  // rates are independent of its positions.
  std::int32_t target, centre, type;
  // The covered span can be shorter than the records: 80 days in records of 32 need three records,
  // which run to day 56 while the summary still stops at day 40.
  double first_day, last_day;  // days from JD 2451545.0 that the summary covers
  double init_day;             // start of the first record
  double days_per_record;
  std::int32_t ncoef;
  // Last and with a default, so the initialiser lists can leave it out.
  std::int32_t frame = 1;
  // Coefficient j of component c (0 to 5) in record r, km (km/s for type 3's rates).
  double coefficient(int r, int c, int j) const {
    // The phase depends on target, centre, record, component and index, so reading the wrong
    // series or record changes the result. The divisor makes high terms small: at j = 12 it is
    // 145.
    const double scale = c < 3 ? 1e7 : 10.0;
    return scale * std::sin(1.0 + 0.37 * target + 0.11 * centre + 1.3 * r + 0.7 * c + 2.1 * j) / (1 + j * j);
  }
  int components() const { return type == 2 ? 3 : 6; }
  std::int32_t records() const {
    // The last record may overhang the span, hence the rounding up. The 1e-9 keeps a quotient that
    // rounding pushed just over a whole number from adding a record: 80 / 16 gives 5, not 6.
    return static_cast<std::int32_t>(std::ceil((last_day - init_day) / days_per_record - 1e-9));
  }

  // The state the segment's series give at `day` (days from JD 2451545.0): the Chebyshev
  // polynomials from their definition (test support), not a recurrence.
  Vec6 state(double day) const {
    const double seconds = day * kDay;
    const double length = days_per_record * kDay;
    const double init = init_day * kDay;
    // The clamp gives the end date to the last record: at day 40 with 16-day records from day -40
    // the quotient is 5, which becomes record 4, evaluated at x = 1.
    const int r = std::clamp(static_cast<int>(std::floor((seconds - init) / length)), 0, records() - 1);
    const double mid = init + (r + 0.5) * length, radius = length / 2;
    // Maps the record onto -1 to 1. For 16-day records from day -40, day -36 is in record 0 with
    // its middle at day -32 and a radius of 8 days, so x = -0.5.
    const double x = (seconds - mid) / radius;
    Vec6 s{};
    for (int c = 0; c < components(); ++c) {
      for (int j = 0; j < ncoef; ++j) {
        const Chebyshev t = chebyshev(j, x);
        if (c < 3) {
          s[c] += coefficient(r, c, j) * t.t;
          // The derivative is taken in x, and x changes by 1 per radius seconds, so dividing by
          // the radius gives km/s.
          if (type == 2) s[c + 3] += coefficient(r, c, j) * t.dt / radius;
        } else {
          // Type 3 rates are summed like positions, with no division by the radius, since their
          // coefficients are already in km/s.
          s[c] += coefficient(r, c, j) * t.t;
        }
      }
    }
    return s;
  }
};

// Bytes of a value in the chosen order.
template <class T>
void put(std::vector<unsigned char>& out, std::size_t at, T value, bool big) {
  auto bytes = std::bit_cast<std::array<unsigned char, sizeof(T)>>(value);
  // The bytes start in the machine's own order, so they are reversed only when the wanted order
  // differs from it. This keeps the writer independent of the host.
  if (big != (std::endian::native == std::endian::big)) std::reverse(bytes.begin(), bytes.end());
  // Writing past the end grows the buffer, which lets the segment data be appended without working
  // out its size first. Writing inside it overwrites in place, which the damage functions rely on.
  if (out.size() < at + sizeof(T)) out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, bytes.data(), sizeof(T));
}

// A kernel: the file record, summary records of at most `per_record` summaries each (each
// followed by its name record), then the segments' doubles.
std::vector<unsigned char> kernel_bytes(const std::vector<TestSegment>& segments, bool big, int per_record = 25) {
  std::vector<unsigned char> out(1024, 0);
  std::memcpy(out.data(), "DAF/SPK ", 8);
  // The numbers of doubles and integers in a summary. They fix its size at 2 * 8 + 6 * 4 = 40
  // bytes, the step used between summaries below.
  put<std::int32_t>(out, 8, 2, big);
  put<std::int32_t>(out, 12, 6, big);
  std::memset(out.data() + 16, ' ', 60);
  std::memcpy(out.data() + 88, big ? "BIG-IEEE" : "LTL-IEEE", 8);
  // Rounds up, so five segments at two per record need three summary records. The maximum keeps
  // one summary record even for an empty list.
  const int summary_records = std::max<int>(1, (static_cast<int>(segments.size()) + per_record - 1) / per_record);
  // Records count from 1. The file record is followed by pairs of summary and name records, so one
  // pair puts the data at record 4 and three pairs put it at record 8.
  const int first_data_record = 2 + 2 * summary_records;
  out.resize(static_cast<std::size_t>(first_data_record - 1) * 1024, 0);
  // Addresses count doubles from 1, with 128 to a record. Data starting at record 4 therefore
  // begins at 3 * 128 + 1 = 385.
  std::int64_t address = static_cast<std::int64_t>(first_data_record - 1) * 128 + 1;  // next free double
  put<std::int32_t>(out, 76, 2, big);
  // The last summary record; the first is always record 2. With three of them they are records 2,
  // 4 and 6.
  put<std::int32_t>(out, 80, 2 + 2 * (summary_records - 1), big);
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const auto& s = segments[k];
    const int record = 2 + 2 * static_cast<int>(k / per_record);
    const std::size_t at = static_cast<std::size_t>(record - 1) * 1024;
    const int in_record = static_cast<int>(k % per_record);
    // The first segment of each summary record also writes that record's three leading doubles:
    // the next summary record, the previous one and the number of summaries. A link of 0 ends the
    // chain in either direction.
    if (in_record == 0) {
      const bool last = k + per_record >= segments.size();
      put<double>(out, at, last ? 0.0 : record + 2.0, big);
      put<double>(out, at + 8, record == 2 ? 0.0 : record - 2.0, big);
      // The last summary record may be only partly filled: five segments at two per record give
      // counts of 2, 2 and 1.
      put<double>(out, at + 16, static_cast<double>(std::min<std::size_t>(per_record, segments.size() - k)), big);
      std::memset(out.data() + at + 1024, ' ', 1024);  // the name record
    }
    // Doubles per record: midpoint, half-length, then the coefficients. Thirteen coefficients for
    // three components make 2 + 39 = 41.
    const std::int32_t rsize = 2 + s.components() * s.ncoef;
    const std::int64_t begin = address;
    // The end address is inclusive and takes in the four closing doubles. Five records of 41
    // starting at 385 end at 385 + 205 + 4 - 1 = 593.
    const std::int64_t end = begin + std::int64_t{s.records()} * rsize + 4 - 1;
    // The summaries follow the three leading doubles. The default of 25 fills the record exactly,
    // as 24 + 25 * 40 = 1024, so a larger per_record would run into the name record.
    const std::size_t summary = at + 24 + 40 * in_record;
    put<double>(out, summary, s.first_day * kDay, big);
    put<double>(out, summary + 8, s.last_day * kDay, big);
    const std::array<std::int32_t, 6> ints{
        s.target, s.centre, s.frame, s.type, static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end)};
    for (int i = 0; i < 6; ++i) put<std::int32_t>(out, summary + 16 + 4 * i, ints[i], big);
    // From an address counted from 1 to a byte offset: 385 becomes 3072, the start of record 4.
    std::size_t d = static_cast<std::size_t>(begin - 1) * 8;
    const double length = s.days_per_record * kDay;
    for (int r = 0; r < s.records(); ++r) {
      put<double>(out, d, s.init_day * kDay + (r + 0.5) * length, big);
      put<double>(out, d + 8, length / 2, big);
      d += 16;
      // One component's whole series is written before the next component starts, and d moves on 8
      // bytes per coefficient.
      for (int c = 0; c < s.components(); ++c)
        for (int j = 0; j < s.ncoef; ++j, d += 8) put<double>(out, d, s.coefficient(r, c, j), big);
    }
    // The four closing doubles tell a reader how to find a record: start of the first record,
    // record length in seconds, doubles per record and number of records. The counts are stored as
    // doubles too.
    put<double>(out, d, s.init_day * kDay, big);
    put<double>(out, d + 8, length, big);
    put<double>(out, d + 16, rsize, big);
    put<double>(out, d + 24, s.records(), big);
    address = end + 1;
  }
  // Known only once all segments are laid out, so it is filled in last: the address just after the
  // final double.
  put<std::int32_t>(out, 84, static_cast<std::int32_t>(address), big);
  return out;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// opened at once. Opening it truncates an earlier file of the same name.
void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A small planetary kernel over days -40 to 40 from JD 2451545.0: the Earth-Moon barycentre,
// the Sun and Mars' barycentre from the Solar-System barycentre, the Earth and the Moon from
// the Earth-Moon barycentre. Types 2 and 3 mixed, record lengths that differ.
std::vector<TestSegment> planets() {
  return {
      {3, 0, 2, -40, 40, -40, 16, 13},  {10, 0, 2, -40, 40, -40, 32, 11}, {4, 0, 3, -40, 40, -40, 20, 9},
      {399, 3, 2, -40, 40, -40, 4, 13}, {301, 3, 3, -40, 40, -40, 4, 12},
  };
}

// The body must be in the list. The first match is returned whatever the date, so this suits only
// bodies with a single segment. The reference points into the list and is valid only as long as
// the list is.
const TestSegment& segment_of(const std::vector<TestSegment>& segments, std::int32_t target) {
  return *std::find_if(segments.begin(), segments.end(), [&](const TestSegment& s) { return s.target == target; });
}

// Expected state of kernel body target from centre by summing the test's own segments.
Vec6 expected(const std::vector<TestSegment>& segments, std::int32_t target, std::int32_t centre, double day) {
  // Follows centres until code 0, so the Moon adds the links 301 to 3 and 3 to 0. Code 0 itself
  // skips the loop and gives a zero state. A loop of centres would never end here.
  const auto from_root = [&](std::int32_t code) {
    Vec6 sum{};
    while (code != 0) {
      const auto& s = segment_of(segments, code);
      const Vec6 link = s.state(day);
      for (int c = 0; c < 6; ++c) sum[c] += link[c];
      code = s.centre;
    }
    return sum;
  };
  const Vec6 a = from_root(target), b = from_root(centre);
  Vec6 d;
  for (int c = 0; c < 6; ++c) d[c] = a[c] - b[c];
  return d;
}

// Compares a kit state (AU, AU/day) with one in km, km/s: relative 1e-13 of the largest
// component (the sums of the series round to some 1e-16 of their terms).
void expect_state(const Vec6& got, const Vec6& km, const std::string& why) {
  // The tolerance follows the largest component, because a component near zero still carries
  // rounding of the size of the others. Rates get ten times the relative allowance of positions.
  const double scale_p = std::max({std::fabs(km[0]), std::fabs(km[1]), std::fabs(km[2])});
  const double scale_v = std::max({std::fabs(km[3]), std::fabs(km[4]), std::fabs(km[5])});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c] * kAu, km[c], 1e-13 * scale_p) << why << " component " << c;
  for (int c = 3; c < 6; ++c) EXPECT_NEAR(got[c] * kAu / kDay, km[c], 1e-12 * scale_v) << why << " component " << c;
}

class Kernel : public InTempDir {};

TEST_F(Kernel, TypesTwoAndThreeInBothByteOrdersGiveTheKitsBodyPairs) {
  const auto segments = planets();
  write_file("little.bsp", kernel_bytes(segments, false));
  // The five segments spread over summary records 2, 4 and 6, so a reader that stopped at the
  // first one would miss three bodies.
  write_file("big.bsp", kernel_bytes(segments, true, 2));  // three summary records too
  const Ephemeris little("little.bsp"), big("big.bsp");
  EXPECT_TRUE(little.is_kernel());
  struct Pair {
    Body target, centre;
    std::int32_t kt, kc;
  };
  // Each pair is given twice, as the kit's names and as kernel codes. The pairs cover a shared
  // centre below the root, both directions of one link, chains that meet only at 0, and 0 itself
  // as target or centre.
  const Pair pairs[] = {{Body::earth, Body::sun, 399, 10},
                        {Body::moon, Body::earth, 301, 399},
                        {Body::earth, Body::moon, 399, 301},
                        {Body::mars, Body::barycentre, 4, 0},
                        {Body::sun, Body::earth_moon_barycentre, 10, 3},
                        {Body::moon, Body::mars, 301, 4},
                        {Body::barycentre, Body::earth, 0, 399}};
  // Includes both ends of the span and, at days 0, 4 and 16, boundaries between the 4-day records
  // of the Earth and Moon; 3.999 falls just before one.
  for (const double day : {-40.0, -39.9, -12.345678, 0.0, 3.999, 4.0, 16.0, 31.5, 39.99, 40.0}) {
    for (const auto& p : pairs) {
      const std::string why =
          "day " + std::to_string(day) + " bodies " + std::to_string(p.kt) + " " + std::to_string(p.kc);
      // The date in two parts, which the test's reference takes exactly.
      const Vec6 got = little.state(kJ2000, day, p.target, p.centre);
      expect_state(got, expected(segments, p.kt, p.kc, day), why);
      // Exact equality: both files decode to the same doubles, whatever their byte order and
      // number of summary records.
      EXPECT_EQ(big.state(kJ2000, day, p.target, p.centre), got) << why;
      EXPECT_EQ(little.kernel_state(kJ2000, day, p.kt, p.kc), little.state(kJ2000, day, p.target, p.centre)) << why;
    }
  }
  EXPECT_EQ(little.start(), kJ2000 - 40);
  EXPECT_EQ(little.end(), kJ2000 + 40);
}

TEST_F(Kernel, TheLaterKernelAndTheLaterSegmentWin) {
  // The Earth-Moon barycentre in two segments that meet at day 0, then a second kernel whose
  // segment covers days -5 to 5 and a small body from the Sun.
  auto first = planets();
  // Drops the single Earth-Moon barycentre segment at index 0. Four segments remain, so the two
  // pushed next are first[4] and first[5], the indices the cases use.
  first.erase(first.begin());
  first.push_back({3, 0, 2, -40, 0, -40, 16, 13});
  first.push_back({3, 0, 3, 0, 40, 0, 8, 10});
  write_file("planets.bsp", kernel_bytes(first, false));
  // Written in the other byte order from the first kernel, so one Ephemeris has to handle both
  // orders at the same time.
  const std::vector<TestSegment> second{{3, 0, 2, -5, 5, -5, 2, 7}, {2000001, 10, 2, -40, 40, -40, 40, 6}};
  write_file("extra.bsp", kernel_bytes(second, true));
  const Ephemeris both(std::vector<std::filesystem::path>{"planets.bsp", "extra.bsp"});
  struct Case {
    double day;
    // A reference into first or second, so neither list may be changed once the cases are built.
    const TestSegment& serving;
    const char* why;
  };
  // At day 0 three segments cover the date and the later kernel's wins over both of the first
  // kernel's. Its summary range includes both ends, day -5 and day 5.
  const Case cases[] = {{-20.0, first[4], "the first segment"},
                        {20.0, first[5], "the second, later in the file"},
                        {0.0, second[0], "the other kernel's, loaded later"},
                        {-5.0, second[0], "its first date"},
                        {5.0, second[0], "its last date"},
                        {5.5, first[5], "past it, the first kernel again"}};
  for (const auto& c : cases) {
    expect_state(both.kernel_state(kJ2000, c.day, 3, 0), c.serving.state(c.day), c.why);
  }
  // The small body from the Earth: (2000001 - 10) + (10 - 0) - (3 - 0) - (399 - 3).
  const double day = 1.25;
  Vec6 want = second[1].state(day);
  // The barycentre comes from second[0], because day 1.25 lies within its days -5 to 5. expected
  // cannot be used here, as it looks segments up in one list and ignores the date.
  const Vec6 sun = segment_of(first, 10).state(day), emb = second[0].state(day),
             earth = segment_of(first, 399).state(day);
  for (int c = 0; c < 6; ++c) want[c] = want[c] + sun[c] - emb[c] - earth[c];
  expect_state(both.kernel_state(kJ2000, day, 2000001, 399), want, "a small body from the Earth");
}

TEST_F(Kernel, ConstantsFromATextFileOrTheBuiltInTable) {
  write_file("planets.bsp", kernel_bytes(planets(), false));
  const Ephemeris builtin("planets.bsp");
  EXPECT_EQ(builtin.constants_source(), "built-in constants of the current public planetary ephemerides");
  EXPECT_EQ(builtin.constant("AU"), kAu);
  // GMS from BODY10_GM: km^3/s^2 to AU^3/day^2.
  const double gms = *builtin.constant("BODY10_GM") * kDay * kDay / (kAu * kAu * kAu);
  EXPECT_DOUBLE_EQ(*builtin.constant("GMS"), gms);
  EXPECT_NEAR(gms, 2.9591220828e-4, 1e-13);  // k^2, the Gaussian constant squared
  EXPECT_EQ(builtin.constant("EMRAT"), *builtin.constant("BODY399_GM") / *builtin.constant("BODY301_GM"));
  // The Earth-Moon barycentre's GM is the Earth's and the Moon's together.
  EXPECT_NEAR(*builtin.constant("BODY3_GM"), *builtin.constant("BODY399_GM") + *builtin.constant("BODY301_GM"), 1e-9);

  // Only assignments after \begindata may count: the BODY10_GM of 1.0 and the final BODY399_GM of
  // 2 stand in text sections and must be ignored. The values also try a D exponent, parentheses
  // and a quoted string.
  std::ofstream("gm.tpc") << "Masses for the test\n\\begintext\nBODY10_GM = 1.0\n\\begindata\n"
                             "BODY10_GM = ( 1.5D+11 )\nBODY399_GM = 400000.0\nBODY301_GM = 5000.0\n"
                             "AU = 1.5e8\nNAMES = ( 'SUN' )\n\\begintext\nBODY399_GM = 2\n";
  const Ephemeris given(std::vector<std::filesystem::path>{"gm.tpc", "planets.bsp"});
  EXPECT_EQ(given.constants_source(), "constants from gm.tpc");
  EXPECT_EQ(given.constant("BODY10_GM"), 1.5e11);
  // 400000 / 5000, from the two masses in the file.
  EXPECT_EQ(given.constant("EMRAT"), 80.0);
  EXPECT_EQ(given.constant("AU"), 1.5e8);
  EXPECT_EQ(given.constant("GMS"), 1.5e11 * kDay * kDay / (1.5e8 * 1.5e8 * 1.5e8));
  EXPECT_FALSE(given.constant("NAMES").has_value());
  EXPECT_FALSE(given.constant("GM5").has_value());
  // The kernel's positions in the AU given.
  const Vec6 earth = given.state(kJ2000, Body::earth, Body::barycentre);
  const Vec6 km = expected(planets(), 399, 0, 0.0);
  EXPECT_NEAR(earth[0] * 1.5e8, km[0], 1e-13 * std::fabs(km[0]));
}

using ephem_test::expect_error;

// Byte offsets in the test's kernels: the first summary, its integers, the first segment's tail.
constexpr std::size_t kSummary = 1024 + 24;
// The integers follow the two dates. From here +8 is the frame, +12 the type, +16 the first
// address and +20 the last.
constexpr std::size_t kInts = kSummary + 16;

// The query test below reuses this type with a damage function that does nothing.
struct Bad {
  const char* why;
  std::function<void(std::vector<unsigned char>&)> damage;
  std::string what;
};

TEST_F(Kernel, BadKernelsAreRefusedWithOneClearError) {
  const std::vector<TestSegment> one{{3, 0, 2, -40, 40, -40, 16, 13}};
  // Five records of 41 doubles from byte 3072 end at 3072 + 1640 = 4712. From there +8 is the
  // record length, +16 the doubles per record and +24 the record count.
  const std::size_t tail = 3 * 1024 + 5 * (2 + 3 * 13) * 8;  // the four doubles after the records
  // The numbers in the messages follow from the layout. A count of 4 needs 4 * 41 + 4 = 168
  // doubles where the segment has 209, and a next link of 2 in summary record 2 points back to
  // itself.
  const Bad bads[] = {
      {"cut inside the file record", [](auto& b) { b.resize(1000); },
       "kernel k.bsp: holds only 1000 bytes, shorter than its file record of 1024"},
      {"cut inside its segment", [](auto& b) { b.resize(b.size() - 8); },
       "kernel k.bsp: the segment of body 3 (doubles 385 to 593) lies outside the file of 4736 bytes"},
      {"cut inside its summary record", [](auto& b) { b.resize(1500); },
       "kernel k.bsp: summary record 2 lies outside the file of 1500 bytes"},
      {"a summary record outside the file", [](auto& b) { put<std::int32_t>(b, 76, 99, false); },
       "kernel k.bsp: summary record 99 lies outside the file of 4744 bytes"},
      {"summary records in a loop", [](auto& b) { put<double>(b, 1024, 2.0, false); },
       "kernel k.bsp: its summary records form a loop"},
      {"a segment address outside the file", [](auto& b) { put<std::int32_t>(b, kInts + 20, 100000, false); },
       "kernel k.bsp: the segment of body 3 (doubles 385 to 100000) lies outside the file of 4744 bytes"},
      {"records of zero length", [tail](auto& b) { put<double>(b, tail + 8, 0.0, false); },
       "kernel k.bsp: the segment of body 3 has records of 0 seconds"},
      {"records of negative length", [tail](auto& b) { put<double>(b, tail + 8, -1382400.0, false); },
       "kernel k.bsp: the segment of body 3 has records of -1.3824e+06 seconds"},
      {"an absurd coefficient count", [tail](auto& b) { put<double>(b, tail + 16, 3e9, false); },
       "kernel k.bsp: the segment of body 3 has records of 3e+09 doubles; 3 components of 1 to 64 coefficients "
       "are read"},
      {"records that do not fill the segment", [tail](auto& b) { put<double>(b, tail + 24, 4.0, false); },
       "kernel k.bsp: the segment of body 3: 4 records of 41 doubles do not fill its 209 doubles"},
      {"a record of zero half-length", [](auto& b) { put<double>(b, 3 * 1024 + 8, 0.0, false); },
       "kernel k.bsp: the segment of body 3: record 1 spans 0 seconds"},
      {"another frame", [](auto& b) { put<std::int32_t>(b, kInts + 8, 17, false); },
       "kernel k.bsp: the segment of body 3 is on frame 17; only frame 1 (ICRF) is read"},
      {"another segment type", [](auto& b) { put<std::int32_t>(b, kInts + 12, 13, false); },
       "kernel k.bsp: the segment of body 3 has type 13; only types 2 and 3 are read"},
      {"neither byte order",
       [](auto& b) {
         // The file record shows its byte order both in this text and in the integer 2 at byte 8.
         // Both are overwritten, so neither tells the order.
         std::memcpy(b.data() + 88, "VAX-GFLT", 8);
         put<std::int32_t>(b, 8, 7, false);
       },
       "kernel k.bsp: unknown byte order"},
  };
  for (const auto& bad : bads) {
    // A fresh kernel for each case, so damage never adds up.
    auto bytes = kernel_bytes(one, false);
    // The messages quote sizes and offsets that hold only for this layout: 593 doubles of 8 bytes.
    ASSERT_EQ(bytes.size(), 4744u);
    bad.damage(bytes);
    write_file("k.bsp", bytes);
    SCOPED_TRACE(bad.why);
    expect_error([] { Ephemeris open("k.bsp"); }, bad.what);
  }
}

TEST_F(Kernel, QueriesNoSegmentServesAreRefused) {
  auto segments = planets();
  // Bodies 5 and 6 are each other's centre, so a chain from either never reaches 0.
  segments.push_back({5, 6, 2, -40, 40, -40, 40, 3});
  segments.push_back({6, 5, 2, -40, 40, -40, 40, 3});
  // Body 2000002 has no segment of its own, so this chain stops there and cannot meet one that
  // leads to 0.
  segments.push_back({2000001, 2000002, 2, -10, 10, -10, 20, 3});
  write_file("k.bsp", kernel_bytes(segments, false));
  // Opening must succeed despite the loop and the loose chain; they are refused only when a query
  // runs into them.
  const Ephemeris k("k.bsp");
  const Bad bads[] = {
      {"a date before every segment", [](auto&) {}, "no segment of body 399 covers JD 2451504.000000"},
      {"a date past every segment", [](auto&) {}, "no segment of body 301 covers JD 2451585.500000"},
      {"a body in no kernel", [](auto&) {}, "body 2000003 is in no loaded kernel"},
      {"a body the kernel lacks, by the kit's name", [](auto&) {}, "body 2 is in no loaded kernel"},
      {"centres in a loop", [](auto&) {}, "the centres of body 5's segments form a loop at body 5"},
      {"chains that never meet", [](auto&) {},
       "no chain of segments joins body 2000001 to body 399 at JD 2451545.000000"},
      {"a small body's date outside its segment", [](auto&) {}, "no segment of body 2000001 covers JD 2451565.000000"},
  };
  // Matched with bads by index, so the two lists must keep the same order and length.
  const std::function<void()> queries[] = {
      [&] { (void)k.state(kJ2000 - 41, Body::earth, Body::sun); },
      [&] { (void)k.state(kJ2000 + 40.5, Body::moon, Body::earth); },
      [&] { (void)k.kernel_state(kJ2000, 0.0, 2000003, 0); },
      [&] { (void)k.state(kJ2000, Body::venus, Body::sun); },
      [&] { (void)k.kernel_state(kJ2000, 0.0, 5, 0); },
      [&] { (void)k.kernel_state(kJ2000, 0.0, 2000001, 399); },
      [&] { (void)k.kernel_state(kJ2000, 20.0, 2000001, 2000002); },
  };
  for (std::size_t i = 0; i < std::size(bads); ++i) {
    SCOPED_TRACE(bads[i].why);
    expect_error(queries[i], bads[i].what);
  }
  expect_error([&] { (void)k.nutations(kJ2000); }, "ephemeris file k.bsp: no nutations in a kernel");
}

}  // namespace
