// Opening the file: the record length from the block table, the size routines, the header
// checks, and the stops for dates outside the file and records it does not hold; the same
// faults of the Ephemeris object, thrown with the same words.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "ephem/ephem_test_support.h"
#include "ephem_layout.h"

namespace {

using namespace ephem_test;
namespace layout = celkit::ephem_layout;
using layout::kFileName;

using celkit::Body;
// 6 characters and 74 blanks make 80, the whole of the callers' namfil array. The name comes back
// padded with blanks and without a terminating null, so comparisons below pass the length 80
// explicitly.
const std::string kName = "QOREPH" + std::string(74, ' ');

using ephem_test::expect_error;

// One change to the standard header and the record length that must follow from it. The change is
// made before the file is written, so the coefficients on the file agree with the altered table.
struct LengthCase {
  const char* why;
  std::function<void(ew::Header&)> arrange;
  std::int64_t doubles;  // counted by hand
  // False where block 12 has no coefficients; the test then leaves out the nutation query.
  bool nutations;
};
// The block with the greatest start decides the length: start - 1 + components x coefficients x
// sub-intervals. Block 12 counts two components, the other deciding blocks here three. The rows
// cover each of blocks 11, 12 and 13 as the deciding one, and both ties.
const LengthCase kLengths[] = {
    {"block 13 last: 497 + 3 x 5 x 1", [](ew::Header&) {}, 512, true},
    {"block 12 last: two components, 599 + 2 x 10 x 4",
     [](ew::Header& h) {
       // Starting at 600 puts block 12 behind block 13, which starts at 498. Counting three
       // components here would give 599 + 120 = 719 in place of 679.
       h.blocks[11] = {600, 10, 4};
     },
     679, true},
    {"blocks 12 and 13 tied (13 without coefficients): the lower number decides, 449 + 2 x 6 x 4",
     [](ew::Header& h) {
       // Block 12 also starts at 450. If the tie went to block 13, its zero coefficients would add
       // nothing and the length would come out as 449, cutting off block 12.
       h.blocks[12] = {450, 0, 0};
     },
     497, true},
    {"blocks 11 and 13 tied, 12 and 13 absent: three components, 401 + 3 x 8 x 2",
     [](ew::Header& h) {
       h.blocks[11] = {0, 0, 0};
       // The same start as block 11, again without coefficients: letting block 13 decide would
       // give 401 and lose the 48 doubles of block 11.
       h.blocks[12] = {402, 0, 0};
     },
     449, false},
};

class Header : public InTempDir {};

// Checks the reported length and then reads real data with it, since a wrong length would fetch
// coefficients from the wrong place. Each case has a process of its own, so nothing the C routines
// keep from one file can reach the next case.
TEST_F(Header, RecordLengthFollowsTheLastBlock) {
  for (const auto& c : kLengths) {
    ew::Header h = standard_header();
    c.arrange(h);
    write_ephemeris(h);
    in_fresh_process([&] {
      std::int32_t nrecl = 0, ksize = 0, nrfile = 0;
      char namfil[80];
      fsizer2(nrecl, ksize, nrfile, namfil);
      EXPECT_EQ(nrecl, 4) << c.why;
      // The size is twice the number of doubles; times the nrecl of 4 it gives the bytes of a
      // record. For 512 doubles that is 1024, and 4 x 1024 = 4096 bytes.
      EXPECT_EQ(ksize, 2 * c.doubles) << c.why;
      EXPECT_EQ(nrfile, 12) << c.why;
      EXPECT_EQ(std::string(namfil, 80), kName) << c.why;
      // Data read from record 5 at (5 - 1) x 8 x doubles bytes are the ones written there.
      stcomx.kmflag = 1;
      stcomx.baryflag = 1;
      double result[6];
      // Records 1 and 2 are headers, so record 5 is the third of 16 days: 2451536.5 + 32 to
      // 2451536.5 + 48, with its middle at + 40.
      constexpr double kJd = 2451576.5;  // middle of record 5
      pleph(kJd, 4, 12, result);
      // Exact equality is possible because block 4 has a single sub-interval: the middle of the
      // record is normalised time 0, where every Chebyshev polynomial is -1, 0 or 1.
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(result[k - 1], expected(h, 4, k, kJd).value) << c.why;
      if (c.nutations) {
        // Target 14 is served from block 12, the one with two components, and takes no centre.
        pleph(kJd, 14, 0, result);
        EXPECT_NEAR(result[0], expected(h, 12, 1, kJd).value, expected(h, 12, 1, kJd).value_tolerance) << c.why;
      }
    });
  }
}

TEST(SizeRoutines, FixedAndInquiredLengths) {
  std::int32_t nrecl = -1, ksize = -1, nrfile = -1;
  char namfil[80];
  fsizer3(nrecl, ksize, nrfile, namfil);
  EXPECT_EQ(nrecl, 1);
  EXPECT_EQ(ksize, 2036);
  EXPECT_EQ(nrfile, 12);
  EXPECT_EQ(std::string(namfil, 80), kName);

  // Cleared again because both routines report some of the same values, such as 12 for nrfile; a
  // field fsizer1 left alone would otherwise pass.
  nrecl = ksize = nrfile = -1;
  testing::internal::CaptureStdout();
  fsizer1(nrecl, ksize, nrfile, namfil);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " INQUIRE STATEMENT PROBABLY DID NOT WORK\n");
  EXPECT_EQ(nrecl, 4);
  EXPECT_EQ(ksize, 0) << "a plain file reports no record length";
  EXPECT_EQ(nrfile, 12);
  EXPECT_EQ(std::string(namfil, 80), kName);
}

// Record 1 field of block b: 0 start, 1 coefficients, 2 sub-intervals.
std::size_t ipt_at(int b, int field) { return layout::ipt_offset(b) + 4 * static_cast<std::size_t>(field); }

constexpr std::int64_t kRecordBytes = 8 * kStandardRecordDoubles;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// One fault put into a file that is otherwise standard. The line holds only the part of the
// message that differs; the test adds the file name in front and, for the C routines, the line
// end.
struct Damage {
  const char* why;
  std::function<void()> damage;
  std::string line;
};
// The numbers in the lines follow from the standard table. Block 13 starts at 498 with 5
// coefficients, so -7 sub-intervals give 497 - 105 = 392 doubles, and a start of 1487 gives 1486 +
// 15 = 1501, one too many. Block 5 with 100 sub-intervals covers 3 x 5 x 100 = 1500 doubles from
// 132, ending at 1631. In the span rows, offset 0 is the first date, 8 the last and 16 the days
// per record: a last date of 2451592.5 leaves 56 / 16 = 3.5 records.
const Damage kDamages[] = {
    {"records too short for the constants", [] { patch_value(kFileName, ipt_at(13, 2), std::int32_t{-7}); },
     "the block table gives records of 392 doubles; a record must hold 400 to 1500"},
    {"records longer than the buffer", [] { patch_value(kFileName, ipt_at(13, 0), std::int32_t{1487}); },
     "the block table gives records of 1501 doubles; a record must hold 400 to 1500"},
    {"no block with a positive start",
     [] {
       // Every start has to go, since any positive one left would still decide a length.
       for (int b = 1; b <= 13; ++b) patch_value(kFileName, ipt_at(b, 0), std::int32_t{0});
     },
     "the block table gives records of 0 doubles; a record must hold 400 to 1500"},
    {"more coefficients than the interpolation holds", [] { patch_value(kFileName, ipt_at(4, 1), std::int32_t{19}); },
     "block 4 has 19 coefficients per component; at most 18 are readable"},
    {"a block running past the record", [] { patch_value(kFileName, ipt_at(5, 2), std::int32_t{100}); },
     "block 5 (doubles 132 to 1631) lies outside the record of 512 doubles"},
    {"a block starting before the record", [] { patch_value(kFileName, ipt_at(2, 0), std::int32_t{0}); },
     "block 2 (doubles 0 to 17) lies outside the record of 512 doubles"},
    {"a block without sub-intervals", [] { patch_value(kFileName, ipt_at(6, 2), std::int32_t{0}); },
     "block 6 has 0 sub-intervals"},
    {"more constants than the extended header holds",
     [] { patch_value(kFileName, layout::kNconOffset, std::int32_t{1001}); },
     "1001 constants; at most 1000 are readable"},
    {"more constant names than record 1 holds", [] { patch_value(kFileName, layout::kNconOffset, std::int32_t{1000}); },
     "record 1 of 4096 bytes cannot hold the names of 1000 constants"},
    {"more constant values than record 2 holds", [] { patch_value(kFileName, layout::kNconOffset, std::int32_t{600}); },
     "record 2 of 512 doubles cannot hold 600 constant values"},
    {"block 15 with more coefficients than the interpolation holds",
     [] {
       // The three integers are start, coefficients and sub-intervals. Block 15 has one component,
       // so it would end at 399 + 19 = 418, inside the 512 doubles; only the coefficient count is
       // at fault.
       patch_value(kFileName, layout::extension_offset(15) + 12, std::array<std::int32_t, 3>{400, 19, 1});
     },
     "block 15 has 19 coefficients per component; at most 18 are readable"},
    {"block 14 ending past the record of the 13 blocks, which it lengthens past the buffer",
     [] {
       // Block 14 now has the greatest start and sets the length: 1399 + 3 x 10 x 4 = 1519.
       patch_value(kFileName, layout::extension_offset(15), std::array<std::int32_t, 3>{1400, 10, 4});
     },
     "the block table gives records of 1519 doubles; a record must hold 400 to 1500"},
    {"records of zero days", [] { patch_value(kFileName, layout::kSpanOffset + 16, 0.0); },
     "days per record 0 is not positive"},
    {"records of negative length", [] { patch_value(kFileName, layout::kSpanOffset + 16, -16.0); },
     "days per record -16 is not positive"},
    {"records of infinite length", [] { patch_value(kFileName, layout::kSpanOffset + 16, kInfinity); },
     "days per record inf is not finite"},
    {"records of 1e300 days: the span is no whole number of them",
     [] { patch_value(kFileName, layout::kSpanOffset + 16, 1e300); },
     "the span from 2451536.5 to 2451600.5 is 6.4e-299 records of 1e+300 days, not a whole number"},
    {"a span of three and a half records", [] { patch_value(kFileName, layout::kSpanOffset + 8, 2451592.5); },
     "the span from 2451536.5 to 2451592.5 is 3.5 records of 16 days, not a whole number"},
    {"a span a thousandth of a record past four (1/64 day)",
     [] { patch_value(kFileName, layout::kSpanOffset + 8, 2451600.515625); },
     "the span from 2451536.5 to 2451600.515625 is 4.0009765625 records of 16 days, not a whole number"},
    {"an AU of zero", [] { patch_value(kFileName, layout::kAuOffset, 0.0); }, "AU 0 km is not positive and finite"},
    {"a negative AU", [] { patch_value(kFileName, layout::kAuOffset, -149597870.7); },
     "AU -149597870.7 km is not positive and finite"},
    {"an AU that is not a number", [] { patch_value(kFileName, layout::kAuOffset, kNotANumber); },
     "AU nan km is not positive and finite"},
    {"an infinite AU", [] { patch_value(kFileName, layout::kAuOffset, kInfinity); },
     "AU inf km is not positive and finite"},
    {"an empty span", [] { patch_value(kFileName, layout::kSpanOffset + 8, 2451536.5); },
     "first date 2451536.5 is not before last date 2451536.5"},
    {"a reversed span", [] { patch_value(kFileName, layout::kSpanOffset, 2451700.5); },
     "first date 2451700.5 is not before last date 2451600.5"},
    {"the second header record cut short", [] { std::filesystem::resize_file(kFileName, 2 * kRecordBytes - 1); },
     "holds only 8191 bytes, shorter than its two header records of 4096 bytes each"},
    {"the first header record cut short", [] { std::filesystem::resize_file(kFileName, 100); },
     "holds only 100 bytes, shorter than its two header records"},
    {"no file", [] { std::filesystem::remove(kFileName); }, "cannot open: No such file or directory"},
    {"a directory of that name",
     [] {
       // The name must be free before a directory can take it. Opening the directory succeeds, so
       // the fault appears only at the first read.
       std::filesystem::remove(kFileName);
       std::filesystem::create_directory(kFileName);
     },
     "cannot read header record 1: Is a directory"},
};

// Runs each fault through both interfaces: the C routine must stop with the line on the error
// stream and print nothing on standard output, and the object must throw the same words without
// the line end.
TEST_F(Header, DamagedHeadersAreRefusedWithOneLine) {
  for (const auto& d : kDamages) {
    SCOPED_TRACE(d.why);
    // A row may leave a shortened file, no file or a directory; remove_all copes with all three,
    // so each row starts from a fresh standard file.
    std::filesystem::remove_all(kFileName);
    write_ephemeris(standard_header());
    d.damage();
    const auto load = [] {
      char names[400 * 6];
      double values[400], span[3];
      std::int32_t count;
      const_(names, values, span, count);
    };
    expect_stop(load, 1, Stream::err, "ephemeris file QOREPH: " + d.line + "\n");
    expect_stop(load, 1, Stream::out, "");
    expect_error([] { celkit::Ephemeris open(kFileName); }, "ephemeris file QOREPH: " + d.line);
  }
}

TEST_F(Header, TheObjectNamesTheFileItWasOpenedWith) {
  std::filesystem::create_directory("data");
  expect_error([] { celkit::Ephemeris open("data/de.bin"); },
               "ephemeris file data/de.bin: cannot open: No such file or directory");
  ew::Header h = standard_header();
  // Index 3 is block 4, as the array counts from 0. Here the writer itself lays out the oversized
  // block; no field is patched afterwards.
  h.blocks[3].ncoef = 19;
  write_ephemeris(h, "data/de.bin");
  expect_error([] { celkit::Ephemeris open("data/de.bin"); },
               "ephemeris file data/de.bin: block 4 has 19 coefficients per component; at most 18 are readable");
}

TEST_F(Header, DatesOutsideTheFileStop) {
  write_ephemeris(standard_header());
  struct Outside {
    double jed2[2];
    const char* line;
  };
  // The sum of the two parts is what is tested and printed: 2451600.5 + 0.25 is refused although
  // the first part alone is the last valid date. Dates fill 12 columns with two decimals; 1e13
  // does not fit and becomes 12 asterisks.
  for (const Outside& o : {
           Outside{{2451536.0, 0.0},
                   " ***  Requested JED,  2451536.00 not within ephemeris limits,  2451536.50  2451600.50  ***\n"},
           Outside{{2451600.5, 0.25},
                   " ***  Requested JED,  2451600.75 not within ephemeris limits,  2451536.50  2451600.50  ***\n"},
           Outside{{1e13, 0.0},
                   " ***  Requested JED,************ not within ephemeris limits,  2451536.50  2451600.50  ***\n"},
           // Parts whose sum overflows: the infinite date spelt as the text writer spells it.
           Outside{{1e308, 1e308},
                   " ***  Requested JED,    Infinity not within ephemeris limits,  2451536.50  2451600.50  ***\n"},
           Outside{{-1e308, -1e308},
                   " ***  Requested JED,   -Infinity not within ephemeris limits,  2451536.50  2451600.50  ***\n"},
       }) {
    // The program's own earlier output stays before the line.
    expect_stop(
        [&] {
          std::printf("earlier line\n");
          double result[6];
          dpleph(o.jed2, 3, 11, result);
        },
        1, Stream::out, std::string("earlier line\n") + o.line);
    // The object throws the line, without its leading blank and line end, naming the file.
    const std::string line(o.line);
    expect_error(
        [&] { static_cast<void>(celkit::Ephemeris(kFileName).state(o.jed2[0], o.jed2[1], Body::earth, Body::sun)); },
        "ephemeris file QOREPH: " + line.substr(1, line.size() - 2));
  }
}

// The header still promises dates up to 2451600.5, so 2451590.25 passes the range check and the
// fault shows only when its record, the last one, is read.
TEST_F(Header, RecordsTheFileDoesNotHoldStop) {
  const std::string line = "  2451590.00        0.25" + std::string(59, ' ') + "ERROR RETURN IN STATE\n";
  const ew::Header h = standard_header();
  // Cutting 8 bytes leaves a partial last record, cutting 4096 removes it; both must end in the
  // same message.
  for (const std::int64_t cut : {std::int64_t{8}, kRecordBytes}) {
    SCOPED_TRACE(cut == 8 ? "last record short by one double" : "last record missing");
    write_ephemeris(h);
    std::filesystem::resize_file(kFileName, std::filesystem::file_size(kFileName) - static_cast<std::uintmax_t>(cut));
    expect_stop(
        [] {
          double result[6];
          const double jed2[2] = {2451590.0, 0.25};
          dpleph(jed2, 5, 11, result);
        },
        1, Stream::out, line);
    // Drops the two leading blanks and the line end, where the message for dates outside the file
    // loses only one blank.
    expect_error([] { static_cast<void>(celkit::Ephemeris(kFileName).state(2451590.0, 0.25, Body::mars, Body::sun)); },
                 "ephemeris file QOREPH: " + line.substr(2, line.size() - 3));
  }
}

}  // namespace
