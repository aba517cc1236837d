// The theories ephgen fits, checked against each other in the one frame they are brought to:
// the planetary theory against the Earth and Moon theories, the mean-element ellipses (the
// road Pluto takes) against the planetary theory for planets that both describe, and libnova's
// full theories against ERFA's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "celkit/elements.h"
#include "celkit/rotations.h"
#include "reference_theories.h"
#include "theories.h"

namespace {

namespace eg = celkit::ephgen;
using eg::Vec3;

constexpr double kArcsecond = 3.14159265358979323846 / (180.0 * 3600.0);

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Angle between two directions, arcseconds.
double angle(const Vec3& a, const Vec3& b) {
  const Vec3 cross{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return std::atan2(norm(cross), dot) / kArcsecond;
}

struct Worst {
  double angle = 0.0;   // arcseconds
  double radius = 0.0;  // km
};

// Largest differences in direction and distance at dates every `step` days from first to last.
template <typename F, typename G>
Worst worst_between(F&& a, G&& b, double first, double last, double step) {
  Worst w;
  for (double jd = first; jd <= last; jd += step) {
    const Vec3 p = a(jd), q = b(jd);
    w.angle = std::max(w.angle, angle(p, q));
    w.radius = std::max(w.radius, std::fabs(norm(p) - norm(q)));
  }
  return w;
}

constexpr double k1800 = 2378496.5;
constexpr double k1900 = 2415020.5;
constexpr double k2050 = 2469807.5;
constexpr double k2100 = 2488069.5;

TEST(Theories, EarthAndMoonMakeThePlanetaryTheorysEarthMoonBarycentre) {
  // The planetary theory's Earth-Moon barycentre is good to some 9" and 1300 km over these
  // years; the Earth theory and the Moon theory are far better. A frame mixed up between them
  // (ecliptic for equator, a wrong rotation) would put them degrees apart.
  const Worst w = worst_between(
      [](double jd) {
        const Vec3 earth = eg::earth(jd, 0.0).heliocentric;
        const Vec3 moon = eg::moon_geocentric(jd, 0.0);
        const double share = 1.0 / (1.0 + eg::kEmrat);
        return Vec3{earth[0] + moon[0] * share, earth[1] + moon[1] * share, earth[2] + moon[2] * share};
      },
      [](double jd) { return eg::planet_heliocentric(3, jd, 0.0); }, k1900, k2100, 13.7);
  std::printf("Earth + Moon vs Earth-Moon barycentre of the planetary theory: %.2f\" %.0f km\n", w.angle, w.radius);
  EXPECT_LT(w.angle, 12.0);
  EXPECT_LT(w.radius, 2000.0);
}

// The same published table of mean elements (1800-2050) that gives Pluto's, for planets that
// the planetary theory also describes. A fixed ellipse leaves out the periodic perturbations:
// over 1800-2050 the two differ by up to 31" (2200 km in distance) for Mercury and 103" (39000
// km) for Mars, with no drift away from J2000; the bounds leave half as much again. A slip in
// the rotations, the obliquity or Kepler's equation would part them by degrees.
struct Planet {
  const char* name;
  int body;
  eg::MeanElements elements;
  double arcseconds;  // bound on the angle between the two
  double km;          // bound on the difference in distance
};
const Planet kPlanets[] = {
    {"Mercury",
     1,
     {{0.38709927, 0.00000037},
      {0.20563593, 0.00001906},
      {7.00497902, -0.00594749},
      {252.25032350, 149472.67411175},
      {77.45779628, 0.16047689},
      {48.33076593, -0.12534081}},
     45.0,
     3500.0},
    {"Mars",
     4,
     {{1.52371034, 0.00001847},
      {0.09339410, 0.00007882},
      {1.84969142, -0.00813131},
      {-4.55343205, 19140.30268499},
      {-23.94362959, 0.44441088},
      {49.55953891, -0.29257343}},
     150.0,
     60000.0},
};

TEST(Theories, MeanElementEllipsesFollowThePlanetaryTheory) {
  for (const auto& p : kPlanets) {
    const Worst w =
        worst_between([&](double jd) { return eg::position_from_mean_elements(p.elements, jd, 0.0); },
                      [&](double jd) { return eg::planet_heliocentric(p.body, jd, 0.0); }, k1800, k2050, 5.3);
    std::printf("%s from mean elements vs the planetary theory: %.2f\" %.0f km\n", p.name, w.angle, w.radius);
    EXPECT_LT(w.angle, p.arcseconds) << p.name;
    EXPECT_LT(w.radius, p.km) << p.name;
  }
}

}  // namespace

namespace {

// Pluto's ellipse is about the barycentre: at the epoch of an osculating orbit of (134340)
// Pluto (the asteroid list that Debian's kstars-data ships: epoch JD 2454000.5,
// heliocentric, ecliptic and equinox of J2000) the theory's heliocentric Pluto is 1.45" from it
// (measured); read as heliocentric, the ellipse is 17.1" away.
TEST(Theories, PlutosEllipseIsAboutTheBarycentre) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  constexpr double epoch = 2454000.5;
  const double elements[6] = {39.4450697257358,
                              0.250248713478499,
                              17.089000919562 * kDegree,
                              112.5971416774872 * kDegree,
                              110.3769579554089 * kDegree,
                              25.24718971218841 * kDegree};
  double r[3], v[3];
  pv(elements, r, v);
  rotat1(r, r, 84381.448 * kArcsecond);
  const Vec3 osculating{r[0] * eg::kAu, r[1] * eg::kAu, r[2] * eg::kAu};
  const double off = angle(eg::planet_heliocentric(9, epoch, 0.0), osculating);
  std::printf("Pluto against its osculating orbit at JD %.1f: %.2f\"\n", epoch, off);
  EXPECT_LT(off, 3.0);
}

// libnova's theories, as ephgen takes them (on ICRF axes), against ERFA's as the --theories
// file takes them (on the mean J2000 axes, 23 mas away, far below the errors but the Earth's)
// over 1950-2050. A body taken for another, an ecliptic for the equator or a rotation the
// wrong way is degrees off; kilometres for AU millions of km. The bounds are the figures
// measured here with a small margin (ERFA's planetary theory is a short one): Earth 0.053"
// 5 km, Moon 16.2" 11 km, Mercury 6.0" 511 km, Venus 5.8" 1035 km, Mars 26.1" 8254 km,
// Jupiter 46.4" 70,669 km, Saturn 81.5" 149,491 km, Uranus 86.3" 508,056 km, Neptune 10.2"
// 170,662 km, Pluto 4.5" 322,529 km.
TEST(Theories, LibnovasTheoriesAgreeWithErfas) {
  constexpr double k1950 = 2433282.5;
  struct Case {
    const char* name;
    std::function<Vec3(double)> libnova, erfa;
    double angle, radius;  // arcseconds, km
  };
  const auto heliocentric = [](int b) { return [b](double jd) { return eg::reference_heliocentric(b, jd); }; };
  const auto plan94 = [](int b) { return [b](double jd) { return eg::planet_heliocentric(b, jd, 0.0); }; };
  const Case cases[] = {
      {"Earth", heliocentric(3), [](double jd) { return eg::earth(jd, 0.0).heliocentric; }, 0.06, 10},
      {"Moon", [](double jd) { return eg::reference_moon(jd); }, [](double jd) { return eg::moon_geocentric(jd, 0.0); },
       18, 15},
      {"Mercury", heliocentric(1), plan94(1), 7, 600},
      {"Venus", heliocentric(2), plan94(2), 7, 1200},
      {"Mars", heliocentric(4), plan94(4), 28, 9000},
      {"Jupiter", heliocentric(5), plan94(5), 50, 76000},
      {"Saturn", heliocentric(6), plan94(6), 85, 160000},
      {"Uranus", heliocentric(7), plan94(7), 90, 550000},
      {"Neptune", heliocentric(8), plan94(8), 11, 180000},
      {"Pluto", heliocentric(9), plan94(9), 5, 340000},
  };
  for (const Case& c : cases) {
    const Worst w = worst_between(c.libnova, c.erfa, k1950, k2050, 29.3);
    std::printf("  %-8s %8.3f\" %10.0f km\n", c.name, w.angle, w.radius);
    EXPECT_LT(w.angle, c.angle) << c.name;
    EXPECT_LT(w.radius, c.radius) << c.name;
  }
}

}  // namespace
