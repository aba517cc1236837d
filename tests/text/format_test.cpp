// Which format texts are usable. The error reports themselves are checked by the session tests.

#include <gtest/gtest.h>

#include <string>

#include "celkit/textio.h"

namespace {

using celkit::text::Format;

// A format text with the reason it is listed. Both tests below build a Format from the text and
// ask usable(), and the reason is printed with the text when a row fails, so a new row needs a
// reason that tells it from its neighbours.
struct FormatCase {
  const char* text;
  const char* why;
};

// Counts sit exactly on the limit here. In the last row the blanks make 32767 + 32767 + 1 = 65535
// steps, and the final parenthesis is step 65536.
const FormatCase kUsable[] = {
    {"(3(1x,e25.16))", "the usual run-time format"},
    {"( 3 ( 1 X , E 25 . 16 ) )", "blanks and upper case"},
    {"()", "empty: writes an empty line"},
    {"(/)", "a slash alone"},
    {"(f5.0,d9.1,a,a7,x,3x,'',\"\")", "every descriptor, empty quoted texts"},
    {"(f5.1/f5.1,/,2/,f5.1)", "slashes with and without commas and counts"},
    {"(1x,e25.16) and words", "what follows the final parenthesis is ignored"},
    {"(32767x,f5.255)", "the largest count and digit count"},
    {"((((f5.1))))", "nested groups"},
    {"(f5.1))", "a second closing parenthesis follows the end"},
    {"(32767x,32767x,x)", "one pass of exactly 65536 characters and steps (the final parenthesis is one)"},
};

// Each row breaks one rule, so a row that turns usable points at the check that was lost. A
// closing parenthesis costs a step, which is why nested empty groups run over the limit too. In
// the row of nines, 9^31 is far beyond 64 bits: a count that wrapped round could land below the
// limit and pass.
const FormatCase kUnusable[] = {
    {"", "empty"},
    {"          ", "blank"},
    {"f5.1", "no parentheses"},
    {"(f5.1", "no closing parenthesis"},
    {"((f5.1)", "a group left open"},
    {"(f5.1,)", "a comma before the parenthesis"},
    {"(,f5.1)", "a comma first"},
    {"(f5.1,,f5.1)", "two commas"},
    {"(f5.1 f5.1)", "no comma between descriptors"},
    {"(g25.16)", "G is not offered"},
    {"(i5)", "nor I"},
    {"(1p,e25.16)", "nor a scale factor"},
    {"(t5,f5.1)", "nor tabs"},
    {"(f5.1:)", "nor the colon"},
    {"(l2)", "nor L"},
    {"(f5)", "F needs its decimals"},
    {"(f.2)", "and its width"},
    {"(f0.2)", "a width of 0"},
    {"(e25.0)", "E needs at least one digit"},
    {"(e25.16e3)", "exponent digits are not offered"},
    {"(0f5.1)", "a repeat count of 0"},
    {"(a0)", "an A width of 0"},
    {"(2'ab')", "a repeat count before quoted text"},
    {"('abc)", "an open quote"},
    {"(f32768.2)", "a width beyond 32767"},
    {"(f300.256)", "more than 255 decimals"},
    {"(32767x,32767x,2x)", "one pass of 65537 characters and steps"},
    {"(32767(32767(32767x)))", "nested counts: 32767^3 blanks, a write that would not end"},
    {"(32767(32767(32767())))", "nested counts of empty groups: as many steps that write nothing"},
    {"(2(32767/),f5.1)", "65536 line ends before the first value"},
    {"(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9(9f32767.0)))))))))))))))))))))))))))))))",
     "the count saturates: 9^31 fields of 32767 columns"},
};

TEST(Format, Usable) {
  for (const auto& c : kUsable) EXPECT_TRUE(Format(c.text).usable()) << c.text << ": " << c.why;
}

TEST(Format, Unusable) {
  for (const auto& c : kUnusable) EXPECT_FALSE(Format(c.text).usable()) << c.text << ": " << c.why;
}

// The length arithmetic is 1 + 126 * 2 + 2 = 255.
TEST(Format, AtMost255Characters) {
  // "(" + 126 times "x," + "x)" is 255 characters; one "x," more is 257.
  std::string fits = "(";
  for (int i = 0; i < 126; ++i) fits += "x,";
  fits += "x)";
  ASSERT_EQ(fits.size(), 255u);
  EXPECT_TRUE(Format(fits).usable());
  // Dropping the first parenthesis and putting "(x," in front keeps the text well formed, so its
  // length of 257 is the sole reason to refuse it.
  EXPECT_FALSE(Format("(x," + fits.substr(1)).usable());
  // Blank padding beyond 255 characters does not count.
  EXPECT_TRUE(Format(fits + std::string(300, ' ')).usable());
  EXPECT_TRUE(Format("(x)" + std::string(400, ' ')).usable());
}

}  // namespace
