// ephgen's integrated file: its states integrate back into it under the documented model, by an
// integrator of another kind written here from the model's description and the header's
// constants; it stays within the theories' own errors of the theories it was fitted to; the
// Moon and the nutations still come from their theories.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "celkit/ephemeris.h"
#include "ephem/ephem_test_support.h"
#include "asteroids.h"
#include "independent_model.h"
#include "reference_theories.h"
#include "theories.h"

namespace {

using namespace ephem_test;
namespace eg = celkit::ephgen;
using namespace ephgen_test;

// A file of 50 records about 2001 April 28 (JD 2452010.5), covering J2000, where the asteroids'
// states of its header belong; its initial state is fitted over 12 years about its middle.
constexpr double kMiddle = 2452010.5;
constexpr double kFirst = kMiddle - 800.0;
constexpr double kLast = kFirst + 50 * 32.0;

// The file ephgen wrote with --start kFirst --end kLast-1, once for the test run (its set-up
// also checked that ephgen succeeded silently), copied into the test's folder as QOREPH.
class IntegratedFile : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    copied_ = std::filesystem::copy_file(INTEGRATED_FILE, "QOREPH");
  }
  bool copied_ = false;
};

// Runs `body` in a fresh process (the reader's state is per process); shows the table it writes
// into `table`.
void in_fresh_process_showing(const std::string& table, const std::function<void(std::ofstream&)>& body) {
  in_fresh_process([&] {
    std::ofstream out(table);
    body(out);
  });
  std::ifstream in(table);
  std::cout << in.rdbuf();
}

// In a fresh process: starts from the file at kMiddle (the asteroids carried there from the
// header's states at J2000), integrates the model independently to dates every 20 days out to
// `reach` days both ways, and expects every body of the file within `bound` km of it; shows the
// largest distance per body.
void expect_integrates_back(double reach, double bound) {
  in_fresh_process_showing("consistency.txt", [&](std::ofstream& out) {
    stcomx.kmflag = 0;  // AU and AU/day
    const Model model = model_from_header();
    const double au = [] {
      double v;
      findvals("AU    ", 1, &v);
      return v;
    }();
    std::array<double, kFileBodies> worst{};
    const State start = with_asteroids(model, file_state(kMiddle), kMiddle);
    integrate_both_ways(model, start, kMiddle, reach, 20.0, [&](double jd, const State& x) {
      const State f = file_state(jd);
      for (std::size_t b = 0; b < kFileBodies; ++b) {
        double d2 = 0.0;
        for (std::size_t c = 0; c < 3; ++c) d2 += (x[6 * b + c] - f[6 * b + c]) * (x[6 * b + c] - f[6 * b + c]);
        worst[b] = std::max(worst[b], std::sqrt(d2) * au);
      }
    });
    out << "largest distance from the file over " << reach << " days both ways (km):\n";
    for (std::size_t b = 0; b < kFileBodies; ++b) {
      char line[80];
      std::snprintf(line, sizeof line, "  %-17s %.4f\n", kNames[b], worst[b]);
      out << line;
      EXPECT_LT(worst[b], bound) << kNames[b];
    }
  });
}

TEST_F(IntegratedFile, ItsStatesIntegrateBackIntoIt) {
  ASSERT_TRUE(copied_) << INTEGRATED_FILE;
  expect_integrates_back(400.0, 0.5);
}

// The asteroids the model carries and the file does not: their GMs from the IAU 2009 masses, and
// the heliocentric states at J2000 that the integration started them from, written exactly.
TEST_F(IntegratedFile, CarriesTheAsteroidsInItsHeader) {
  ASSERT_TRUE(copied_) << INTEGRATED_FILE;
  const auto at_j2000 = eg::asteroids_at_j2000();
  in_fresh_process([&] {
    struct Mass {
      const char* name;
      double over_sun;
    };
    constexpr Mass kMasses[] = {{"GMCER ", 4.72e-10}, {"GMPAL ", 1.03e-10}, {"GMVES ", 1.35e-10}};
    double gms = 0.0;
    findvals("GMS   ", 1, &gms);
    for (const auto& m : kMasses) {
      double gm = 0.0;
      findvals(m.name, 1, &gm);
      EXPECT_DOUBLE_EQ(gm / gms, m.over_sun) << m.name;
    }
    double v[18];
    findvals(
        "CERX  CERY  CERZ  CERVX CERVY CERVZ PALX  PALY  PALZ  PALVX PALVY PALVZ "
        "VESX  VESY  VESZ  VESVX VESVY VESVZ ",
        18, v);
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(v[6 * k + c], at_j2000[k][c]) << k << " " << c;
    // Heliocentric AU and AU/day on each asteroid's orbit: vis-viva gives its semi-major axis at
    // J2000 within 1 % of the elements' 22 years later (the planets move it by less).
    for (std::size_t k = 0; k < 3; ++k) {
      const double* s = &v[6 * k];
      const double a = 1.0 / (2.0 / std::hypot(s[0], s[1], s[2]) - (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]) / gms);
      EXPECT_NEAR(a / eg::kAsteroidElements[k].a, 1.0, 0.01) << eg::kAsteroidElements[k].name;
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Against the theories: heliocentric ecliptic longitude L, latitude B (J2000) and distance R
// within the theories' own stated largest errors against a numerical ephemeris over 1800-2050.
// Exceptions, from measurements over 1950-2050 (README): Mercury's distance, where the
// planetary theory itself departs by up to 518 km from VSOP87 (libnova), with which the
// integrated file agrees to 23 km; Jupiter's latitude and Saturn's longitude and latitude, where
// it departs from the file by up to 5.55", 81.07" and 13.41" (and this file, fitted over 12 years
// about 2001, by up to 5.17", 81.11" and 13.36" at these dates); Pluto, whose ellipse departs
// from an independent theory of Pluto (libnova's) by up to 4.46" and 322,547 km.

constexpr double kArcsecond = 3.14159265358979323846 / (180.0 * 3600.0);
constexpr double kObliquity = 84381.448 * kArcsecond;

struct Bound {
  const char* name;
  std::int32_t code;
  double l, b;  // arcseconds
  double r;     // km
};
constexpr Bound kTable[] = {
    {"Mercury", 1, 4, 1, 520},    {"Venus", 2, 5, 1, 800},        {"Earth-Moon bary.", 13, 6, 1, 1000},
    {"Mars", 4, 17, 1, 7700},     {"Jupiter", 5, 71, 5.6, 76000}, {"Saturn", 6, 81.5, 13.5, 267000},
    {"Uranus", 7, 86, 7, 712000}, {"Neptune", 8, 11, 1, 253000},  {"Pluto", 9, 4.5, 4.5, 323000},
};

struct Lbr {
  double l, b, r;
};
Lbr ecliptic(const eg::Vec3& p) {
  const double y = std::cos(kObliquity) * p[1] + std::sin(kObliquity) * p[2];
  const double z = -std::sin(kObliquity) * p[1] + std::cos(kObliquity) * p[2];
  return {std::atan2(y, p[0]), std::atan2(z, std::hypot(p[0], y)), std::sqrt(p[0] * p[0] + y * y + z * z)};
}

eg::Vec3 theory_heliocentric(std::int32_t code, double jd) {
  if (code != 13) return eg::planet_heliocentric(code, jd, 0.0);
  const eg::SunAndEmb se = eg::sun_and_emb(jd, 0.0);
  return {se.emb[0] - se.sun[0], se.emb[1] - se.sun[1], se.emb[2] - se.sun[2]};
}

TEST_F(IntegratedFile, NamesItsModelAndStaysWithinTheTheoriesErrors) {
  ASSERT_TRUE(copied_) << INTEGRATED_FILE;
  in_fresh_process_showing("departures.txt", [](std::ofstream& out) {
    stcomx.kmflag = 1;
    double result[6];
    pleph(0.0, 1, 2, result);  // loads the header
    const std::string titles(&chrhdr.ttl[0][0], 252);
    EXPECT_EQ(titles.substr(0, 84).find("ephgen (celkit): N-body integration"), 0u) << titles.substr(0, 84);
    EXPECT_NE(titles.substr(0, 84).find("ICRF axes"), std::string::npos) << titles.substr(0, 84);
    EXPECT_NE(titles.substr(0, 84).find("VSOP87"), std::string::npos) << titles.substr(0, 84);
    for (const char* word :
         {"Sun", "Mercury-Neptune", "EMB", "Pluto", "3 asteroids", "Newton", "1PN", "ELP2000-82B", "Nut80"})
      EXPECT_NE(titles.substr(84, 84).find(word), std::string::npos) << word;
    EXPECT_EQ(ephhdr.ss[0], kFirst);
    EXPECT_EQ(ephhdr.ss[1], kLast);

    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> within(kFirst, kLast);
    std::array<Lbr, std::size(kTable)> worst{};
    double moon = 0.0, nutation = 0.0;
    for (int k = 0; k < 200; ++k) {
      const double jd = within(random);
      for (std::size_t i = 0; i < std::size(kTable); ++i) {
        double r[6];
        pleph(jd, kTable[i].code, 11, r);
        const Lbr f = ecliptic({r[0], r[1], r[2]});
        const Lbr t = ecliptic(theory_heliocentric(kTable[i].code, jd));
        worst[i].l =
            std::max(worst[i].l, std::fabs(std::remainder(f.l - t.l, 2.0 * 3.14159265358979323846)) / kArcsecond);
        worst[i].b = std::max(worst[i].b, std::fabs(f.b - t.b) / kArcsecond);
        worst[i].r = std::max(worst[i].r, std::fabs(f.r - t.r));
      }
      // The Moon is ELP 2000-82B and the nutations the ERFA theory's (to the interpolation's
      // 0.1 m).
      double m[6], n[6];
      pleph(jd, 10, 3, m);
      const eg::Vec3 mt = eg::reference_moon(jd);
      moon = std::max(moon, std::hypot(m[0] - mt[0], m[1] - mt[1], m[2] - mt[2]));
      pleph(jd, 14, 3, n);
      const auto nt = eg::nutation(jd, 0.0);
      nutation = std::max(nutation, std::hypot(n[0] - nt[0], n[1] - nt[1]));
    }
    out << "largest departures from the theories at 200 random dates:\n";
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
      char line[100];
      std::snprintf(line, sizeof line, "  %-17s L %6.2f\"  B %5.2f\"  R %8.0f km\n", kTable[i].name, worst[i].l,
                    worst[i].b, worst[i].r);
      out << line;
      EXPECT_LT(worst[i].l, kTable[i].l) << kTable[i].name;
      EXPECT_LT(worst[i].b, kTable[i].b) << kTable[i].name;
      EXPECT_LT(worst[i].r, kTable[i].r) << kTable[i].name;
    }
    EXPECT_LT(moon, 1e-3) << "km";
    EXPECT_LT(nutation, 1e-10) << "rad";
  });
}

}  // namespace
