// initial_conditions and write_initial_conditions against the program icbuild: the same bytes
// for the same input, with 17 significant digits, so that equal text means equal doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "celkit/body_names.h"
#include "celkit/ephemeris_file.h"
#include "celkit/initial_conditions.h"
#include "ephem/ephem_test_support.h"
#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

using celkit::Body;

// What write_initial_conditions writes, as text.
std::string written(const celkit::InitialConditions& ic, const std::string& format) {
  // open_memstream sets data and size only on a flush or close, so the stream is closed before
  // they are read; the buffer it allocated is then the caller's to free.
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  write_initial_conditions(ic, celkit::text::Format(format), memory);
  std::fclose(memory);
  std::string text(data, size);
  std::free(data);
  return text;
}

// One run of icbuild: the fields become the first three input lines, and the same values go to
// initial_conditions.
struct Case {
  double jd;
  // A Body code from 1 to 13, such as 10 for the Moon, 11 for the Sun and 12 for the barycentre.
  int centre;
  // True puts the Earth-Moon barycentre in row 3 and false the Earth alone; icbuild reads it as T
  // or F.
  bool emb;
  const char* why;
};

// Each case goes through the program as text and through the object as doubles, and the two
// outputs are compared whole. Both sides must therefore start from identical doubles, which is why
// the date and the angles are prepared with such care below.
TEST(InitialConditions, AreWhatIcbuildWritesByteForByte) {
  const celkit_test::TempDir dir;
  const ephem_test::ew::Header h = ephem_test::standard_header();
  // Both sides read this one file: the program finds it under the name QOREPH in the folder it
  // runs in, the object by its path.
  ephem_test::write_ephemeris(h, dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
  const char* const format = "(3(1x,e26.17))";
  // a, e, i, omega, Omega, M in degrees: main belt, circular in the ecliptic, retrograde.
  const std::vector<double> degrees{2.7675, 0.0785, 10.58, 73.98, 80.49, 6.07,  1.0,  0.0,   0.0,
                                    0.0,    0.0,    0.0,   0.7,   0.2,   170.0, 30.0, 200.0, 359.9};
  // Each body has six elements; a and e (k % 6 of 0 and 1) stay as they are and the four angles
  // are converted. The factor must equal the program's to the last digit, or the states would
  // differ in their final digits.
  std::vector<double> radians = degrees;
  for (std::size_t k = 0; k < radians.size(); ++k)
    if (k % 6 >= 2) radians[k] = degrees[k] * 0.017453292519943278;  // icbuild's degree

  const Case cases[] = {
      {2451551.3, 12, true, "barycentric, the Earth-Moon barycentre"},
      {2451584.75, 11, false, "heliocentric, the Earth: nothing added to the small bodies"},
      {2451600.5, 3, false, "geocentric at the last date: the Earth row is zero"},
      {2451536.5, 10, true, "about the Moon at the first date"},
  };
  for (const Case& c : cases) {
    std::string input =
        std::to_string(c.jd) + "\n" + std::to_string(c.centre) + "\n" + (c.emb ? "T" : "F") + "\n" + format + "\n3\n";
    // std::to_string writes six decimals, enough for these elements: 2.7675 becomes 2.767500. The
    // line end after every sixth value gives one line per body, three in all.
    for (std::size_t k = 0; k < degrees.size(); ++k) input += std::to_string(degrees[k]) + (k % 6 == 5 ? "\n" : " ");
    const auto run = celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path());
    ASSERT_EQ(run.status, 0) << c.why << run.err;

    // The date takes the same way through six-decimal text as the program's input, so a date with
    // more decimals added to the table would still be the same double on both sides.
    const auto ic = initial_conditions(ephemeris, std::strtod(std::to_string(c.jd).c_str(), nullptr), Body{c.centre},
                                       c.emb, radians);
    EXPECT_EQ(written(ic, format), run.out) << c.why;
    // Ten large bodies and three small ones. The Sun is row 0 and the planets follow, so row 3 is
    // the Earth or its barycentre with the Moon; the small bodies are rows 10 to 12, named "1" to
    // "3". The size is asserted first because the lines below index up to 12.
    ASSERT_EQ(ic.names.size(), 13u);
    EXPECT_EQ(ic.names[3], c.emb ? "earth_moon_barycentre" : "earth") << c.why;
    EXPECT_EQ(ic.names[12], "3");
    // 8.9e-10 is the GM of Earth and Moon together. The Earth alone gets that divided by 1 +
    // 1/81.30056907, about 8.79e-10; the comparison is exact, so the order of the operations
    // counts.
    EXPECT_EQ(ic.gm[3], c.emb ? 8.9e-10 : 8.9e-10 / (1.0 / 81.30056907 + 1.0)) << c.why;
    EXPECT_EQ(ic.gm[12], 0.0);
    EXPECT_EQ(ic.states.size(), 13u * 6);
  }
}

// A small body with e = 1 is no orbit: its state is NaN in the object's result and in
// icbuild's output alike, and the bodies around it are untouched.
TEST(InitialConditions, EccentricityOneGivesAStateOfNaN) {
  const celkit_test::TempDir dir;
  ephem_test::write_ephemeris(ephem_test::standard_header(), dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
  const double kDegree = 0.017453292519943278;
  // The same two bodies as the degrees in the program's input below: an ellipse with e = 0.1, then
  // a = 1, e = 1 with i and M of 10 degrees.
  const std::vector<double> radians{2.0, 0.1, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 10.0 * kDegree, 0.0, 0.0, 10.0 * kDegree};
  for (const int centre : {11, 12}) {
    const auto ic = initial_conditions(ephemeris, 2451560.5, Body{centre}, true, radians);
    ASSERT_EQ(ic.states.size(), 12u * 6);
    // Rows 0 to 9 are the large bodies, so the ellipse holds values 60 to 65 and the body with e =
    // 1 values 66 to 71.
    for (int j = 0; j < 6; ++j) {
      EXPECT_FALSE(std::isnan(ic.states[6 * 10 + j])) << "centre " << centre << ": the elliptic body";
      EXPECT_TRUE(std::isnan(ic.states[6 * 11 + j])) << "centre " << centre << ": e = 1, component " << j;
    }
    const auto run = celkit::test::run_program(
        ICBUILD_PROGRAM,
        "2451560.5\n" + std::to_string(centre) + "\nT\n(3(1x,e26.17))\n2\n2 0.1 0 0 0 0\n1 1 10 0 0 10\n", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, written(ic, "(3(1x,e26.17))"));
    // Each field is one blank from 1x and 26 columns from e26.17, with NaN at its right end: 24
    // blanks and the word, here twice in a row.
    EXPECT_NE(run.out.find("                        NaN                        NaN"), std::string::npos) << run.out;
  }
}

// Three kinds of refusal are told apart: std::invalid_argument for a wrong element count,
// celkit::Error for a date or format that cannot be used, and std::logic_error for builder calls
// out of order.
TEST(InitialConditions, RefuseWhatIsNoInput) {
  const celkit_test::TempDir dir;
  ephem_test::write_ephemeris(ephem_test::standard_header(), dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
  // Elements come in sixes, so five values describe no body.
  const std::vector<double> five(5, 1.0);
  EXPECT_THROW(static_cast<void>(initial_conditions(ephemeris, 2451550.0, Body::sun, true, five)),
               std::invalid_argument);
  try {
    static_cast<void>(initial_conditions(ephemeris, 2451700.5, Body::sun, true, {}));
    ADD_FAILURE() << "a date after the file";
  } catch (const celkit::Error& e) {
    EXPECT_EQ(std::string(e.what()), "ephemeris file " + dir.path() +
                                         "/QOREPH: ***  Requested JED,  2451700.50 not within ephemeris limits,"
                                         "  2451536.50  2451600.50  ***");
  }
  // An unusable format throws at its first use, after the first two lines, and the caller goes on.
  const celkit::InitialConditions ic = initial_conditions(ephemeris, 2451550.0, Body::sun, true, {});
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  try {
    // The g is the seventh character of the format, which is the column the message names.
    write_initial_conditions(ic, celkit::text::Format("(3(1x,g25.16))"), memory);
    ADD_FAILURE() << "a format without a usable edit descriptor";
  } catch (const celkit::Error& e) {
    EXPECT_NE(std::string(e.what()).find("column 7: expected an edit descriptor"), std::string::npos) << e.what();
  }
  // The stream still belongs to the caller after the throw; closing it here also makes data and
  // size valid for the checks below.
  std::fclose(memory);
  const std::string text(data, size);
  std::free(data);
  EXPECT_EQ(text.substr(0, 12), "# k_gauss = ");
  EXPECT_EQ(text.substr(text.find('\n')), "\n 10\n") << "the first two lines, and nothing after them";

  celkit::InitialConditionsBuilder builder(ephemeris, 2451550.0, Body::barycentre, true);
  // A circular orbit that is valid in itself, so the exception can only come from asking for a
  // small body before the Sun's state has been built.
  const double elements[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_THROW(static_cast<void>(builder.small_body_state(elements)), std::logic_error) << "before the Sun";
}

struct NameCase {
  const char* name;
  int code;  // 0: no body
  const char* why;
};
// Names match in any case, with a hyphen, blank or underscore as separator and either spelling of
// centre. The rows with code 0 are near misses that must not match, so prefixes, extra letters and
// doubled separators are all refused.
constexpr NameCase kNames[] = {
    {"mars", 4, "an own name"},
    {"MARS", 4, "any case"},
    {"earth_moon_barycentre", 13, "the own name of the Earth-Moon barycentre"},
    {"Earth-Moon barycenter", 13, "hyphen and blank for underscores, either spelling"},
    {"EMB", 13, "its short name"},
    {"barycentre", 12, "the own name of the Solar-System barycentre"},
    {"ssb", 12, "its short name"},
    {"Solar System Barycentre", 12, "its long name"},
    {"solar-system_barycenter", 12, "separators mixed"},
    {"sun", 11, ""},
    {"moon", 10, ""},
    {"", 0, "the empty name"},
    {" sun", 0, "a leading blank"},
    {"solar  system barycentre", 0, "a doubled blank"},
    {"earthmoon", 0, "no separator"},
    {"sunx", 0, "a longer text"},
    {"su", 0, "a shorter text"},
};

TEST(BodyNames, OneTableForEveryFace) {
  for (const NameCase& c : kNames) {
    const auto body = celkit::body_from_name(c.name);
    if (c.code == 0) {
      EXPECT_FALSE(body.has_value()) << '"' << c.name << "\" " << c.why;
    } else {
      // Asserted, not just expected, because the next line dereferences the optional.
      ASSERT_TRUE(body.has_value()) << c.name << " " << c.why;
      EXPECT_EQ(static_cast<int>(*body), c.code) << c.name << " " << c.why;
    }
  }
  // Each body's own name leads back to it.
  for (int code = 1; code <= 13; ++code) {
    const std::string_view name = celkit::body_name(Body{code});
    EXPECT_EQ(celkit::body_from_name(name), Body{code}) << name;
  }
  // A code past 13 has the empty name, which body_from_name in turn refuses.
  EXPECT_EQ(celkit::body_name(Body{14}), "");
  EXPECT_EQ(celkit::body_names(),
            "mercury, venus, earth, mars, jupiter, saturn, uranus, neptune, pluto, moon, sun, barycentre, "
            "earth_moon_barycentre");
}

TEST(InitialConditions, ReadBackBitForBit) {
  const celkit_test::TempDir dir;
  ephem_test::write_ephemeris(ephem_test::standard_header(), dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
  // A hyperbola (a row of NaN from pv), a retrograde orbit and a main-belt one.
  const std::vector<double> elements{-3.0, 1.4, 2.0, 0.1,    0.2,    -0.3, 0.7,  0.2, 3.0,
                                     0.5,  3.5, 6.2, 2.7675, 0.0785, 0.18, 1.29, 1.4, 0.1};
  for (const bool emb : {true, false}) {
    const auto ic = initial_conditions(ephemeris, 2451551.3, Body::barycentre, emb, elements);
    // Seventeen significant digits give every double back, in any layout of the fields.
    for (const char* format : {"(3(1x,e26.17))", "(1x,d26.17)", "(3e24.17)", "(2(1x,E30.17))"}) {
      const std::string text = written(ic, format);
      // The text holds numbers but no names, so the reader has to be told whether row 3 is the
      // Earth or the Earth-Moon barycentre.
      const auto read = celkit::read_initial_conditions(text, emb);
      EXPECT_EQ(read.names, ic.names) << format;
      EXPECT_EQ(read.large_bodies, 10u);
      // k_gauss is written in E22.16, sixteen digits.
      EXPECT_EQ(read.k_gauss, std::strtod(text.c_str() + 12, nullptr));
      ASSERT_EQ(read.states.size(), ic.states.size()) << format;
      for (std::size_t k = 0; k < ic.states.size(); ++k) {
        // NaN is written as the word, which reads as a NaN, not as the bits it had.
        if (std::isnan(ic.states[k])) {
          EXPECT_TRUE(std::isnan(read.states[k])) << format << " value " << k;
        } else {
          // Comparing the eight bytes also tells -0.0 from 0.0, which == would take as equal.
          EXPECT_EQ(std::memcmp(&read.states[k], &ic.states[k], 8), 0) << format << " value " << k;
        }
      }
      EXPECT_EQ(std::memcmp(read.gm.data(), ic.gm.data(), 8 * ic.gm.size()), 0) << format;
      // Writing what was read must give the same text again, which covers the k_gauss line and the
      // NaN fields too.
      EXPECT_EQ(written(read, format), text) << format;
    }
  }
}

struct ReadFault {
  const char* text;
  const char* what;
};

TEST(InitialConditions, ReadingFaultsNameTheLine) {
  const std::string ten = std::string(" 10\n") + [] {
    std::string bodies;
    for (int k = 0; k < 10; ++k) bodies += " 1.0\n 1.0 2.0 3.0\n 4.0 5.0 6.0\n";
    return bodies;
  }();
  const std::string head = "# k_gauss = 0.1720209895000000E-01\n";
  const ReadFault faults[] = {
      {"", "line 1: expected '# k_gauss = ' and a number"},
      {"# k_gauss = 0.1 0.2\n 10\n", "line 1: expected '# k_gauss = ' and a number"},
      {"# k_gauss = 0.1\n 9\n", "line 2: 9 large bodies; icbuild writes 10"},
      {"# k_gauss = 0.1\n\n 1e17\n", "line 3: 100000000000000000 large bodies; icbuild writes 10"},
      {"# k_gauss = 0.1\n 10.5\n", "line 2: the number of large bodies must be a whole number, not 10.5"},
      {"# k_gauss = 0.1\n -1\n", "line 2: the number of large bodies must be a whole number, not -1.0"},
      {"# k_gauss = 0.1\n 1e-05\n", "line 2: the number of large bodies must be a whole number, not 1e-05"},
      {"# k_gauss = 0.1\n 1e-5\n", "line 2: not a number: 'e-5'"},
      {"# k_gauss = 0.1\n 10\n 1.0 AU\n", "line 3: not a number: 'AU'"},
      {"# k_gauss = 0.1\n 10\n 1.0 'it's' \\\n", "line 3: not a number: \"'it's' \\\\\""},
      {"# k_gauss = 0.1\n 10\n 1.0\x01\xff\n", "line 3: not a number: '\\x01\xEF\xBF\xBD'"},
      {"# k_gauss = 0.1\n 10\n 1.0\n", "line 4: end of file where a position and a velocity is due"},
  };
  const auto expect_fault = [](const std::string& text, const char* what) {
    try {
      static_cast<void>(celkit::read_initial_conditions(text));
      ADD_FAILURE() << "no fault in " << text;
    } catch (const celkit::Error& e) {
      EXPECT_EQ(std::string(e.what()), what);
    }
  };
  for (const ReadFault& f : faults) expect_fault(f.text, f.what);
  const ReadFault counts[] = {
      {" NaN\n", "line 33: the number of small bodies must be a whole number, not nan"},
      {" -Infinity\n", "line 33: the number of small bodies must be a whole number, not -inf"},
      {" 0.25D-03\n", "line 33: the number of small bodies must be a whole number, not 0.00025"},
      {" 0.25D-04\n", "line 33: the number of small bodies must be a whole number, not 2.5e-05"},
      {" 0.12345678901234567E+02\n",
       "line 33: the number of small bodies must be a whole number, not 12.345678901234567"},
      {" 0.12345675E+07\n", "line 33: the number of small bodies must be a whole number, not 1234567.5"},
      {" 1\n 1 2 3\n 4 5 6\n 0\n 0.5\n", "line 36: expected the lines 0 and 0.0 of a small body"},
      {" 1\n 1 2 3\n 4 5 6\n 0\n 0.0\n 7\n", "line 38: more numbers after the last small body"},
  };
  for (const ReadFault& f : counts) expect_fault(head + ten + f.text, f.what);
  // A negative count, as icbuild writes it when given one, is no small body; old line ends read.
  const auto none = celkit::read_initial_conditions(head + ten + " -3\n");
  EXPECT_EQ(none.names.size(), 10u);
  std::string old = head + ten + " 1\n 1 2 3\n 4 5 6\n 0\n 0.0\n";
  // Every line feed becomes a lone carriage return, which must still end a line.
  for (char& c : old) c = c == '\n' ? '\r' : c;
  const auto one = celkit::read_initial_conditions(old, false);
  EXPECT_EQ(one.names[3], "earth");
  EXPECT_EQ(one.names.back(), "1");
  // The last value read is the final velocity component of "4 5 6", so the closing 0 and 0.0 are
  // not taken into the states.
  EXPECT_EQ(one.states.back(), 6.0);
}

}  // namespace
