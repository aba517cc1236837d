/*
 * Pins down the calendar, angle, scalar and sexagesimal helpers, mostly through tables whose last
 * column is the reason printed on failure. Many rows sit on edges such as ties, NaN, signed values
 * and calendar limits, where a plausible rewrite would change the result. The angle tests also use
 * frac to form one expected value, so a change to frac can show up there too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "celkit/utilities.h"

namespace {

constexpr double kTurn = 6.283185307;  // the full turn that nula2pi reduces by

struct JdCase {
  double y, m, d, want;
  const char* why;
};
// The 1900 row, by hand: Jan 0.5 is 2415020.0, and March 1.0 is day 60 of a common year, 59.5 days
// later, giving 2415079.5.
constexpr JdCase kJd[] = {
    {2000, 1, 1.5, 2451545.0, "the standard epoch"},
    {1900, 1, 0.5, 2451545.0 - 36525.0, "one Julian century earlier"},
    {2000, 3, 1, 2451545.0 + 59.5, "2000 is a leap year: 31 + 29 days after Jan 1.5, less a half"},
    {1900, 3, 1, 2415079.5, "1900 is not a Gregorian leap year"},
    {1582, 10, 4, 2299159.5, "last day of the Julian calendar"},
    {1582, 10, 16, 2299161.5, "Gregorian from day 16: two days after October 4"},
    {1582, 10, 15, 2299170.5, "day 15 takes the Julian formula: nine days after October 16"},
    {1582, 10, 15.75, 2299171.25, "any day 15.x takes the Julian formula"},
    {1583, 1, 1, 2299238.5, "a whole year after the switch"},
    // Negative years truncate toward zero with no rule of their own: trunc(365.25 * -4713)
    // = -1721423, so the origin of Julian dates comes out one day late.
    {-4712, 1, 1.5, 1.0, "a negative year, truncated toward zero"},
    {-1.5, 6, 1, 1720662.5, "the year itself is not truncated before 365.25 Y: trunc(-547.875)"},
};

TEST(Calendar, JulianDates) {
  // Equality is exact because these dates are whole, half or quarter days, which a double holds
  // without rounding.
  for (const auto& c : kJd) EXPECT_EQ(jd(c.y, c.m, c.d), c.want) << c.why << " " << c.y << "-" << c.m << "-" << c.d;
}

struct TurnCase {
  double x, want;
  const char* why;
};
// The last row shows that the result can equal P, so callers may not assume it is strictly below a
// turn.
const TurnCase kTurns[] = {
    {7.0, 7.0 - kTurn, "one turn of the ten-digit constant off"},
    {-1.0, kTurn - 1.0, "negative angles are lifted by P, not 2 pi"},
    {kTurn, 0.0, "P itself reduces to zero"},
    {0.0, 0.0, "zero stays"},
    {2.0 * M_PI, 2.0 * M_PI - kTurn, "a true full turn leaves about 1.8e-10"},
    {-1e-300, kTurn, "a tiny negative angle rounds up to P itself"},
};

TEST(Angles, Nula2piUsesTenDigitTurn) {
  for (const auto& c : kTurns) {
    // Near a full turn the quotient's rounding is large beside the 1.8e-10 that remains, so a
    // plain subtraction would miss by more than EXPECT_DOUBLE_EQ allows. The expected value
    // therefore takes the same steps, and the absolute check after the loop covers its size.
    const double want = c.x == 2.0 * M_PI ? frac(c.x / kTurn) * kTurn : c.want;
    EXPECT_DOUBLE_EQ(nula2pi(c.x), want) << c.why;
  }
  EXPECT_NEAR(nula2pi(2.0 * M_PI), 1.796e-10, 1e-12);
  EXPECT_NEAR(nula2pi(-2.0 * M_PI), kTurn - (2.0 * M_PI - kTurn), 1e-15);
}

// The result is the position of the largest argument, 1 to 3, not its value. An earlier argument
// wins only when strictly greater, so {2, 1, 2} gives 3.
TEST(Scalars, Max) {
  struct {
    double a, b, c;
    int want;
    const char* why;
  } const cases[] = {
      {1, 1, 0, 2, "a tie of a and b goes to the later"},
      {2, 1, 2, 3, "a tie of a and c goes to c"},
      {0, 0, 0, 3, "all equal: the last"},
      {3, 1, 2, 1, "a alone largest"},
      {1, 3, 2, 2, "b alone largest"},
      {std::nan(""), 1, 0, 2, "a comparison with NaN is false"},
  };
  for (const auto& c : cases) EXPECT_EQ(max(c.a, c.b, c.c), c.want) << c.why;
}

TEST(Scalars, LengthCountsUpToLastNonBlank) {
  EXPECT_EQ(length("abc  ", 5), 3);
  EXPECT_EQ(length("     ", 5), 0);
  EXPECT_EQ(length("", 0), 0);
  EXPECT_EQ(length(" a b ", 5), 4) << "inner and leading blanks count";
  EXPECT_EQ(length("ab\t  ", 5), 3) << "a tab is not a blank";
  EXPECT_EQ(length("abcdefgh", 3), 3) << "only n characters are looked at";
}

TEST(Scalars, SgnAndFrac) {
  EXPECT_EQ(sgn(2.5f), 1.0f);
  EXPECT_EQ(sgn(-1e-30f), -1.0f);
  // Negative zero compares equal to zero, so this accepts either sign of zero in the result.
  EXPECT_EQ(sgn(-0.0f), 0.0f);
  EXPECT_EQ(sgn(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(frac(2.75), 0.75);
  // The whole part is cut toward zero: -2.75 + 2 = -0.75, where a floor would give 0.25.
  EXPECT_EQ(frac(-2.75), -0.75);
  EXPECT_EQ(frac(3.0), 0.0);
}

TEST(Sexagesimal, SplitAndJoin) {
  double h, m, s;
  hhms(-1.5, h, m, s);
  EXPECT_EQ(h, -1.0);
  EXPECT_EQ(m, -30.0);
  EXPECT_EQ(s, 0.0);

  // 1e-9 hours is 3.6e-6 seconds, so s is about 59.9999964. Rounding it would yield 60 seconds
  // without a carry into the minutes.
  hhms(24.0 - 1e-9, h, m, s);
  EXPECT_EQ(h, 23.0);
  EXPECT_EQ(m, 59.0);
  EXPECT_LT(s, 60.0);
  EXPECT_GT(s, 59.99999);

  const double x = hmsh(12, 30, 45);
  EXPECT_DOUBLE_EQ(x, 12.5125);
  hhms(x, h, m, s);
  EXPECT_EQ(h, 12.0);
  EXPECT_EQ(m, 30.0);
  EXPECT_NEAR(s, 45.0, 1e-9) << "seconds are not rounded, only close";
}

// Sexagesimal values whose decimal form is known independently; the tolerance is a few units
// of the last place of numbers near 24.
struct HmshCase {
  double h, m, s, want;
  const char* why;
};
// Minutes and seconds are plain amounts with no upper limit: 1440 / 60 = 24 hours.
constexpr HmshCase kHmsh[] = {
    {23, 26, 21.448, 84381.448 / 3600.0, "the mean obliquity of J2000.0, 84381.448 arcseconds"},
    {23, 56, 4.0905, 23.934469583333333, "the sidereal day, in hours of mean solar time"},
    {0, 0, 86400, 24.0, "a day of seconds"},
    {0, 1440, 0, 24.0, "a day of minutes"},
    {-1, -30, 0, -1.5, "each part carries the sign, as hhms returns -1.5 hours"},
    {-23, -26, -21.448, -84381.448 / 3600.0, "a negative angle"},
    {5, 0, 0, 5.0, "whole hours"},
};

TEST(Sexagesimal, HmshKnownValues) {
  for (const auto& c : kHmsh) EXPECT_NEAR(hmsh(c.h, c.m, c.s), c.want, 1e-13) << c.why;
}

}  // namespace
