// icbuild on the bundled example, with an ephemeris that ephgen writes from the analytic
// theories: the planets come out on the orbits they are known to follow, on ecliptic axes, and
// the example's small bodies on the orbits their elements describe.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

std::string slurp(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The numbers of each output line, and the lines.
struct Output {
  std::vector<std::string> lines;
  std::vector<double> numbers(std::size_t line) const {
    std::vector<double> values;
    std::istringstream in(lines.at(line));
    for (double v; in >> v;) values.push_back(v);
    return values;
  }
};

// Mean orbits of the planets at J2000 (semi-major axis, eccentricity, inclination to the
// ecliptic), rounded from the usual tables. The osculating heliocentric values of a date stray
// from them by up to about 1% for the giant planets (their mutual pulls and the Sun's motion
// about the barycentre).
struct Orbit {
  const char* name;
  double a, e, i_deg;
};
constexpr Orbit kPlanets[] = {
    {"Mercury", 0.3871, 0.2056, 7.00}, {"Venus", 0.7233, 0.0068, 3.39},   {"Earth-Moon", 1.0000, 0.0167, 0.0},
    {"Mars", 1.5237, 0.0934, 1.85},    {"Jupiter", 5.2026, 0.0484, 1.30}, {"Saturn", 9.5549, 0.0555, 2.49},
    {"Uranus", 19.218, 0.0464, 0.77},  {"Neptune", 30.110, 0.0095, 1.77}, {"Pluto", 39.48, 0.2488, 17.14}};

TEST(IcbuildWithEphgen, TheExampleGivesTheKnownOrbits) {
  const celkit_test::TempDir dir;
  // A short file around the example's date (2020 May 31), written once for the test run.
  ASSERT_TRUE(std::filesystem::copy_file(INTEGRATED_FILE, dir.path() + "/QOREPH")) << INTEGRATED_FILE;
  const auto run = celkit::test::run_program(ICBUILD_PROGRAM, slurp(EXAMPLE_INPUT), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  Output out;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) out.lines.push_back(line);
  // Header, " 10", ten blocks of three lines, " 3", three small bodies of four lines.
  ASSERT_EQ(out.lines.size(), 2u + 30u + 1u + 12u);
  EXPECT_EQ(out.lines[0], "# k_gauss = 0.1720209895000000E-01");
  EXPECT_EQ(out.lines[1], " 10");
  EXPECT_EQ(out.lines[32], " 3");

  const double gms = out.numbers(2).at(0);
  EXPECT_EQ(out.numbers(3), (std::vector<double>{0.0, 0.0, 0.0})) << "heliocentric: the Sun at the origin";
  EXPECT_EQ(out.numbers(4), (std::vector<double>{0.0, 0.0, 0.0}));

  for (int p = 0; p < 9; ++p) {
    const Orbit& o = kPlanets[p];
    const std::size_t first = 5 + 3 * static_cast<std::size_t>(p);
    const double gm = out.numbers(first).at(0);
    const auto r = out.numbers(first + 1), v = out.numbers(first + 2);
    ASSERT_EQ(r.size(), 3u) << o.name;
    ASSERT_EQ(v.size(), 3u) << o.name;
    const double dist = std::hypot(r[0], r[1], r[2]);
    const double speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Between perihelion and aphelion, with the 3% the osculating orbit may stray.
    EXPECT_GT(dist, o.a * (1 - o.e) * 0.97) << o.name;
    EXPECT_LT(dist, o.a * (1 + o.e) * 1.03) << o.name;
    // Vis-viva: the semi-major axis of the state with the Sun's and the planet's parameters.
    const double a = 1.0 / (2.0 / dist - speed2 / (gms + gm));
    EXPECT_NEAR(a, o.a, 0.03 * o.a) << o.name;
    // On ecliptic axes the latitude stays within the orbit's inclination. The Earth-Moon
    // barycentre's orbit defines the ecliptic: these axes, the ephemeris equator turned by the
    // mean obliquity of the date, leave it less than 20".
    const double latitude = std::asin(std::fabs(r[2]) / dist) * 180.0 / std::numbers::pi;
    EXPECT_LE(latitude, p == 2 ? 20.0 / 3600.0 : o.i_deg + 0.1) << o.name;
  }

  // The example's small bodies, (1) Ceres, (2) Pallas, (4) Vesta: a and e as in the input.
  constexpr double kElements[3][2] = {{2.7692, 0.0760}, {2.773, 0.230}, {2.3615, 0.0887}};
  constexpr double kMu = 0.017202098902128322 * 0.017202098902128322;  // the element conversion's
  for (int k = 0; k < 3; ++k) {
    const std::size_t first = 33 + 4 * static_cast<std::size_t>(k);
    const auto r = out.numbers(first), v = out.numbers(first + 1);
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(v.size(), 3u);
    const double dist = std::hypot(r[0], r[1], r[2]);
    const double a = 1.0 / (2.0 / dist - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / kMu);
    EXPECT_NEAR(a, kElements[k][0], 1e-12) << "body " << k;
    EXPECT_GE(dist, kElements[k][0] * (1 - kElements[k][1]) - 1e-12) << "body " << k;
    EXPECT_LE(dist, kElements[k][0] * (1 + kElements[k][1]) + 1e-12) << "body " << k;
    EXPECT_EQ(out.lines[first + 2], " 0");
    EXPECT_EQ(out.lines[first + 3], " 0.0");
  }
}

}  // namespace
