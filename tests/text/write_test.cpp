// The formatted and free-form writer against literal expected lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "celkit/textio.h"

namespace {

using celkit::text::Format;
using celkit::text::Item;
using celkit::text::Writer;
using textio_test::written;

// Used by the rows for values that are not numbers. "Infinity" fills 8 columns exactly; with a
// minus it needs 9, so in 8 columns the expected text is "-Inf".
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Writes the values with a fresh Writer on a fresh memory stream, so no state passes from one row
// to the next. The format is checked first because a write with an unusable one reports the error
// and ends the program; the check leaves a message that names the format.
std::string write_values(const char* format, const std::vector<double>& values) {
  const Format f(format);
  EXPECT_TRUE(f.usable()) << format;
  return written([&](Writer& w) { w.write(f, values); });
}

// One write and the exact text expected from it, newlines included. The values may be empty, since
// a write without items still produces a line.
struct WriteCase {
  const char* format;
  std::vector<double> values;
  const char* want;
  const char* why;
};

// Widths are chosen at the edge. 0.1720209895000000E-01 takes 2 + 16 + 4 = 22 columns; a minus
// makes 23, so in E22.16 the leading zero is dropped. F22.16 leaves 22 - 16 - 1 = 5 columns for
// the integer part and sign. When items outlast the format, a new line starts at the last group
// directly inside the outer parentheses. For "(f4.1,2(1x,f4.1))" the first line takes items 1 to 3
// and later lines take two each.
const WriteCase kNumbers[] = {
    // E and D: "0.", the digits, the exponent.
    {"(e22.16)", {0.01720209895}, "0.1720209895000000E-01\n", "the Gaussian constant fills E22.16 exactly"},
    {"(d22.16)", {0.01720209895}, "0.1720209895000000D-01\n", "D is E with its own letter"},
    {"(1x,e25.16)",
     {1.0, -2.5, 1e-3},
     "    0.1000000000000000E+01\n   -0.2500000000000000E+01\n    0.1000000000000000E-02\n",
     "one field: a three-vector takes three lines"},
    {"(6(1x,f22.16))",
     {5.2, 0.05, 1.3, 274.0, 100.0, 20.0},
     "     5.2000000000000002     0.0500000000000000     1.3000000000000000"
     "   274.0000000000000000   100.0000000000000000    20.0000000000000000\n",
     "six fixed fields of 1 + 22 columns; the 16th decimal of 5.2 is that of its double"},
    {"(e10.3,e10.3)", {0.0, -0.0}, " 0.000E+00-0.000E+00\n", "zero has exponent 0; -0 keeps its sign"},
    {"(f6.2)", {-0.001}, " -0.00\n", "a negative value rounding to zero keeps its sign"},
    {"(F12.4)", {-123.456789}, "   -123.4568\n", "negative fixed, upper case descriptor"},

    // Below 1: the zero before the point goes only when that makes the value fit.
    {"(e23.16)", {-0.01720209895}, "-0.1720209895000000E-01\n", "room for the zero"},
    {"(e22.16)", {-0.01720209895}, "-.1720209895000000E-01\n", "the zero goes to make room for the sign"},
    {"(f5.2,f4.2,f3.2)", {-0.5, -0.5, -0.5}, "-0.50-.50***\n", "-0.50, then -.50, then no room at all"},
    {"(f2.0,f1.0)", {0.4, 0.4}, "0.*\n", "with no decimals the zero is the only digit and stays"},
    {"(e8.3,e7.3)", {1.0, 1.0}, ".100E+01*******\n", "E without its zero, then too narrow"},

    // Too wide: asterisks.
    {"(f5.2)", {1234.5}, "*****\n", "1234.50 does not fit in 5 columns"},
    {"(3(1x,f22.16))",
     {99999.5, 100000.0, -10000.0},
     " 99999.5000000000000000 ********************** **********************\n",
     "f22.16 holds five integer digits, four with a sign"},

    // Exponents of three digits drop the letter.
    {"(e11.4,e11.4,e11.4)",
     {1e100, 1e-100, 1e-101},
     " 0.1000+101 0.1000E-99 0.1000-100\n",
     "1e100 is 0.1E+101; 1e-100 is 0.1E-99 with two digits; 1e-101 is 0.1E-100"},
    {"(d11.4)", {1e100}, " 0.1000+101\n", "D drops its letter too"},
    {"(2e12.4)",
     {4.9406564584124654e-324, 1.7976931348623157e308},
     "  0.4941-323  0.1798+309\n",
     "the smallest subnormal and the largest double"},

    // Rounding: correctly rounded from the exact binary value, carries into a new power of ten.
    {"(e10.4,e10.4,e10.4,e11.4)",
     {9.99996, 9.9994, 0.099996, -9.99996},
     "0.1000E+020.9999E+010.1000E+00-0.1000E+02\n",
     "9.99996 carries to 0.1000E+02; 9.9994 does not"},
    {"(f5.2,1x,f4.2)", {9.996, 9.996}, "10.00 ****\n", "a carry that adds an integer digit"},
    {"(f5.2,f5.2)", {0.995, 0.125}, " 0.99 0.12\n", "0.995 is stored below its decimal; 0.125 is a tie, to even"},
    {"(f4.0,f4.0)", {2.5, 3.5}, "  2.  4.\n", "ties to even with no decimals; the point stays"},

    // Values that are not numbers.
    {"(f8.2,f8.2,f9.2,f8.2)",
     {kNaN, kInf, -kInf, -kInf},
     "     NaNInfinity-Infinity    -Inf\n",
     "NaN, Infinity, and the short form where the long one does not fit"},
    {"(e10.3,f2.1,f3.1)", {kInf, kNaN, kNaN}, "  Infinity**NaN\n", "asterisks when not even NaN fits"},

    // Repeat counts, groups, reversion.
    {"(3f4.1)", {1, 2, 3, 4, 5}, " 1.0 2.0 3.0\n 4.0 5.0\n", "reversion to the start; run-out ends the line"},
    {"(f4.1,2(1x,f4.1))",
     {1, 2, 3, 4, 5, 6, 7},
     " 1.0  2.0  3.0\n  4.0  5.0\n  6.0  7.0\n",
     "reversion to the group with its repeat count"},
    {"(f3.0,'|',2(f3.0,2('<',f3.0,'>')))",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     " 1.| 2.< 3.>< 4.> 5.< 6.>< 7.>\n 8.< 9.><10.>\n",
     "nested groups; reversion to the outer group, not the inner one nor the start"},
    {"(2(f3.0),'x',f3.0,2(f3.0))",
     {1, 2, 3, 4, 5, 6, 7},
     " 1. 2.x 3. 4. 5.\n 6. 7.\n",
     "reversion to the last group directly inside the outer parentheses"},

    // Item run-out: output goes on up to the next descriptor that would take an item.
    {"(3(1x,e25.16))", {1.0}, "    0.1000000000000000E+01\n", "the 1x after the value is not written"},
    {"(3(1x,e25.16))", {1.0, 2.0}, "    0.1000000000000000E+01    0.2000000000000000E+01\n", "two of three fields"},
    {"('a',f4.1,'b',f4.1,'c')", {1.0}, "a 1.0b\n", "text before the next value is written"},
    {"('a',f4.1,'b',f4.1,'c')", {}, "a\n", "no items: up to the first value descriptor"},
    {"('a',f4.1,'b',f4.1,'c')", {1.0, 2.0}, "a 1.0b 2.0c\n", "all items: up to the final parenthesis"},

    // New lines and blanks.
    {"(f4.1/f4.1)", {1, 2}, " 1.0\n 2.0\n", "a slash needs no comma"},
    {"(f4.1,//,f4.1)", {1, 2}, " 1.0\n\n 2.0\n", "two slashes make an empty line"},
    {"(f4.1,/)", {1}, " 1.0\n\n", "a slash after the last value still ends a line"},
    {"(2/)", {}, "\n\n\n", "a repeated slash: three empty lines"},
    {"(5x,f4.1,2x,'|',3x)", {1}, "      1.0  |\n", "X gives blanks, except at the end of a line"},
    {"(x,f4.1)", {1}, "  1.0\n", "X alone is one blank"},

    // Letters in either case, blanks outside quotes do not count.
    {"( 2 F 1 2 . 2 )", {1.5, -2.25}, "        1.50       -2.25\n", "blanks inside the numbers too"},
    {"  (e12.4)  trailing words", {0.5}, "  0.5000E+00\n", "after the final parenthesis nothing counts"},
};

TEST(Writer, NumberFields) {
  for (const auto& c : kNumbers) EXPECT_EQ(write_values(c.format, c.values), c.want) << c.format << ": " << c.why;
}

// The E and F digits against glibc's printf, which rounds the exact binary value correctly
// (ties to even): many magnitudes, digit counts on both sides of the 128-bit road's limits,
// and values whose digits end exactly on a tie.
TEST(Writer, DigitsAgreeWithPrintf) {
  // The fixed seed gives the same sequence in each run, so a failure can be repeated.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> decade(-30.0, 30.0);
  std::vector<double> xs;
  for (int i = 0; i < 20000; ++i) {
    // Drawing the exponent evenly spreads the values over sixty powers of ten, with alternating
    // signs.
    const double x = std::pow(10.0, decade(gen)) * (i % 2 == 0 ? 1.0 : -1.0);
    xs.push_back(x);
  }
  for (int i = 0; i < 200; ++i) {
    // For example, 0.125 with two decimals lies halfway between 0.12 and 0.13 and goes to the even
    // 0.12.
    xs.push_back(i / 8.0);                      // ties in F with few decimals
    // For example, 25 with one digit lies halfway between 20 and 30 and becomes 0.2E+02.
    xs.push_back(static_cast<double>(i) * 25);  // ties in E with few digits
    // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^-53 gives a value below
    // 1, and the added power of two lifts it by up to 2^79.
    xs.push_back(std::ldexp(static_cast<double>(gen() >> 11), -53 + i % 80));
  }
  // 1e23 and 9007199254740993 (2^53 + 1) have no exact double, so the digits must come from the
  // stored neighbour.
  xs.insert(xs.end(), {9.5, 0.5, 1e22, 1e23, 9007199254740993.0, 123456789012345678.0, 0.1, 1e-7});

  for (const int d : {1, 2, 5, 9, 15, 16, 17, 19, 20, 25}) {
    char text[32];
    // Sign, zero, point and a four-character exponent need d + 7 columns, so d + 8 leaves at least
    // one blank and the zero is not dropped.
    std::snprintf(text, sizeof text, "(e%d.%d)", d + 8, d);
    const Format e(text);
    // Values stay below about 1e30, so 60 columns beyond the decimals hold the integer digits,
    // sign and point. Too narrow a field would give asterisks, and would make the padding
    // subtraction below wrap round.
    std::snprintf(text, sizeof text, "(f%d.%d)", d + 60, d);
    const Format f(text);
    for (const double x : xs) {
      // printf's "d.ddde+xx" becomes "0.dddd" and an exponent one higher.
      char p[128];
      // One digit stands before printf's point, so d - 1 decimals give d digits. For 0.01720209895
      // and d = 2 it prints "1.7e-02", which becomes "0.17E-01" after two blanks.
      std::snprintf(p, sizeof p, "%.*e", d - 1, x);
      // This comparison does not see the sign of -0, so xs must not contain one.
      std::string want = x < 0 ? "-0." : "0.";
      const char* m = p + (x < 0 ? 1 : 0);
      want += m[0];
      // The offset 2 skips the first digit and the point. With d = 1 printf writes no point, and
      // the copy would start inside the exponent.
      if (d > 1) want.append(m + 2, static_cast<std::size_t>(d - 1));
      const int exponent = x == 0.0 ? 0 : std::atoi(std::strchr(p, 'e') + 1) + 1;  // zero: E+00
      char tail[8];
      // The width includes the sign: 2 gives "E+02", while 101 gives "+101" without the letter.
      std::snprintf(tail, sizeof tail, std::abs(exponent) < 100 ? "E%+03d" : "%+04d", exponent);
      want += tail;
      want = std::string(static_cast<std::size_t>(d + 8) - want.size(), ' ') + want + "\n";
      // ASSERT ends the test at the first difference, which avoids a flood of messages from some
      // twenty thousand values at ten digit counts.
      ASSERT_EQ(written([&](Writer& w) { w.write(e, {x}); }), want) << "E, d = " << d << ", x = " << p;

      std::snprintf(p, sizeof p, "%.*f", d, x);
      want = std::string(static_cast<std::size_t>(d + 60) - std::strlen(p), ' ') + p + "\n";
      ASSERT_EQ(written([&](Writer& w) { w.write(f, {x}); }), want) << "F, d = " << d << ", x = " << p;
    }
  }
}

// Numbers and a text go through one item list. The text of 21 characters is set to the right of
// its 80 columns, after 80 - 21 = 59 blanks.
TEST(Writer, TwoFixedFieldsAndA80) {
  const Format f("(2F12.2,A80)");
  const std::string text = "twenty-one characters";
  ASSERT_EQ(text.size(), 21u);
  const std::string want = "     1234.57       -0.50" + std::string(59, ' ') + text + "\n";
  EXPECT_EQ(written([&](Writer& w) { w.write(f, {1234.567, -0.5, text}); }), want);
}

// The items are a list of Item, not of doubles as in kNumbers, so a row can mix texts and numbers.
TEST(Writer, Texts) {
  struct {
    const char* format;
    std::vector<Item> items;
    const char* want;
    const char* why;
  } const cases[] = {
      {"(a)", {"abc"}, "abc\n", "A alone takes the whole text"},
      {"(a3,'|',a6,'|',a2)",
       {"abcdef", "abc", ""},
       "abc|   abc|  \n",
       "cut to w, right-justified in w; an empty text is all blanks"},
      {"('# k_gauss = ', e22.16)", {0.01720209895}, "# k_gauss = 0.1720209895000000E-01\n", "the header line"},
      {"('it''s',f5.1,\"say \"\"hi\"\"\",' a  b ')",
       {1.5},
       "it's  1.5say \"hi\" a  b \n",
       "doubled quotes, both quote marks, blanks inside quotes kept"},
      {"('''',a,'''')", {"q"}, "'q'\n", "a text that is one quote"},
      {"(2(a,1x,f4.1,1x))", {"x", 1.0, "y", 2.0}, "x  1.0 y  2.0\n", "texts and numbers mixed in a group"},
  };
  for (const auto& c : cases) {
    const Format f(c.format);
    EXPECT_EQ(written([&](Writer& w) { w.write(f, c.items); }), c.want) << c.format << ": " << c.why;
  }
}

TEST(Writer, LinesLongerThanTheStagingBuffer) {
  // 300 fields of 26 columns make a line of 7800 characters; a text field of 5000 columns.
  std::vector<double> values(300);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  const std::string line = write_values("(300(1x,e25.16))", values);
  ASSERT_EQ(line.size(), 300u * 26 + 1);
  // The first 52 characters are two whole fields, holding 0 and 1.
  EXPECT_EQ(line.substr(0, 52), "    0.0000000000000000E+00    0.1000000000000000E+01");
  // The last 27 characters are one field of 26 columns and the newline. The last value is 299, not
  // 300.
  EXPECT_EQ(line.substr(line.size() - 27), "    0.2990000000000000E+03\n");

  const Format wide("(a5000,'|')");
  // A single field wider than its text: 4999 blanks, then the one character.
  EXPECT_EQ(written([&](Writer& w) { w.write(wide, {"x"}); }), std::string(4999, ' ') + "x|\n");
}

// Free-form output puts one blank in front and ends the line after each value. Trailing blanks of
// a text are kept.
TEST(Writer, FreeForm) {
  const std::string out = written([](Writer& w) {
    w.write_free(10);
    w.write_free(0);
    w.write_free(-2147483647 - 1);
    w.write_free("0.0");
    w.write_free("padded  ");
  });
  EXPECT_EQ(out, " 10\n 0\n -2147483648\n 0.0\n padded  \n");
}

TEST(Writer, EachWriteReachesTheStreamInOrder) {
  // What is written straight to the stream between two writes stays between their lines.
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  {
    Writer w(out);
    const Format f("(f4.1)");
    // If the Writer held this line back until a later write or its own end, "direct" would come
    // out ahead of it.
    w.write(f, {1.0});
    std::fputs("direct\n", out);
    w.write_free(2);
    std::fputs("direct\n", out);
  }
  // The buffer and size of a memory stream are current only after a flush or close, so the stream
  // is closed before they are read. The Writer's scope has ended by then, so it does not outlive
  // the stream, and the buffer is the caller's to free.
  std::fclose(out);
  EXPECT_EQ(std::string(data, size), " 1.0\ndirect\n 2\ndirect\n");
  std::free(data);
}

}  // namespace
