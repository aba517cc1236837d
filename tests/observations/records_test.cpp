/*
 * Checks the two fixed-column readers: element records through decode_elmts and read_elmts,
 * observation records through read_mpc. Each case builds its lines by column, then either decodes
 * one padded record directly or writes the lines to a file in a temporary folder and reads that.
 * Output arrays start out filled with a sentinel, so a result that was never written can be told
 * from a decoded zero. Records in one file differ in a single value, such as a or the hour of
 * right ascension, and that value tells which line was picked. Malformed input ends the program
 * with code 1, so those cases run as death tests that match the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "celkit/records.h"
#include "celkit/utilities.h"
#include "support/temp_files.h"

namespace {

using celkit_test::field;
using celkit_test::TempDir;

constexpr double kDegree = 0.017453292;  // the readers' radians per degree
constexpr double kGauss = 0.01720209895;
constexpr double kSentinel = 99.0;  // a value no decoding gives here

// A text line built column by column (columns from 1); columns never set are blanks.
class Line {
 public:
  // Grows the line with blanks up to the last column of the text, then overwrites exactly that
  // many characters, so fields already set elsewhere do not shift. On an empty line, at(36, "1.0")
  // makes 38 characters and fills indices 35 to 37. Columns start at 1; a 0 would wrap around in
  // the unsigned subtraction.
  Line& at(std::size_t column, const std::string& text) {
    if (text_.size() < column - 1 + text.size()) text_.resize(column - 1 + text.size(), ' ');
    text_.replace(column - 1, text.size(), text);
    return *this;
  }
  // The bare text, for tests that pad one record themselves or go on appending to the line.
  std::string str() const { return text_; }
  // The implicit conversion adds the newline, so a Line placed in a list for join() becomes a
  // complete line of the file.
  operator std::string() const { return text_ + "\n"; }

 private:
  std::string text_;
};

// An element record of a body in the mean-anomaly form: a and the angles as given, M0 = 10
// degrees at JD 2451535.0.
Line element_record(const std::string& name, const std::string& a = "1.0") {
  // Returns the Line and not a string, so a test can still choose between the bare text and the
  // line with its newline. Blank columns remain between the name and column 36, where a starts.
  return Line()
      .at(1, name)
      .at(36, field(a, 10))
      .at(46, " 0.0500000")
      .at(56, "10.50000")
      .at(65, "80.25000")
      .at(75, "73.12500")
      .at(85, "M 10.00000 2451535.0");
}

// Puts nothing between the parts: plain strings must bring their own "\n", while a Line gets its
// own from the conversion.
std::string join(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l;
  return all;
}

// The elements of `name` (9 characters) in the file, from the count-th match.
std::vector<double> look_up(const std::string& file, const std::string& name, int count) {
  // Six sentinels go in, so an element that still holds 99 afterwards was not written by the
  // reader.
  std::vector<double> el(6, kSentinel);
  read_elmts(field(file, 30).c_str(), field(name, 9).c_str(), el.data(), count);
  return el;
}

// `text` with the characters that a death test's regular expression would read as operators
// escaped.
std::string escaped(const std::string& text) {
  // For example "1..5" becomes "1\.\.5"; left bare, each point would match any character and the
  // check would be looser than it looks.
  std::string out;
  for (const char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

TEST(ElementRecords, DecodesBothFormsAndReordersTheAngles) {
  std::vector<double> el(6);
  decode_elmts(field(element_record("CERES"), 131).c_str(), el.data());
  // The comparisons are exact because the expected angles use the same nine-decimal degree as the
  // reader; M_PI / 180 would differ in the last digits.
  EXPECT_EQ(el[0], 1.0);
  EXPECT_EQ(el[1], 0.05);
  EXPECT_EQ(el[2], 10.5 * kDegree);
  EXPECT_EQ(el[3], 73.125 * kDegree) << "the argument of perihelion comes from columns 75-83";
  EXPECT_EQ(el[4], 80.25 * kDegree) << "the node comes from columns 65-73";
  // a = 1 AU: n is the Gaussian constant; M0 = 10 degrees ten days before J2000.0.
  EXPECT_NEAR(el[5], 10.0 * kGauss + 10.0 * kDegree, 1e-15);

  // Each record sets only a = 1 and the tail from column 85, so n is kGauss and M is kGauss times
  // the days from the perihelion or epoch to J2000.0, plus any M0. In the last form columns 85-86
  // give year 9, 87-88 month 10, and 89-96 hold ".00000 2", which reads as 0.000002 once its blank
  // is skipped.
  struct {
    std::string tail;
    double m;
    const char* why;
  } const forms[] = {
      {"991231.50000", kGauss, "perihelion 1999 Dec 31.5, one day before J2000.0"},
      {"M 10.00000", kGauss * 2451545.0 + 10.0 * kDegree, "a mean-anomaly record cut before its epoch reads T0 = 0"},
      {"9 10.00000 2451535.0", kGauss * (2451545.0 - jd(1909, 10, 0.000002)),
       "a digit instead of M: year 9, month 10, day '.00000 2' of a perihelion date"},
  };
  for (const auto& f : forms) {
    const std::string record = Line().at(36, "1.0").at(85, f.tail).str();
    decode_elmts(field(record, 131).c_str(), el.data());
    // The expected value must be reduced by nula2pi as well. The second form gives about 42172
    // radians, some 6700 turns, and a turn that differs by 1.8e-10 would shift the result by about
    // 1e-6, far beyond the tolerance.
    EXPECT_NEAR(el[5], nula2pi(f.m), 1e-12) << f.why;
    EXPECT_GE(el[5], 0.0) << f.why;
    EXPECT_LT(el[5], 6.283185307) << f.why;
  }
}

TEST(ElementRecords, NumericFieldRule) {
  // Without a typed point the digits are scaled by 1e-7 after blanks are dropped: " 2 7 6 7 0" is
  // 27670e-7 = 0.002767, and "25E1" is 25e-7 times 10 = 2.5e-5.
  struct {
    const char* text;  // columns 36-45, the D10.7 field of a
    double want;
    const char* why;
  } const cases[] = {
      {"2.767", 2.767, "a typed point overrides the seven implied decimals"},
      {"  27670000", 2.767, "no point: the last seven digits are decimals"},
      {"2 .5", 2.5, "blanks inside a field are skipped"},
      {" 2 7 6 7 0", 0.002767, "blanks are skipped before the implied decimals are counted"},
      {"", 0.0, "an all-blank field is zero"},
      {"-1.5", -1.5, "a sign"},
      {"+ 3", 3e-7, "a sign, a blank and one digit"},
      {"2.5E1", 25.0, "an E exponent"},
      {"2.5d-1", 0.25, "a lower-case D exponent"},
      {"2.5+2", 250.0, "a signed exponent without letter"},
      {"25E1", 2.5e-5, "implied decimals also apply when an exponent follows"},
      {"1.0E+400", HUGE_VAL, "an exponent beyond the double range"},
  };
  for (const auto& c : cases) {
    std::vector<double> el(6);
    decode_elmts(field(Line().at(36, c.text).at(85, "M").str(), 131).c_str(), el.data());
    // Exact equality also covers the overflow case, where a tolerance check would subtract
    // infinity from infinity and get NaN.
    EXPECT_EQ(el[0], c.want) << c.why << ": '" << c.text << "'";
  }
}

TEST(ElementRecordsDeathTest, MalformedFieldIsFatal) {
  // In order: a stray letter, two points, an exponent without digits, an exponent without a
  // number, a lone sign, two exponent signs, a lone point, and a tab, which does not count as a
  // blank.
  const char* const bad[] = {"2.5x", "1..5", "1.5E", "E5", "+", "1.5E+-2", ".", "\t1.0"};
  for (const char* text : bad) {
    const std::string record = field(Line().at(36, text).at(85, "M").str(), 131);
    std::string shown = field(text, 10);
    // The message prints a tab as the four characters \x09, and escaped() then doubles the
    // backslash so that the expression matches them literally. The other texts are expected with
    // their padding up to ten columns.
    if (shown[0] == '\t') shown = "\\x09" + shown.substr(1);
    EXPECT_EXIT(
        {
          std::vector<double> el(6);
          decode_elmts(record.c_str(), el.data());
        },
        testing::ExitedWithCode(1),
        "decode_elmts: record given, columns 36-45: expected a number, found \"" + escaped(shown) + "\"")
        << text;
  }
  // Only a capital M selects the mean-anomaly form; another letter is a malformed year.
  const std::string lower_m = field(Line().at(36, "1.0").at(85, "m 10.00000 2451535.0").str(), 131);
  // The expression need only match part of the message, so the leading words can be left out here.
  EXPECT_EXIT(
      {
        std::vector<double> el(6);
        decode_elmts(lower_m.c_str(), el.data());
      },
      testing::ExitedWithCode(1), "columns 85-86: expected a number, found \"m \"");
}

TEST(ElementRecordsDeathTest, ReaderNamesFileLineColumnsAndText) {
  TempDir dir;
  const std::string file = dir.write(
      "el.txt", join({"BEGIN\n", "skipped\n", Line().at(1, "CERES").at(36, "1.0").at(46, "0.07x").at(85, "M")}));
  EXPECT_EXIT(
      look_up(file, "CERES", 1), testing::ExitedWithCode(1),
      "read_elmts: file \"" + escaped(file) + "\", line 3, columns 46-54: expected a number, found \"0\\.07x    \"");
}

TEST(ElementRecords, HeaderIsSkippedWithOneLineMore) {
  TempDir dir;
  // The three records differ only in a, so the value found tells how many lines were skipped: 1.0
  // means that the hidden record was read, 2.0 that the search began after it.
  const std::string hidden = element_record("CERES", "1.0");
  const std::string first = element_record("CERES", "2.0");
  const std::string second = element_record("CERES", "3.0");
  struct {
    std::vector<std::string> lines;
    double a;
    const char* why;
  } const cases[] = {
      {{"BEGIN elements\n", "xx BEGIN xx\n", hidden, first, second},
       2.0,
       "lines holding BEGIN and the next line are skipped"},
      {{hidden, first, second}, 2.0, "no header: the first record is the one skipped line"},
      {{std::string(131, ' ') + "BEGIN\n", hidden, first},
       1.0,
       "BEGIN beyond column 131 is cut off, so that line is the one skipped"},
      {{"BEGIN\n", "BEGIN\n"}, kSentinel, "end of file inside the header"},
      {{"BEGIN\n", std::string(20000, 'x') + "\n", first}, 2.0, "a very long skipped line"},
  };
  for (const auto& c : cases) {
    const std::string file = dir.write("el.txt", join(c.lines));
    EXPECT_EQ(look_up(file, "CERES", 1)[0], c.a) << c.why;
  }
}

TEST(ElementRecords, CountPicksTheMatch) {
  TempDir dir;
  // "header" holds no BEGIN and is simply the one skipped line. CERES then matches the records
  // with a = 1, 2 and 3, and PALLAS with 9 must not use up a count.
  const std::string file =
      dir.write("el.txt", join({"header\n", element_record("(1) CERES", "1.0"), element_record("PALLAS", "9.0"),
                                element_record("CERES", "2.0"), element_record("CERES", "3.0")}));
  struct {
    int count;
    double a;
    const char* why;
  } const cases[] = {
      {1, 1.0, "a number in front of the name does not matter"},
      {2, 2.0, "the second of three matches"},
      {3, 3.0, "the third"},
      {5, 3.0, "fewer matches than asked: the last"},
      {0, kSentinel, "count 0 reads only the header"},
      {-2, kSentinel, "a negative count as well"},
  };
  for (const auto& c : cases) EXPECT_EQ(look_up(file, "CERES", c.count)[0], c.a) << c.why;
}

TEST(ElementRecords, KeyEndsWithTheCharacterAfterTheName) {
  TempDir dir;
  const std::string file = dir.write(
      "el.txt",
      join({"header\n", element_record("CERESIAN", "1.0"), element_record(std::string(24, 'x') + "CERES", "2.0"),
            element_record("ABCDEFGHIJ", "3.0"), element_record("xCERES y", "4.0"),
            element_record(std::string(29, 'z'), "5.0"), element_record("ABCDEFGHI", "6.0")}));
  struct {
    const char* name;
    double a;
    const char* why;
  } const cases[] = {
      {"CERES", 4.0,
       "not inside a longer name, nor ending at column 29 (its blank would be column 30), "
       "but anywhere a blank follows"},
      {"CERESIAN", 1.0, "the whole longer name finds itself"},
      {"ABCDEFGHI", 6.0, "nine significant characters are followed by a blank, not by column 10"},
      {"", 1.0, "an all-blank name is a key of one blank: the first line with a blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(look_up(file, c.name, 1)[0], c.a) << c.why;
}

TEST(ElementRecords, LongAndShortLines) {
  TempDir dir;
  // A record followed by 5000 further characters, and a record that stops at column 45.
  const std::string file =
      dir.write("el.txt", join({"header\n", element_record("CERES", "1.0").str() + std::string(5000, '!') + "\n",
                                Line().at(1, "VESTA").at(36, "2.0")}));
  const auto ceres = look_up(file, "CERES", 1);
  EXPECT_EQ(ceres[0], 1.0) << "the rest of a long line is not read";
  EXPECT_EQ(ceres[4], 80.25 * kDegree);
  // With no M in column 85 this short record takes the perihelion-date form, and its blank year,
  // month and day read as zeros. For a = 2 the mean motion is kGauss / 2^1.5, about 0.00608
  // radians a day.
  const auto vesta = look_up(file, "VESTA", 1);
  EXPECT_EQ(vesta[0], 2.0);
  EXPECT_EQ(vesta[1], 0.0) << "columns past the end of a line read as blanks";
  // A perihelion date of all blanks: jd(1900, 0, 0).
  EXPECT_NEAR(vesta[5], nula2pi(std::pow(2.0, -1.5) * kGauss * (2451545.0 - jd(1900, 0, 0))), 1e-12);
}

TEST(ElementRecords, MissingFileAndUnreadableFile) {
  TempDir dir;
  // gtest allows one capture of stdout at a time, so each must be collected before the next one
  // starts.
  testing::internal::CaptureStdout();
  const auto missing = look_up(dir.path() + "/none.txt", "CERES", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing file writes nothing";
  EXPECT_EQ(missing, std::vector<double>(6, kSentinel));

  // A folder opens but cannot be read.
  testing::internal::CaptureStdout();
  const auto folder = look_up(dir.path(), "CERES", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Error reading input.\n");
  EXPECT_EQ(folder, std::vector<double>(6, kSentinel));
}

// ---- observation records

// An 80-column observation record.
std::string observation(const std::string& designation, char kind, const std::string& date, const std::string& ra,
                        const std::string& dec) {
  // Right ascension starts in column 33 and declination in column 45; the "500" in columns 78-80
  // brings the record to its 80 columns. The return converts the Line, so the newline is already
  // included.
  return Line().at(1, designation).at(15, std::string(1, kind)).at(16, date).at(33, ra).at(45, dec).at(78, "500");
}

// The count goes in as the capacity and comes back as the number of records stored, except after a
// read failure.
struct Observations {
  std::int32_t count;
  std::vector<double> t, ra, dec;
};

// The arrays hold eight values each, so the capacity passed in must not exceed 8.
Observations observations(const std::string& file, const std::string& name, std::int32_t capacity) {
  Observations o{capacity, std::vector<double>(8, kSentinel), std::vector<double>(8, kSentinel),
                 std::vector<double>(8, kSentinel)};
  read_mpc(field(file, 30).c_str(), field(name, 7).c_str(), o.t.data(), o.ra.data(), o.dec.data(), o.count);
  return o;
}

TEST(ObservationRecords, DecodesTimeAndDirection) {
  TempDir dir;
  const std::string file =
      dir.write("obs.txt", join({observation("     K07E01A", 'C', "2000 01 01.500009", "12 00 00.00", "-00 30 00.0"),
                                 observation("     K07E01A", 'C', "2007 03 14.12345", "06 30 36.00", "+23 26 21.45")}));
  const auto o = observations(file, "E01", 8);
  ASSERT_EQ(o.count, 2) << "a key inside a longer designation matches";
  EXPECT_EQ(o.t[0], 2451545.0) << "the sixth decimal of the day (column 32) is not read";
  EXPECT_EQ(o.ra[0], 3.1415926535) << "twelve hours are the ten-digit pi";
  // The sign has to be taken from its own column, since "-00" read as a number gives 0 and would
  // turn -0.5 degrees into +0.5.
  EXPECT_EQ(o.dec[0], -0.5 * kDegree) << "minus zero degrees keeps its sign from column 45";
  EXPECT_EQ(o.t[1], jd(2007, 3, 14.12345));
  // 6 h 30 m 36 s is 6 + 30/60 + 36/3600 = 6.51 hours, and twelve hours make the ten-digit pi.
  EXPECT_NEAR(o.ra[1], 6.51 / 12.0 * 3.1415926535, 1e-15);
  EXPECT_NEAR(o.dec[1], (23.0 + 26.0 / 60.0 + 21.45 / 3600.0) * kDegree, 1e-15);
  EXPECT_EQ(o.t[2], kSentinel) << "nothing written past the records accepted";
}

TEST(ObservationRecords, AcceptsOnlyMatchingCRecords) {
  TempDir dir;
  const std::string date = "2000 01 01.50000";
  // The hour of right ascension numbers the records from 1 to 7, so the list of hours read back
  // shows which were accepted and in what order.
  const std::string file = dir.write(
      "obs.txt",
      join({observation("     K07E01A", ' ', date, "01", "01"),  // not C
            observation("     K07E01A", 'c', date, "02", "02"),  // lower case
            observation("     J99X12B", 'C', date, "03", "03"),  // another body
            observation("     K07E01A", 'C', date, "04", "04"), observation("   12345", 'C', date, "05", "05"),
            observation("     K07E01A", 'C', date, "06", "06"),
            // a body named in columns 13-14 is outside the designation area
            observation("           xE01", 'C', date, "07", "07")}));
  // Undoes the conversion to radians and rounds to the whole hour. It stops at the count because
  // the entries after it still hold the sentinel.
  auto hours = [](const Observations& o) {
    std::vector<double> h;
    for (int k = 0; k < o.count; ++k) h.push_back(std::round(o.ra[k] / 3.1415926535 * 12.0));
    return h;
  };
  EXPECT_EQ(hours(observations(file, "K07E01A", 8)), (std::vector<double>{4, 6}));
  EXPECT_EQ(hours(observations(file, "E01", 8)), (std::vector<double>{4, 6}));
  EXPECT_EQ(hours(observations(file, "", 8)), (std::vector<double>{3, 4, 5, 6, 7}))
      << "an all-blank name is an empty key: every C record";
  EXPECT_EQ(hours(observations(file, "", 2)), (std::vector<double>{3, 4})) << "stops at the capacity";
}

TEST(ObservationRecords, CountOnEntryAndOnReturn) {
  TempDir dir;
  const std::string date = "2000 01 01.50000";
  // The third matching record is malformed: reading it would stop the program.
  const std::string file =
      dir.write("obs.txt", join({observation("A1", 'C', date, "01", "01"), observation("B2", 'X', date, "xx", "xx"),
                                 observation("A1", 'C', date, "02", "02"), observation("A1", 'C', date, "0x", "03")}));
  // With room for two, the reader must return before it parses the third match, whose "0x" hour
  // would end the program.
  EXPECT_EQ(observations(file, "A1", 2).count, 2) << "the rest of the file is not read";
  const auto none = observations(file, "A1", 0);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.t[0], kSentinel);
  // B2 has kind X and "xx" in its fields: a count of 0 instead of an exit shows that the kind is
  // checked before any number is read.
  EXPECT_EQ(observations(file, "B2", 8).count, 0) << "fields of passed-over records are never parsed";
  EXPECT_EQ(observations(file, "A1", -3).count, 0);

  const std::string short_file = dir.write("short.txt", join({observation("A1", 'C', date, "01", "01")}));
  EXPECT_EQ(observations(short_file, "A1", 8).count, 1) << "end of file stores the number found";
}

TEST(ObservationRecordsDeathTest, MalformedAcceptedRecordIsFatal) {
  TempDir dir;
  const std::string file =
      dir.write("obs.txt", join({observation("A1", 'C', "2000 01 01.50000", "01 02 03.00", "+01 02 03.0"),
                                 observation("A1", 'C', "2000 01 01.50000", "01 02  3,00", "+01 02 03.0")}));
  EXPECT_EXIT(observations(file, "A1", 8), testing::ExitedWithCode(1),
              "read_mpc: file \"" + escaped(file) + "\", line 2, columns 39-43: expected a number, found \" 3,00\"");
}

TEST(ObservationRecords, MissingFileAndUnreadableFile) {
  TempDir dir;
  testing::internal::CaptureStdout();
  EXPECT_EQ(observations(dir.path() + "/none.txt", "A1", 5).count, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  // A missing file sets the count to 0, but here the capacity of 5 remains, so the count alone
  // does not tell a failed read from a full one; the printed message does.
  const auto folder = observations(dir.path(), "A1", 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Error reading input.\n");
  EXPECT_EQ(folder.count, 5) << "a read failure leaves the count as it came in";
}

}  // namespace
