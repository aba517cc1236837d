// elemvec and vecorb invert each other: elements through elemvec and back through vecorb come
// back, and states through vecorb and back through elemvec come back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using celkit::test::run_program;

struct Body {
  double m;
  std::array<double, 6> el;  // a, e, i, omega, Omega, M (degrees)
  const char* why;
};
const Body kBodies[] = {
    {0.0, {5.2, 0.05, 1.3, 274, 100, 20}, "prograde, omega comes back 1e-8 degrees low"},
    {0.0, {2.0, 0.2, 150, 30, 60, 45}, "retrograde"},
    {0.0, {17.8, 0.967, 162.2, 111.3, 58.4, 38.4}, "comet-like, retrograde and very eccentric"},
    {2.8253421e-07, {5.2026, 0.0484, 1.305, 273.87, 100.46, 20.02}, "Jupiter-like, with its mass"},
    {8.459716e-08, {9.5549, 0.0555, 2.484, 339.39, 113.66, 317.02}, "Saturn-like, with its mass"},
    {0.0, {1.0, 0.1, 89.0, 10, 350, 359.5}, "nearly polar, angles near a full turn"},
};

std::vector<std::vector<double>> numbers_by_line(const std::string& text) {
  std::vector<std::vector<double>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> values;
    std::istringstream words(line);
    std::string w;
    while (words >> w) values.push_back(std::stod(w));
    lines.push_back(values);
  }
  return lines;
}

// The difference of two angles in degrees, folded into (-180, 180].
double degrees_off(double got, double want) { return std::remainder(got - want, 360.0); }

TEST(RoundTrip, ElementsThroughElemvecAndVecorb) {
  std::ostringstream input;
  input.precision(17);
  input << "0\n(3(1x,e25.17))\n" << std::size(kBodies) << "\n";
  for (const auto& b : kBodies) {
    input << b.m << "\n";
    for (double x : b.el) input << x << " ";
    input << "\n";
  }
  const auto states = run_program(ELEMVEC, input.str());
  ASSERT_EQ(states.status, 0) << states.err;
  // elemvec's output with a three-field format is exactly vecorb's input.
  const auto elements = run_program(VECORB, states.out);
  ASSERT_EQ(elements.status, 0) << elements.err;
  const auto lines = numbers_by_line(elements.out);
  ASSERT_EQ(lines.size(), std::size(kBodies) + 1);
  EXPECT_EQ(lines[0], std::vector<double>{double(std::size(kBodies))});
  for (std::size_t k = 0; k < std::size(kBodies); ++k) {
    const auto& b = kBodies[k];
    const auto& got = lines[k + 1];
    ASSERT_EQ(got.size(), 6u) << b.why;
    EXPECT_NEAR(got[0], b.el[0], 1e-12 * b.el[0]) << b.why;
    EXPECT_NEAR(got[1], b.el[1], 1e-12) << b.why;
    // The angles carry the lift of negative angles by 6.283185307 instead of 2 pi: 1.8e-10
    // radians, 1.03e-8 degrees, twice for M (through the true anomaly and again itself).
    for (int j = 2; j < 6; ++j) EXPECT_NEAR(degrees_off(got[j], b.el[j]), 0.0, 2.1e-8) << b.why << " angle " << j;
  }
}

struct StateCase {
  double m;
  std::array<double, 3> r, v;
  const char* why;
};
const StateCase kStates[] = {
    {0.0, {1.2, 0.5, 0.0}, {0.004, -0.015, 0.0}, "in the reference plane, retrograde"},
    {0.0, {-0.7, 1.1, 0.0}, {-0.014, -0.006, 0.0}, "in the reference plane, prograde"},
    {0.0, {1.0, 0.0, 0.0}, {0.0, 0.01720209895, 0.0}, "circular"},
    {0.0008877366248567733, {0.0, -4.0, 0.0}, {0.01720209895, 0.0, 0.0}, "circular, heavy body"},
    {1e-9, {0.3, -1.1, 0.2}, {0.01, 0.004, -0.002}, "general"},
};

TEST(RoundTrip, StatesThroughVecorbAndElemvec) {
  std::ostringstream input;
  input.precision(17);
  input << std::size(kStates) << "\n";
  for (const auto& s : kStates) {
    input << s.m << "\n" << s.r[0] << " " << s.r[1] << " " << s.r[2] << "\n";
    input << s.v[0] << " " << s.v[1] << " " << s.v[2] << "\n";
  }
  const auto elements = run_program(VECORB, input.str());
  ASSERT_EQ(elements.status, 0) << elements.err;
  const auto lines = numbers_by_line(elements.out);
  ASSERT_EQ(lines.size(), std::size(kStates) + 1);
  std::ostringstream back;
  back.precision(17);
  back << "0\n(3(1x,e25.17))\n" << std::size(kStates) << "\n";
  for (std::size_t k = 0; k < std::size(kStates); ++k) {
    for (double x : lines[k + 1]) ASSERT_TRUE(std::isfinite(x)) << kStates[k].why;
    back << kStates[k].m << "\n";
    for (double x : lines[k + 1]) back << x << " ";
    back << "\n";
  }
  const auto states = run_program(ELEMVEC, back.str());
  ASSERT_EQ(states.status, 0) << states.err;
  const auto got = numbers_by_line(states.out);
  ASSERT_EQ(got.size(), 1 + 3 * std::size(kStates));
  for (std::size_t k = 0; k < std::size(kStates); ++k) {
    const auto& s = kStates[k];
    const auto& r = got[3 * k + 2];
    const auto& v = got[3 * k + 3];
    // The elements went through sixteen decimals of degrees (1.7e-19 rad) and the angles
    // through the ten-digit turn (1.8e-10 rad): 1e-9 of the size.
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(r[j], s.r[j], 1e-9 * std::hypot(s.r[0], s.r[1], s.r[2])) << s.why;
      EXPECT_NEAR(v[j], s.v[j], 1e-9 * std::hypot(s.v[0], s.v[1], s.v[2])) << s.why;
    }
  }
}

}  // namespace
