// ephgen_measure: the figures the README gives for ephgen's files, measured on a file QOREPH in
// the current directory (not a test: it prints tables).
//
//   ephgen_measure departures FIRST LAST STEP   heliocentric L, B, R of the file less the theories
//   ephgen_measure independent FIRST LAST STEP [mean]
//                                               the file against libnova's VSOP87 and Pluto
//                                               theory, on ICRF axes (an integrated file) or
//                                               with `mean` turned to the mean J2000 axes by
//                                               the frame bias (a --theories file)
//   ephgen_measure frame FIRST LAST STEP        the rotation from libnova's axes to the ICRF's,
//                                               fitted to ERFA's Earth (epv00)
//   ephgen_measure moon FIRST LAST STEP         the file's geocentric Moon against libnova's
//                                               ELP 2000-82B (all its terms), ICRF axes
//   ephgen_measure consistency JD...            icbuild's barycentric output at each date,
//                                               integrated 10 years both ways, against the file
//   ephgen_measure compare FILE OTHER FIRST LAST STEP
//                                               two files' heliocentric planets against each
//                                               other (e.g. a model with and without an asteroid)
//   ephgen_measure pluto A E I NODE PERI M EPOCH   Pluto's ellipse, as barycentric and as
//                                               heliocentric, against osculating elements
//                                               (ecliptic J2000, degrees, AU) and libnova; the
//                                               same table's outer planets against eraPlan94

#include <erfa.h>
#include <libnova/libnova.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "celkit/elements.h"
#include "celkit/ephemeris_file.h"
#include "celkit/precession.h"
#include "celkit/rotations.h"
#include "independent_model.h"
#include "initial_state_fit.h"
#include "reference_theories.h"
#include "solar_system.h"
#include "theories.h"

namespace {

using namespace ephgen_test;
namespace eg = celkit::ephgen;
using eg::Vec3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcsecond = kPi / (180.0 * 3600.0);
constexpr double kObliquity = 84381.448 * kArcsecond;

struct Lbr {
  double l, b, r;
};
Lbr ecliptic(const Vec3& p) {
  const double y = std::cos(kObliquity) * p[1] + std::sin(kObliquity) * p[2];
  const double z = -std::sin(kObliquity) * p[1] + std::cos(kObliquity) * p[2];
  return {std::atan2(y, p[0]), std::atan2(z, std::hypot(p[0], y)), std::sqrt(p[0] * p[0] + y * y + z * z)};
}
Vec3 equatorial(double l_deg, double b_deg, double r_au) {
  const double l = l_deg * kPi / 180.0, b = b_deg * kPi / 180.0, r = r_au * eg::kAu;
  const double x = r * std::cos(b) * std::cos(l), y = r * std::cos(b) * std::sin(l), z = r * std::sin(b);
  return {x, std::cos(kObliquity) * y - std::sin(kObliquity) * z, std::sin(kObliquity) * y + std::cos(kObliquity) * z};
}
double angle(const Vec3& a, const Vec3& b) {
  const Vec3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::hypot(c[0], c[1], c[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / kArcsecond;
}
double norm(const Vec3& v) { return std::hypot(v[0], v[1], v[2]); }

// RMS and largest of a running series.
struct Stat {
  double sum2 = 0.0, max = 0.0;
  int n = 0;
  void add(double x) {
    sum2 += x * x;
    max = std::max(max, std::fabs(x));
    ++n;
  }
  double rms() const { return n ? std::sqrt(sum2 / n) : 0.0; }
};

struct Planet {
  const char* name;
  std::int32_t code;
};
constexpr Planet kPlanets[] = {{"Mercury", 1}, {"Venus", 2},  {"Earth-Moon bary.", 13}, {"Mars", 4}, {"Jupiter", 5},
                               {"Saturn", 6},  {"Uranus", 7}, {"Neptune", 8},           {"Pluto", 9}};

Vec3 theory_heliocentric(std::int32_t code, double jd) {
  if (code != 13) return eg::planet_heliocentric(code, jd, 0.0);
  const eg::SunAndEmb se = eg::sun_and_emb(jd, 0.0);
  return {se.emb[0] - se.sun[0], se.emb[1] - se.sun[1], se.emb[2] - se.sun[2]};
}

Vec3 file_heliocentric(std::int32_t code, double jd) {
  double r[6];
  pleph(jd, code, 11, r);
  return {r[0], r[1], r[2]};
}

void departures(double first, double last, double step) {
  stcomx.kmflag = 1;
  std::array<std::array<Stat, 3>, std::size(kPlanets)> s{};
  for (double jd = first; jd <= last; jd += step)
    for (std::size_t i = 0; i < std::size(kPlanets); ++i) {
      const Lbr f = ecliptic(file_heliocentric(kPlanets[i].code, jd));
      const Lbr t = ecliptic(theory_heliocentric(kPlanets[i].code, jd));
      s[i][0].add(std::remainder(f.l - t.l, 2.0 * kPi) / kArcsecond);
      s[i][1].add((f.b - t.b) / kArcsecond);
      s[i][2].add(f.r - t.r);
    }
  std::printf("file less theories, heliocentric, JD %.1f to %.1f every %g days (%d dates)\n", first, last, step,
              s[0][0].n);
  std::printf("%-17s %9s %9s %9s %9s %10s %10s\n", "body", "L rms\"", "L max\"", "B rms\"", "B max\"", "R rms km",
              "R max km");
  for (std::size_t i = 0; i < std::size(kPlanets); ++i)
    std::printf("%-17s %9.3f %9.3f %9.3f %9.3f %10.0f %10.0f\n", kPlanets[i].name, s[i][0].rms(), s[i][0].max,
                s[i][1].rms(), s[i][1].max, s[i][2].rms(), s[i][2].max);
}

// A vector on the ICRF axes turned to the mean equator and equinox of J2000 by the frame bias,
// from its three published angles (IERS Conventions 2003: xi0 -16.617 mas, eta0 -6.8192 mas,
// dalpha0 -14.6 mas), to first order: the second order is below 1e-15.
Vec3 mean_j2000(const Vec3& v) {
  constexpr double xi = -0.016617 * kArcsecond, eta = -0.0068192 * kArcsecond, da = -0.0146 * kArcsecond;
  return {v[0] + da * v[1] - xi * v[2], -da * v[0] + v[1] - eta * v[2], xi * v[0] + eta * v[1] + v[2]};
}

// libnova's ELP 2000-82B Moon, geocentric, km on the ecliptic of J2000 turned to the equator
// and to the ICRF's axes.
Vec3 libnova_moon(double jd, double precision) {
  ln_rect_posn m{};
  ln_get_lunar_geo_posn(jd, &m, precision);
  return eg::libnova_to_icrf({m.X, std::cos(kObliquity) * m.Y - std::sin(kObliquity) * m.Z,
                              std::sin(kObliquity) * m.Y + std::cos(kObliquity) * m.Z});
}

// libnova: VSOP87 for the planets (heliocentric ecliptic J2000), the Earth for the Earth-Moon
// barycentre (with the share of libnova's Moon), its own theory for Pluto; turned from its
// equator of J2000 to the ICRF's axes by the rotation `frame` measures
// (tools/ephgen/reference_theories.h).
Vec3 libnova_heliocentric(std::int32_t code, double jd) {
  ln_helio_posn p{};
  switch (code) {
    case 1: ln_get_mercury_helio_coords(jd, &p); break;
    case 2: ln_get_venus_helio_coords(jd, &p); break;
    case 13: ln_get_earth_helio_coords(jd, &p); break;
    case 4: ln_get_mars_helio_coords(jd, &p); break;
    case 5: ln_get_jupiter_helio_coords(jd, &p); break;
    case 6: ln_get_saturn_helio_coords(jd, &p); break;
    case 7: ln_get_uranus_helio_coords(jd, &p); break;
    case 8: ln_get_neptune_helio_coords(jd, &p); break;
    default: ln_get_pluto_helio_coords(jd, &p); break;
  }
  Vec3 v = eg::libnova_to_icrf(equatorial(p.L, p.B, p.R));
  if (code == 13) {
    // Terms of the lunar series below 1e-8 left out: 0.2 km on the Moon, 3 m on the barycentre.
    const Vec3 moon = libnova_moon(jd, 1e-8);
    for (int c = 0; c < 3; ++c)
      v[static_cast<std::size_t>(c)] += moon[static_cast<std::size_t>(c)] / (1.0 + eg::kEmrat);
  }
  return v;
}

void independent(double first, double last, double step, bool on_icrf) {
  stcomx.kmflag = 1;
  std::array<std::array<Stat, 2>, std::size(kPlanets)> s{};
  for (double jd = first; jd <= last; jd += step)
    for (std::size_t i = 0; i < std::size(kPlanets); ++i) {
      const Vec3 f = file_heliocentric(kPlanets[i].code, jd);
      const Vec3 n =
          on_icrf ? libnova_heliocentric(kPlanets[i].code, jd) : mean_j2000(libnova_heliocentric(kPlanets[i].code, jd));
      s[i][0].add(angle(f, n));
      s[i][1].add(norm(f) - norm(n));
    }
  std::printf(
      "file against libnova (VSOP87; Pluto its own theory), heliocentric, %s axes, JD %.1f to %.1f every %g"
      " days\n",
      on_icrf ? "ICRF" : "mean J2000", first, last, step);
  std::printf("%-17s %10s %10s %10s %10s\n", "body", "angle rms\"", "angle max\"", "R rms km", "R max km");
  for (std::size_t i = 0; i < std::size(kPlanets); ++i)
    std::printf("%-17s %10.3f %10.3f %10.0f %10.0f\n", kPlanets[i].name, s[i][0].rms(), s[i][0].max, s[i][1].rms(),
                s[i][1].max);
}

void moon(double first, double last, double step) {
  stcomx.kmflag = 1;
  Stat a, r, d;
  for (double jd = first; jd <= last; jd += step) {
    double m[6];
    pleph(jd, 10, 3, m);
    const Vec3 f{m[0], m[1], m[2]}, n = libnova_moon(jd, 0.0);
    a.add(angle(f, n));
    r.add(norm(f) - norm(n));
    d.add(std::hypot(f[0] - n[0], f[1] - n[1], f[2] - n[2]));
  }
  std::printf(
      "file's geocentric Moon against libnova's ELP 2000-82B (all terms), ICRF axes, JD %.1f to %.1f every %g"
      " days (%d dates)\n",
      first, last, step, a.n);
  std::printf("angle rms / max %.3f\" / %.3f\"   R rms / max %.3f / %.3f km   distance rms / max %.3f / %.3f km\n",
              a.rms(), a.max, r.rms(), r.max, d.rms(), d.max);
}

// The rotation from libnova's equatorial axes to the ICRF's: the small rotation w that brings
// libnova's heliocentric Earth (VSOP87) closest, by least squares, to ERFA's (epv00, fitted to a
// numerical ephemeris on ICRS axes), with the angle between the two before and after.
void frame(double first, double last, double step) {
  std::array<std::array<double, 3>, 3> normal{};
  std::array<double, 3> right{};
  std::vector<std::pair<Vec3, Vec3>> pairs;  // libnova, ERFA
  for (double jd = first; jd <= last; jd += step) {
    ln_rect_posn p{};
    ln_get_earth_rect_helio(jd, &p);
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, jd - 2400000.5, pvh, pvb);
    const Vec3 r{p.X, p.Y, p.Z}, e{pvh[0][0], pvh[0][1], pvh[0][2]};
    pairs.emplace_back(r, e);
    // e - r = w x r = M w
    const double m[3][3] = {{0.0, r[2], -r[1]}, {-r[2], 0.0, r[0]}, {r[1], -r[0], 0.0}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) normal[j][k] += m[i][j] * m[i][k];
        right[j] += m[i][j] * (e[i] - r[i]);
      }
  }
  // Cramer's rule on the 3 x 3 normal equations.
  const auto det = [](const std::array<std::array<double, 3>, 3>& a) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  Vec3 w{};
  for (int c = 0; c < 3; ++c) {
    auto a = normal;
    for (int i = 0; i < 3; ++i) a[i][c] = right[i];
    w[c] = det(a) / det(normal);
  }
  Stat before, after;
  for (const auto& [r, e] : pairs) {
    before.add(angle(r, e) * 1000.0);
    after.add(angle(eg::turned(r, w), e) * 1000.0);
  }
  const double mas = kArcsecond / 1000.0;
  std::printf("libnova's Earth against ERFA's (epv00), heliocentric, JD %.1f to %.1f every %g days (%d dates)\n", first,
              last, step, before.n);
  std::printf("rotation from libnova's axes to the ICRF's: %.2f %.2f %.2f mas (%.2f mas); in use %.2f %.2f %.2f mas\n",
              w[0] / mas, w[1] / mas, w[2] / mas, norm(w) / mas, eg::kLibnovaToIcrf[0] / mas,
              eg::kLibnovaToIcrf[1] / mas, eg::kLibnovaToIcrf[2] / mas);
  std::printf("angle rms / max: as libnova gives it %.1f / %.1f mas, turned %.1f / %.1f mas\n", before.rms(),
              before.max, after.rms(), after.max);
}

// icbuild's output for `jd`, barycentric, the Earth-Moon barycentre, no small bodies: the ten
// states on its ecliptic axes of date, turned back to the file's equator (the asteroids' zero).
State icbuild_state(double jd) {
  char input[200];
  std::snprintf(input, sizeof input, "%.6f\n12\nT\n(3(1x,e25.16))\n0\n", jd);
  const std::string command = std::string("printf '") + input + "' | " ICBUILD_PROGRAM;
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
  pclose(pipe);
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // # k_gauss
  std::getline(in, line);  // 10
  State s{};
  for (std::size_t b = 0; b < kFileBodies; ++b) {
    double gm;
    in >> gm;
    for (std::size_t c = 0; c < 6; ++c) in >> s[6 * b + c];
  }
  const double eps = eps_earth((jd - 2451545.0) / 36525.0);
  for (std::size_t b = 0; b < kFileBodies; ++b)
    for (std::size_t part = 0; part < 2; ++part) {
      double v[3] = {s[6 * b + 3 * part], s[6 * b + 3 * part + 1], s[6 * b + 3 * part + 2]};
      rotat1(v, v, eps);
      for (std::size_t c = 0; c < 3; ++c) s[6 * b + 3 * part + c] = v[c];
    }
  return s;
}

void consistency(const std::vector<double>& dates) {
  stcomx.kmflag = 0;
  const Model model = model_from_header();
  std::printf("icbuild's output integrated 10 years both ways (RKF7(8)), largest distance from the file (km)\n");
  std::printf("%-12s", "start JD");
  for (std::size_t b = 0; b < kFileBodies; ++b) std::printf(" %9.9s", kNames[b]);
  std::printf("\n");
  for (const double jd : dates) {
    // The asteroids, which icbuild does not give, carried to jd from the header's states at J2000.
    const State start = with_asteroids(model, icbuild_state(jd), jd);
    // How far icbuild's output (16 digits, turned back) is from the file itself.
    const State f0 = file_state(jd);
    double read_off = 0.0;
    for (std::size_t i = 0; i < 6 * kFileBodies; i += 6)
      read_off = std::max(read_off, std::hypot(start[i] - f0[i], start[i + 1] - f0[i + 1], start[i + 2] - f0[i + 2]));
    std::array<double, kFileBodies> worst{};
    integrate_both_ways(model, start, jd, 3652.5, 10.0, [&](double t, const State& x) {
      const State f = file_state(t);
      for (std::size_t b = 0; b < kFileBodies; ++b)
        worst[b] = std::max(
            worst[b],
            std::hypot(x[6 * b] - f[6 * b], x[6 * b + 1] - f[6 * b + 1], x[6 * b + 2] - f[6 * b + 2]) * eg::kAu);
    });
    std::printf("%-12.1f", jd);
    for (double w : worst) std::printf(" %9.3f", w);
    std::printf("   (icbuild vs file at start: %.1e km)\n", read_off * eg::kAu);
  }
}

// Two files' heliocentric planets against each other: largest angle seen from the Sun and
// largest difference in distance.
void compare(const std::string& file, const std::string& other, double first, double last, double step) {
  const celkit::Ephemeris a(file), b(other);
  std::array<std::array<Stat, 2>, std::size(kPlanets)> s{};
  for (double jd = first; jd <= last; jd += step)
    for (std::size_t i = 0; i < std::size(kPlanets); ++i) {
      const auto body = static_cast<celkit::Body>(kPlanets[i].code);
      const auto p = a.state(jd, body, celkit::Body::sun), q = b.state(jd, body, celkit::Body::sun);
      const Vec3 f{p[0], p[1], p[2]}, g{q[0], q[1], q[2]};
      s[i][0].add(angle(f, g));
      s[i][1].add((norm(f) - norm(g)) * eg::kAu);
    }
  std::printf("%s against %s, heliocentric, JD %.1f to %.1f every %g days\n", file.c_str(), other.c_str(), first, last,
              step);
  std::printf("%-17s %10s %10s %10s %10s\n", "body", "angle rms\"", "angle max\"", "R rms km", "R max km");
  for (std::size_t i = 0; i < std::size(kPlanets); ++i)
    std::printf("%-17s %10.4f %10.4f %10.1f %10.1f\n", kPlanets[i].name, s[i][0].rms(), s[i][0].max, s[i][1].rms(),
                s[i][1].max);
}

// The published table's mean elements (1800-2050) of the outer planets, to see which centre
// they describe.
const std::pair<int, eg::MeanElements> kOuter[] = {
    {5,
     {{5.20288700, -0.00011607},
      {0.04838624, -0.00013253},
      {1.30439695, -0.00183714},
      {34.39644051, 3034.74612775},
      {14.72847983, 0.21252668},
      {100.47390909, 0.20469106}}},
    {6,
     {{9.53667594, -0.00125060},
      {0.05386179, -0.00050991},
      {2.48599187, 0.00193609},
      {49.95424423, 1222.49362201},
      {92.59887831, -0.41897216},
      {113.66242448, -0.28867794}}},
    {7,
     {{19.18916464, -0.00196176},
      {0.04725744, -0.00004397},
      {0.77263783, -0.00242939},
      {313.23810451, 428.48202785},
      {170.95427630, 0.40805281},
      {74.01692503, 0.04240589}}},
    {8,
     {{30.06992276, 0.00026291},
      {0.00859048, 0.00005105},
      {1.77004347, 0.00035372},
      {-55.12002969, 218.45945325},
      {44.96476227, -0.32241464},
      {131.78422574, -0.01262724}}},
};

void pluto(const std::array<double, 6>& el, double epoch) {
  constexpr double first = 2433282.5, last = 2469807.5;  // 1950 to 2050
  const double deg = kPi / 180.0;
  // The osculating elements: heliocentric two-body motion of so distant a body strays from its
  // true path by a minute of arc within a few years (its heliocentric orbit swings with the
  // Sun's wobble), so they are compared at their epoch and within a year of it only.
  const double set[6] = {el[0], el[1], el[2] * deg, el[4] * deg, el[3] * deg, el[5] * deg};
  double r[3], v[3];
  pv(set, r, v);
  rotat1(r, r, kObliquity);
  rotat1(v, v, kObliquity);
  const std::array<double, 6> start{r[0], r[1], r[2], v[0], v[1], v[2]};
  Stat osc_bary, osc_helio, osc_nova;
  double at_epoch[3] = {0.0, 0.0, 0.0};
  for (double dt = -365.0; dt <= 365.0; dt += 5.0) {
    const auto p = eg::two_body_position(start, eg::kGm[0], dt);
    const Vec3 osculating{p[0] * eg::kAu, p[1] * eg::kAu, p[2] * eg::kAu};
    const Vec3 ellipse = eg::pluto_barycentric(epoch + dt, 0.0), sun = eg::sun_barycentric(epoch + dt, 0.0);
    const Vec3 as_barycentric{ellipse[0] - sun[0], ellipse[1] - sun[1], ellipse[2] - sun[2]};
    const double d[3] = {angle(as_barycentric, osculating), angle(ellipse, osculating),
                         angle(libnova_heliocentric(9, epoch + dt), osculating)};
    osc_bary.add(d[0]);
    osc_helio.add(d[1]);
    osc_nova.add(d[2]);
    if (dt == 0.0) std::copy(d, d + 3, at_epoch);
  }
  std::printf("Pluto: the osculating elements at JD %.1f (at the epoch; largest within a year of it)\n", epoch);
  std::printf("  ellipse read as barycentric:  %.2f\"  (%.2f\")\n", at_epoch[0], osc_bary.max);
  std::printf("  ellipse read as heliocentric: %.2f\"  (%.2f\")\n", at_epoch[1], osc_helio.max);
  std::printf("  libnova's Pluto:              %.2f\"  (%.2f\")\n", at_epoch[2], osc_nova.max);
  Stat bary_angle, bary_r, helio_angle, helio_r;
  for (double jd = first; jd <= last; jd += 10.0) {
    const Vec3 ellipse = eg::pluto_barycentric(jd, 0.0), sun = eg::sun_barycentric(jd, 0.0);
    const Vec3 as_barycentric{ellipse[0] - sun[0], ellipse[1] - sun[1], ellipse[2] - sun[2]};
    const Vec3 nova = libnova_heliocentric(9, jd);
    bary_angle.add(angle(as_barycentric, nova));
    bary_r.add(norm(as_barycentric) - norm(nova));
    helio_angle.add(angle(ellipse, nova));
    helio_r.add(norm(ellipse) - norm(nova));
  }
  std::printf("Pluto's ellipse against libnova's Pluto theory, heliocentric, 1950-2050 every 10 days (rms / max)\n");
  std::printf("  read as barycentric:  %.2f\" / %.2f\"  R %.0f / %.0f km\n", bary_angle.rms(), bary_angle.max,
              bary_r.rms(), bary_r.max);
  std::printf("  read as heliocentric: %.2f\" / %.2f\"  R %.0f / %.0f km\n", helio_angle.rms(), helio_angle.max,
              helio_r.rms(), helio_r.max);
  std::printf("The same table's outer planets against eraPlan94 (largest angle, R), 1950-2050\n");
  for (const auto& [body, elements] : kOuter) {
    Stat ba, br, ha, hr;
    for (double jd = first; jd <= last; jd += 10.0) {
      const Vec3 p = eg::planet_heliocentric(body, jd, 0.0), e = eg::position_from_mean_elements(elements, jd, 0.0);
      const Vec3 sun = eg::sun_barycentric(jd, 0.0);
      const Vec3 bary{e[0] - sun[0], e[1] - sun[1], e[2] - sun[2]};
      ba.add(angle(bary, p));
      br.add(norm(bary) - norm(p));
      ha.add(angle(e, p));
      hr.add(norm(e) - norm(p));
    }
    std::printf("  planet %d: as barycentric %.1f\" %.0f km; as heliocentric %.1f\" %.0f km\n", body, ba.max, br.max,
                ha.max, hr.max);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::vector<double> args;
  for (int i = 2; i < argc; ++i) args.push_back(std::atof(argv[i]));
  if (mode == "departures" && args.size() == 3) departures(args[0], args[1], args[2]);
  else if (mode == "independent" && (args.size() == 3 || (argc == 6 && std::string(argv[5]) == "mean")))
    independent(args[0], args[1], args[2], args.size() == 3);
  else if (mode == "moon" && args.size() == 3) moon(args[0], args[1], args[2]);
  else if (mode == "frame" && args.size() == 3) frame(args[0], args[1], args[2]);
  else if (mode == "consistency" && !args.empty()) consistency(args);
  else if (mode == "compare" && argc == 7) compare(argv[2], argv[3], args[2], args[3], args[4]);
  else if (mode == "pluto" && args.size() == 7) pluto({args[0], args[1], args[2], args[3], args[4], args[5]}, args[6]);
  else {
    std::fputs(
        "usage: ephgen_measure departures|independent|moon|frame FIRST LAST STEP [mean] | consistency JD... |"
        " compare FILE OTHER FIRST LAST STEP | pluto A E I NODE PERI M EPOCH\n",
        stderr);
    return 2;
  }
  return 0;
}
