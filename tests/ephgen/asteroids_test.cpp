// The asteroids of ephgen's model: their elements as the asteroid list of kstars-data gives them,
// their states at the elements' epoch on the orbit those elements describe.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asteroids.h"

namespace {

namespace eg = celkit::ephgen;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// The list's fields (JSON arrays of strings or null) split at the top level of one array.
std::vector<std::string> split_row(const std::string& row) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : row) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

// The row of the list whose full_name field begins (after blanks) with `name` and a blank.
std::vector<std::string> row_of(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + " (");
  if (at == std::string::npos) return {};
  const std::size_t open = text.rfind('[', at), close = text.find(']', at);
  return split_row(text.substr(open + 1, close - open - 1));
}

TEST(Asteroids, ElementsAreTheKstarsListsRows) {
  const std::filesystem::path list = "/usr/share/kstars/asteroids.dat";
  if (!std::filesystem::exists(list)) GTEST_SKIP() << list << " missing: install kstars-data (scripts/setup.sh)";
  std::ifstream in(list);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // The field names, to find each column by name.
  const std::size_t fields_at = text.find("\"fields\":[");
  ASSERT_NE(fields_at, std::string::npos);
  const std::size_t fields_end = text.find(']', fields_at);
  const std::vector<std::string> names = split_row(text.substr(fields_at + 10, fields_end - fields_at - 10));
  const auto column = [&](const std::string& name) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) return k;
    ADD_FAILURE() << "no field " << name;
    return std::size_t{0};
  };
  for (const eg::AsteroidElements& el : eg::kAsteroidElements) {
    const std::vector<std::string> row = row_of(text, el.name);
    ASSERT_EQ(row.size(), names.size()) << el.name;
    const auto value = [&](const char* field) { return std::strtod(row[column(field)].c_str(), nullptr); };
    EXPECT_EQ(value("epoch_mjd") + 2400000.5, eg::kAsteroidEpoch) << el.name;
    EXPECT_EQ(value("a"), el.a) << el.name;
    EXPECT_EQ(value("e"), el.e) << el.name;
    EXPECT_EQ(value("i"), el.i) << el.name;
    EXPECT_EQ(value("om"), el.node) << el.name;
    EXPECT_EQ(value("w"), el.perihelion) << el.name;
    EXPECT_EQ(value("ma"), el.mean_anomaly) << el.name;
  }
}

// The states at the epoch, turned back to the ecliptic of J2000, against the elements through
// the two-body relations: vis-viva gives a, the angular momentum e, i and the node, and the
// eccentricity vector the argument of perihelion. Tolerances: a few units of the last place of
// the conversion, far below what a wrong angle, unit or axis would give.
TEST(Asteroids, StatesAtTheEpochLieOnTheElementsOrbits) {
  const auto states = eg::asteroids_at_epoch();
  const double eps = 84381.448 / 3600.0 * kDegree, gm = eg::kGms;
  for (std::size_t k = 0; k < eg::kAsteroids; ++k) {
    const eg::AsteroidElements& el = eg::kAsteroidElements[k];
    const auto& s = states[k];
    // Equator to ecliptic: turn by -eps about x.
    const double r[3] = {s[0], std::cos(eps) * s[1] + std::sin(eps) * s[2],
                         -std::sin(eps) * s[1] + std::cos(eps) * s[2]};
    const double v[3] = {s[3], std::cos(eps) * s[4] + std::sin(eps) * s[5],
                         -std::sin(eps) * s[4] + std::cos(eps) * s[5]};
    const double rr = std::hypot(r[0], r[1], r[2]), v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double a = 1.0 / (2.0 / rr - v2 / gm);
    const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
    const double hh = std::hypot(h[0], h[1], h[2]);
    const double e = std::sqrt(std::max(0.0, 1.0 - hh * hh / (gm * a)));
    const double i = std::acos(h[2] / hh) / kDegree;
    const double node = std::fmod(std::atan2(h[0], -h[1]) / kDegree + 360.0, 360.0);
    // The eccentricity vector, and the perihelion's angle from the node in the orbit's plane.
    const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    double ev[3];
    for (int c = 0; c < 3; ++c) ev[c] = ((v2 - gm / rr) * r[c] - rv * v[c]) / gm;
    const double n[3] = {std::cos(node * kDegree), std::sin(node * kDegree), 0.0};
    const double m[3] = {h[1] * n[2] - h[2] * n[1], h[2] * n[0] - h[0] * n[2], h[0] * n[1] - h[1] * n[0]};
    const double peri = std::fmod(
        std::atan2((ev[0] * m[0] + ev[1] * m[1] + ev[2] * m[2]) / hh, ev[0] * n[0] + ev[1] * n[1]) / kDegree + 360.0,
        360.0);
    // Kepler's equation: the eccentric anomaly from the distance and r . v, then M.
    const double big_e = std::atan2(rv / std::sqrt(gm * a), 1.0 - rr / a);
    const double mean = std::fmod((big_e - e * std::sin(big_e)) / kDegree + 360.0, 360.0);
    EXPECT_NEAR(a, el.a, 1e-12) << el.name;
    EXPECT_NEAR(mean, el.mean_anomaly, 1e-8) << el.name;
    EXPECT_NEAR(e, el.e, 1e-12) << el.name;
    EXPECT_NEAR(i, el.i, 1e-9) << el.name;
    EXPECT_NEAR(node, el.node, 1e-9) << el.name;
    EXPECT_NEAR(peri, el.perihelion, 1e-8) << el.name;
  }
}

}  // namespace
