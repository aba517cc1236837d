/*
 * Checks how orbit text becomes an Orbits set, from the fixed-column minor planet and comet
 * layouts and from comma-separated files with a header. Sample text goes through read_text into
 * celkit::read_orbits, which finds the format itself unless a test names one. Good records are
 * compared with the stored form: perihelion distance, eccentricity, inclination, argument of
 * perihelion and node in radians, and days since perihelion. Bad records are compared by their
 * full error message, whose line and column count from 1. The sample lines depend on exact column
 * positions, so edits to them must keep each field's width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "celkit/error.h"
#include "celkit/orbits.h"

namespace {

using celkit::OnBadLine;
using celkit::OrbitFormat;
using celkit::Orbits;

// The files give angles in degrees, the stored elements are in radians.
constexpr double kDeg = std::numbers::pi / 180.0;

// A line of the minor planets' one-line orbit file, laid out by its columns.
std::string mpc_line(const char* packed, const char* epoch, double m, double w, double node, double i, double e,
                     double a, const char* name) {
  // A full line is 202 characters, the name filling columns 167 to 194 and a date the last eight.
  // The error tests rely on these starts: epoch 21, mean anomaly 27, inclination 60, eccentricity
  // 71 and semi-major axis 93. The printed mean motion is the same whatever a is passed.
  char text[260];
  std::snprintf(text, sizeof text,
                "%-7s %5.2f %5.2f %-5s %9.5f  %9.5f  %9.5f  %9.5f  %9.7f %11.8f %11.7f  0 MPO492748  6751 115 "
                "1801-2019 0.60 M-v 30h Williams   0000 %-28s20190915",
                packed, 3.33, 0.15, epoch, m, w, node, i, e, 0.21406009, a, name);
  return text;
}

Orbits read_text(const std::string& text, OrbitFormat format = OrbitFormat::automatic,
                 OnBadLine on_bad = OnBadLine::stop) {
  // Text read from a stream has no path, so its errors call it "orbit file input".
  std::istringstream in(text);
  return celkit::read_orbits(in, format, on_bad);
}

// Ceres as the file gives it (columns counted by hand), against the helper's layout.
const std::string kCeres =
    "00001    3.33  0.15 K205V 162.68631   73.73161   80.28462   10.58790  0.0775571  0.21406009   2.7676569  0 "
    "MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      (1) Ceres              20190915";

TEST(MpcOrbits, ReadsTheColumnsOfTheFile) {
  EXPECT_EQ(kCeres, mpc_line("00001", "K205V", 162.68631, 73.73161, 80.28462, 10.58790, 0.0775571, 2.7676569,
                             "     (1) Ceres"));  // the number right-justified in the name's columns 167-194
  const Orbits o = read_text(kCeres + "\n");
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o.names[0], "(1) Ceres");
  EXPECT_EQ(o.epochs[0], 2459000.5);  // 2020 May 31, 0h
  EXPECT_EQ(o.gm[0], 0.0);
  const double a = 2.7676569, e = 0.0775571;
  // The stored first element is the perihelion distance q = a (1 - e), here about 2.553 au, not
  // the file's a.
  EXPECT_DOUBLE_EQ(o.elements[0], a * (1 - e));
  EXPECT_EQ(o.elements[1], e);
  EXPECT_DOUBLE_EQ(o.elements[2], 10.58790 * kDeg);
  EXPECT_DOUBLE_EQ(o.elements[3], 73.73161 * kDeg);
  EXPECT_DOUBLE_EQ(o.elements[4], 80.28462 * kDeg);
  // M = 162.68631 degrees is the time from perihelion times the mean motion of k^2.
  const double n = celkit::k2 > 0 ? std::sqrt(celkit::k2 / (a * a * a)) : 0.0;
  // The stored sixth element is in days. Ceres moves about 0.21406 degrees a day, so 162.68631
  // degrees is some 760 days past perihelion.
  EXPECT_NEAR(o.elements[5] * n, 162.68631 * kDeg, 1e-15);
}

struct PackedCase {
  const char* packed;
  const char* epoch;
  const char* want_name;
  double want_epoch;
  const char* why;
};
// Letters stand for numbers, A for 10 up to Z for 35, then a for 36 onwards. In K2421, K is 20, so
// the date is 2024, month 2, day 1; in K16CV, C is month 12 and V day 31. In K07Tf8A the cycle f8
// is 41 * 10 + 8 = 418, and the letters on either side of it make TA, giving 2007 TA418.
constexpr PackedCase kPacked[] = {
    {"00433", "K205V", "(433)", 2459000.5, "numbered below 100000"},
    {"A0001", "J991A", "(100001)", 2451188.5, "letter for the ten-thousands; 1999 Jan 10"},
    {"a0345", "K2421", "(360345)", 2460341.5, "lower-case letter: 36 ten-thousands; 2024 Feb 1"},
    {"~0000", "K16CV", "(620000)", 2457753.5, "tilde: base 62 beyond 619999; 2016 Dec 31"},
    {"K07Tf8A", "K202T", "2007 TA418", 2458908.5, "provisional with cycle 418; leap day 2020 Feb 29"},
    {"J95X00A", "I991A", "1995 XA", 2414664.5, "provisional, cycle 0; 1899 Jan 10"},
};

TEST(MpcOrbits, UnpacksDesignationsAndEpochsWhereNoNameIsGiven) {
  for (const auto& c : kPacked) {
    // An empty name leaves its columns blank, so the reader has to fall back on the packed
    // designation.
    const Orbits o = read_text(mpc_line(c.packed, c.epoch, 10, 20, 30, 5, 0.1, 2.5, ""));
    ASSERT_EQ(o.size(), 1u) << c.why;
    EXPECT_EQ(o.names[0], c.want_name) << c.why;
    EXPECT_EQ(o.epochs[0], c.want_epoch) << c.why;
  }
}

TEST(MpcOrbits, PassesOverTheFileHeader) {
  const std::string text =
      "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n\nSome explanation, " + std::string(50, 'x') +
      "\n\nDes'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a\n" +
      std::string(160, '-') + "\n" + kCeres + "\n\n" + mpc_line("00002", "K205V", 1, 2, 3, 4, 0.2, 2.7, "(2) Pallas") +
      "\n";
  // The format is left to be found automatically, so the header must neither mislead that choice
  // nor be read as a record. The blank line between the two records must not count as one either.
  const Orbits o = read_text(text);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o.names[1], "(2) Pallas");
}

// The column is compared only where lines are skipped and recorded. In the tests that check
// messages alone it repeats the number in the text.
struct BadCase {
  std::string line;
  std::size_t column;
  const char* message;
  const char* why;
};

TEST(MpcOrbits, ReportsEachUnreadableLineWithItsColumn) {
  const std::string good = mpc_line("00002", "K205V", 1, 2, 3, 4, 0.2, 2.7, "(2) Pallas");
  std::string letters = good;
  // Index 30 is column 31, inside the mean anomaly. The error still names column 27, where the
  // field begins.
  letters[30] = 'x';
  std::string negative_e = good;
  // The replacement is nine characters for nine, so the fields after it stay in their columns.
  negative_e.replace(70, 9, "-0.200000");
  const BadCase cases[] = {
      {good.substr(0, 60), 60, "orbit file input: line 2, column 60: expected inclination, found the end of the line",
       "cut short inside the inclination"},
      {letters, 27, "orbit file input: line 2, column 27: expected a number (mean anomaly), found \"1.x0000\"",
       "letters where digits belong"},
      {mpc_line("00002", "K20DV", 1, 2, 3, 4, 0.2, 2.7, ""), 21,
       "orbit file input: line 2, column 21: expected a packed epoch such as K205V (a date), found \"K20DV\"",
       "month 13"},
      {mpc_line("00002", "K192T", 1, 2, 3, 4, 0.2, 2.7, ""), 21,
       "orbit file input: line 2, column 21: expected a packed epoch such as K205V (a date), found \"K192T\"",
       "February 29 of 2019"},
      {negative_e, 71,
       "orbit file input: line 2, column 71: expected an eccentricity of at least 0, not 1 where a is given, "
       "found \"-0.200000\"",
       "e < 0"},
      {mpc_line("00002", "K205V", 1, 2, 3, 4, 0.2, 0.0, ""), 93,
       "orbit file input: line 2, column 93: expected a > 0 with e < 1, or a < 0 with e > 1, found \"0.0000000\"",
       "a = 0 on an ellipse"},
      {mpc_line("00002", "K205V", NAN, 2, 3, 4, 0.2, 2.7, ""), 27,
       "orbit file input: line 2, column 27: expected a number (mean anomaly), found \"nan\"", "NaN"},
  };
  for (const auto& c : cases) {
    const std::string text = kCeres + "\n" + c.line + "\n" + kCeres + "\n";
    try {
      (void)read_text(text);
      ADD_FAILURE() << c.why << ": no error";
    } catch (const celkit::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.why;
    }
    const Orbits o = read_text(text, OrbitFormat::mpc, OnBadLine::skip);
    EXPECT_EQ(o.size(), 2u) << c.why;
    // Two orbits of six elements each: a rejected line must leave none of its numbers behind, or
    // later orbits would be read out of step.
    EXPECT_EQ(o.elements.size(), 12u) << c.why;
    ASSERT_EQ(o.skipped.size(), 1u) << c.why;
    EXPECT_EQ(o.skipped[0].line, 2u) << c.why;
    EXPECT_EQ(o.skipped[0].column, c.column) << c.why;
  }
}

// Hale-Bopp as the comet file gives it.
const std::string kHaleBopp =
    "    CJ95O010  1997 03 29.6466  0.890662  0.994972  130.4139  282.7613   89.2742  20220824  -2.0  4.0  "
    "C/1995 O1 (Hale-Bopp)                                    MPC106342";

TEST(CometOrbits, ReadsPerihelionDateAndDistance) {
  const Orbits o = read_text(kHaleBopp + "\n");
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o.names[0], "C/1995 O1 (Hale-Bopp)");
  // The epoch comes from the 20220824 field, not from the perihelion date earlier in the line.
  EXPECT_EQ(o.epochs[0], 2459815.5);  // 2022 Aug 24
  EXPECT_EQ(o.elements[0], 0.890662);
  EXPECT_EQ(o.elements[1], 0.994972);
  // The comet file puts the argument of perihelion and the node before the inclination, while the
  // stored order has the inclination first.
  EXPECT_DOUBLE_EQ(o.elements[2], 89.2742 * kDeg);
  EXPECT_DOUBLE_EQ(o.elements[3], 130.4139 * kDeg);
  EXPECT_DOUBLE_EQ(o.elements[4], 282.7613 * kDeg);
  // About 9278.35 days, positive because the epoch falls after perihelion. The day's fraction
  // .6466 has to be kept.
  EXPECT_NEAR(o.elements[5], 2459815.5 - (2450536.5 + 0.6466), 1e-9);  // epoch less 1997 Mar 29.6466
}

TEST(CometOrbits, ReportsBadLines) {
  std::string month = kHaleBopp, q = kHaleBopp;
  // Index 19 is column 20, where the month begins. Both replacements keep the line's length.
  month.replace(19, 2, "13");
  q.replace(30, 9, " -0.89066");
  const BadCase cases[] = {
      {month, 20, "orbit file input: line 1, column 20: expected a month 1 to 12, found \"13\"", "month 13"},
      {q, 31, "orbit file input: line 1, column 31: expected a perihelion distance q > 0, found \"-0.89066\"", "q < 0"},
      {kHaleBopp.substr(0, 47), 42,
       "orbit file input: line 1, column 42: expected eccentricity, found \"0.9949\" and the end of the line",
       "cut short"},
  };
  // The format is named here, so these cases test the comet parser and not the choice of format.
  for (const auto& c : cases) {
    try {
      (void)read_text(c.line + "\n", OrbitFormat::mpc_comet);
      ADD_FAILURE() << c.why << ": no error";
    } catch (const celkit::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.why;
    }
  }
}

TEST(CsvOrbits, TakesColumnsInAnyOrderAndEitherForm) {
  const Orbits o = read_text(
      "node,name,epoch,a,e,i,peri,M,gm,H\n"
      "80.25,\"(1) Ceres\",2459000.5,2.7676569,0.0775571,10.5879,73.7316,162.68631,1.39e-13,3.3\n"
      "17.0,Vesta,2459000.5,2.36,0.089,7.1,151.2,20.0,,3.2\n");
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o.names[0], "(1) Ceres");
  EXPECT_EQ(o.gm[0], 1.39e-13);
  // Vesta's gm field is blank, which means massless and not an error. The H column is one the
  // reader passes over.
  EXPECT_EQ(o.gm[1], 0.0);
  EXPECT_DOUBLE_EQ(o.elements[4], 80.25 * kDeg);
  const Orbits p =
      read_text("name,epoch,q,e,i,peri,node,tp\nC/2020 F3,2459000.5,0.29,0.999,128.9,37.3,61.0,2459034.18\n");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p.elements[0], 0.29);
  // With q and tp in place of a and M, the time is simply epoch less tp: -33.68 days, negative
  // because perihelion is still to come.
  EXPECT_NEAR(p.elements[5], 2459000.5 - 2459034.18, 1e-9);
}

TEST(CsvOrbits, ReportsBadHeadersAndLines) {
  // With neither M nor tp in the header nothing says where the body is on its orbit, so the file
  // is refused.
  EXPECT_THROW((void)read_text("name,epoch,a,e,i,peri,node\nx,1,2,0.1,1,1,1\n", OrbitFormat::csv), celkit::Error);
  // The column is where the faulty field starts. A line that ends too soon gives the place just
  // past its last character: 23 characters, so column 24. Column names appear in lower case in
  // messages, so a bad M is reported as m.
  const BadCase cases[] = {
      {"x,2459000.5,2.5,0.1,1,2", 24,
       "orbit file input: line 2, column 24: expected a field \"node\", found the end of the line", "cut short"},
      {"x,2459000.5,2.5,-0.1,1,2,3,4", 17,
       "orbit file input: line 2, column 17: expected an eccentricity of at least 0, not 1 where a is given, found \"-0.1\"",
       "e < 0"},
      {"x,2459000.5,-2.5,0.1,1,2,3,4", 13,
       "orbit file input: line 2, column 13: expected a > 0 with e < 1, or a < 0 with e > 1, found \"-2.5\"",
       "a < 0 with e < 1"},
      {"x,2459000.5,2.5,0.1,1,2,3,4o", 27, "orbit file input: line 2, column 27: expected a number (m), found \"4o\"",
       "letter in a number"},
      {"x,2459000.5,2.5,,1,2,3,4", 17,
       "orbit file input: line 2, column 17: expected a number (e), found a blank field", "a blank field"},
      {"x,2459000.5,2.5,0.1,nan,2,3,4", 21, "orbit file input: line 2, column 21: expected a number (i), found \"nan\"",
       "NaN"},
  };
  for (const auto& c : cases) {
    try {
      (void)read_text("name,epoch,a,e,i,peri,node,M\n" + c.line + "\n");
      ADD_FAILURE() << c.why << ": no error";
    } catch (const celkit::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.why;
    }
  }
}

TEST(OrbitFiles, AFileThatCannotBeOpenedIsAnError) {
  try {
    (void)celkit::read_orbits("/nonexistent/orbits.txt");
    ADD_FAILURE() << "no error";
  } catch (const celkit::Error& e) {
    // A file opened by path is named by it, and the system's reason follows. No line or column is
    // given, since nothing was read.
    EXPECT_EQ(std::string(e.what()), "orbit file /nonexistent/orbits.txt: cannot open: No such file or directory");
  }
}

}  // namespace
