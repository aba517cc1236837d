// initial_conditions and write_initial_conditions against the program icbuild: the same bytes
// for the same input, with 17 significant digits, so that equal text means equal doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "celkit/ephemeris_file.h"
#include "celkit/initial_conditions.h"
#include "ephem/ephem_test_support.h"
#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

using celkit::Body;

// What write_initial_conditions writes, as text.
std::string written(const celkit::InitialConditions& ic, const std::string& format) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  write_initial_conditions(ic, celkit::text::Format(format), memory);
  std::fclose(memory);
  std::string text(data, size);
  std::free(data);
  return text;
}

struct Case {
  double jd;
  int centre;
  bool emb;
  const char* why;
};

TEST(InitialConditions, AreWhatIcbuildWritesByteForByte) {
  const celkit_test::TempDir dir;
  const ephem_test::ew::Header h = ephem_test::standard_header();
  ephem_test::write_ephemeris(h, dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
  const char* const format = "(3(1x,e26.17))";
  // a, e, i, omega, Omega, M in degrees: main belt, circular in the ecliptic, retrograde.
  const std::vector<double> degrees{2.7675, 0.0785, 10.58, 73.98, 80.49, 6.07, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                                    0.7,    0.2,    170.0, 30.0,  200.0, 359.9};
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
    std::string input = std::to_string(c.jd) + "\n" + std::to_string(c.centre) + "\n" + (c.emb ? "T" : "F") + "\n" +
                        format + "\n3\n";
    for (std::size_t k = 0; k < degrees.size(); ++k) input += std::to_string(degrees[k]) + (k % 6 == 5 ? "\n" : " ");
    const auto run = celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path());
    ASSERT_EQ(run.status, 0) << c.why << run.err;

    const auto ic = initial_conditions(ephemeris, std::strtod(std::to_string(c.jd).c_str(), nullptr),
                                       Body{c.centre}, c.emb, radians);
    EXPECT_EQ(written(ic, format), run.out) << c.why;
    ASSERT_EQ(ic.names.size(), 13u);
    EXPECT_EQ(ic.names[3], c.emb ? "earth_moon_barycentre" : "earth") << c.why;
    EXPECT_EQ(ic.names[12], "3");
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
  const std::vector<double> radians{2.0, 0.1, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 10.0 * kDegree, 0.0, 0.0, 10.0 * kDegree};
  for (const int centre : {11, 12}) {
    const auto ic = initial_conditions(ephemeris, 2451560.5, Body{centre}, true, radians);
    ASSERT_EQ(ic.states.size(), 12u * 6);
    for (int j = 0; j < 6; ++j) {
      EXPECT_FALSE(std::isnan(ic.states[6 * 10 + j])) << "centre " << centre << ": the elliptic body";
      EXPECT_TRUE(std::isnan(ic.states[6 * 11 + j])) << "centre " << centre << ": e = 1, component " << j;
    }
    const auto run = celkit::test::run_program(
        ICBUILD_PROGRAM, "2451560.5\n" + std::to_string(centre) + "\nT\n(3(1x,e26.17))\n2\n2 0.1 0 0 0 0\n1 1 10 0 0 10\n",
        dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, written(ic, "(3(1x,e26.17))"));
    EXPECT_NE(run.out.find("                        NaN                        NaN"), std::string::npos) << run.out;
  }
}

TEST(InitialConditions, RefuseWhatIsNoInput) {
  const celkit_test::TempDir dir;
  ephem_test::write_ephemeris(ephem_test::standard_header(), dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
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
    write_initial_conditions(ic, celkit::text::Format("(3(1x,g25.16))"), memory);
    ADD_FAILURE() << "a format without a usable edit descriptor";
  } catch (const celkit::Error& e) {
    EXPECT_NE(std::string(e.what()).find("column 7: expected an edit descriptor"), std::string::npos) << e.what();
  }
  std::fclose(memory);
  const std::string text(data, size);
  std::free(data);
  EXPECT_EQ(text.substr(0, 12), "# k_gauss = ");
  EXPECT_EQ(text.substr(text.find('\n')), "\n 10\n") << "the first two lines, and nothing after them";

  celkit::InitialConditionsBuilder builder(ephemeris, 2451550.0, Body::barycentre, true);
  const double elements[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_THROW(static_cast<void>(builder.small_body_state(elements)), std::logic_error) << "before the Sun";
}

}  // namespace
