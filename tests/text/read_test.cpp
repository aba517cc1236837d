// The free-form and whole-line reader on in-memory input.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "celkit/textio.h"

namespace {

using celkit::text::Format;
using celkit::text::Reader;
using celkit::text::Writer;
using textio_test::Input;

TEST(Reader, ValuesRunOverLinesWithCommasAndBlankLines) {
  Input in("  1.5,\n\n 2.5 , 3.5e1\t4\n");
  Reader r(in.get());
  std::array<double, 4> v{};
  r.read(v);
  EXPECT_EQ(v, (std::array<double, 4>{1.5, 2.5, 35.0, 4.0}));
  // The blank line is counted as well, so line numbers in reports match the input.
  EXPECT_EQ(r.line(), 3);
}

// The unread rest of a line is dropped when the next read begins: "11 junk" goes before 12 is
// read, and the 7 goes before the 8.
TEST(Reader, EachReadStartsOnANewLineAndSkipsTheRest) {
  // Date and centre on one line: the centre comes from the next line.
  Input in("2451545.0 11 junk\n12, 13\n.TRUE. also ignored\nx\n1 2 3 4 5 6 7\n8\n");
  Reader r(in.get());
  EXPECT_EQ(r.read_double(), 2451545.0);
  EXPECT_EQ(r.read_int(), 12);
  EXPECT_TRUE(r.read_logical());
  std::array<char, 3> line{};
  r.read_line(line);
  // The buffer is padded with blanks and has no closing zero, hence the explicit size.
  EXPECT_EQ(std::string(line.data(), line.size()), "x  ");
  std::array<double, 6> elem{};
  r.read(elem);
  EXPECT_EQ(elem[5], 6.0);
  EXPECT_EQ(r.read_double(), 8.0);
}

// An exponent may follow its sign with no letter, as the writer puts three-digit exponents. Values
// out of range become infinity or zero and are not errors.
TEST(Reader, NumberForms) {
  const struct {
    const char* text;
    double want;
  } cases[] = {
      {"1.5D-3", 1.5e-3},
      {"1.5d-3", 1.5e-3},
      {"1.5E+02", 150.0},
      {"1.5e2", 150.0},
      {"+2.5", 2.5},
      {"-.5", -0.5},
      {"5.", 5.0},
      {"1D0", 1.0},
      {"7", 7.0},
      {"0.1", 0.1},
      {"0.1000+101", 1e100},
      {"0.1000-100", 1e-101},
      {"1e999", HUGE_VAL},
      {"-1D999", -HUGE_VAL},
      {"1e-999", 0.0},
      {"Infinity", HUGE_VAL},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"0.17202098950000000E-01", 0.01720209895},
  };
  for (const auto& c : cases) {
    Input in(std::string(c.text) + "\n");
    Reader r(in.get());
    EXPECT_EQ(r.read_double(), c.want) << c.text;
  }
  Input in("nan\n");
  // NaN compares unequal to itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(Reader(in.get()).read_double()));
}

// The smallest integer is spelled as a difference because 2147483648 does not fit an int before
// the minus is applied.
TEST(Reader, Integers) {
  const struct {
    const char* text;
    std::int32_t want;
  } cases[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
  for (const auto& c : cases) {
    Input in(std::string(c.text) + " rest\n");
    Reader r(in.get());
    EXPECT_EQ(r.read_int(), c.want) << c.text;
  }
}

// The first letter after an optional point decides, in either case, and what follows it is
// ignored: "Fxyz" is false.
TEST(Reader, Logicals) {
  const struct {
    const char* text;
    bool want;
  } cases[] = {{".TRUE.", true}, {".false.", false}, {"T", true},     {"f", false},
               {"t", true},      {".t.", true},      {"Fxyz", false}, {"  .T., more", true}};
  for (const auto& c : cases) {
    Input in(std::string(c.text) + "\n");
    Reader r(in.get());
    EXPECT_EQ(r.read_logical(), c.want) << c.text;
  }
}

// With five characters of room, "abcdefgh" is cut to "abcde" and its tail does not turn up in the
// next read. The carriage return is dropped, and a last line without a newline still counts.
TEST(Reader, WholeLines) {
  Input in("abc\nabcdefgh\n\nab\r\n  lead\nlast");
  Reader r(in.get());
  const char* const want[] = {"abc  ", "abcde", "     ", "ab   ", "  lea", "last "};
  for (const char* w : want) {
    std::array<char, 5> text{};
    r.read_line(text);
    EXPECT_EQ(std::string(text.data(), text.size()), w);
  }
  EXPECT_EQ(r.line(), 6);
}

TEST(Reader, AnEmptyLineBufferTakesTheLineAndKeepsNothing) {
  // An empty span has no storage at all (a null pointer): the line is passed over without a
  // copy into it (the sanitizer build reports a copy to null, even of no characters).
  Input in("skipped\n7\n");
  Reader r(in.get());
  r.read_line(std::span<char>());
  // The line is counted even though nothing of it was stored.
  EXPECT_EQ(r.line(), 1);
  EXPECT_EQ(r.read_int(), 7);
}

TEST(Reader, FormatFromALine) {
  Input in("(2(1x,f6.2))\n");
  Reader r(in.get());
  const Format f = r.read_format();
  ASSERT_TRUE(f.usable());
  EXPECT_EQ(textio_test::written([&](Writer& w) { w.write(f, {1.0, -2.5}); }), "   1.00  -2.50\n");
}

TEST(Reader, ReadsBackWhatTheWriterWrites) {
  // 17 significant digits identify a double: E26.17 output must read back bit for bit,
  // whatever the magnitude (subnormals and three-digit exponents included).
  std::mt19937_64 gen(20240611);
  std::vector<double> values;
  // Random bit patterns spread over all exponents, where random decimals would crowd into a few.
  // Infinities and NaNs among them are left out.
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t bits = gen();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
  }
  values.insert(values.end(), {0.0, -0.0, 1.0, 4.9406564584124654e-324, 1.7976931348623157e308, 0.1});
  const std::string text = textio_test::written([&](Writer& w) { w.write(Format("(3(1x,e26.17))"), values); });

  Input in(text);
  Reader r(in.get());
  std::vector<double> back(values.size());
  // The format puts three values on a line and a read drops the rest of its line, so the values
  // must be fetched three at a time. The last read asks for what remains.
  for (std::size_t i = 0; i < back.size(); i += 3)
    r.read(std::span<double>(back).subspan(i, std::min<std::size_t>(3, back.size() - i)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Equality takes -0 and 0 for the same value, so the sign is compared separately.
    ASSERT_EQ(std::signbit(back[i]), std::signbit(values[i])) << i;
    ASSERT_EQ(back[i], values[i]) << i;
  }
}

}  // namespace
