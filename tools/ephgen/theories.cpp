#include "theories.h"

#include <erfa.h>

#include <cmath>

#include "celkit/elements.h"
#include "celkit/rotations.h"

namespace celkit::ephgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// Obliquity of the ecliptic at J2000 (IAU 1976), 84381.448 arcseconds: the angle by which the
// equatorial planetary theory turns its ecliptic series, used for Pluto too.
constexpr double kObliquityJ2000 = 84381.448 / 3600.0 * kDegree;

Vec3 km(const double au[3]) { return {au[0] * kAu, au[1] * kAu, au[2] * kAu}; }

// A vector in AU on ICRS (or GCRS) axes, in km on the mean equator and equinox of J2000: the
// frame bias matrix, which does not depend on the date.
Vec3 biased_km(const double au[3]) {
  static const auto rb = [] {
    std::array<std::array<double, 3>, 3> m{};
    double b[3][3], rp[3][3], rbp[3][3];
    eraBp00(j2000, 0.0, b, rp, rbp);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = b[i][j];
    return m;
  }();
  Vec3 out{};
  for (int i = 0; i < 3; ++i) out[i] = (rb[i][0] * au[0] + rb[i][1] * au[1] + rb[i][2] * au[2]) * kAu;
  return out;
}

double at(const MeanElement& e, double t) { return e.at_j2000 + e.per_century * t; }

}  // namespace

Vec3 planet_heliocentric(int body, double jd1, double jd2) {
  if (body == 9) {
    const Vec3 pluto = pluto_barycentric(jd1, jd2), sun = sun_barycentric(jd1, jd2);
    return {pluto[0] - sun[0], pluto[1] - sun[1], pluto[2] - sun[2]};
  }
  double pv[2][3];
  // The planetary theory's own numbering: 3 is the Earth-Moon barycentre, never asked for here.
  eraPlan94(jd1, jd2, body, pv);
  return km(pv[0]);
}

Vec3 pluto_barycentric(double jd1, double jd2) { return position_from_mean_elements(kPlutoElements, jd1, jd2); }

Vec3 position_from_mean_elements(const MeanElements& el, double jd1, double jd2) {
  const double t = ((jd1 - j2000) + jd2) / days_per_century;
  const double a = at(el.a, t);
  const double e = at(el.e, t);
  const double inc = at(el.i, t) * kDegree;
  const double mean_longitude = at(el.l, t) * kDegree;
  const double perihelion = at(el.perihelion, t) * kDegree;
  const double node = at(el.node, t) * kDegree;
  const double omega = perihelion - node;  // argument of perihelion
  const double m = std::remainder(mean_longitude - perihelion, 2.0 * kPi);
  // The library's elliptic motion gives the position on the ecliptic of J2000; turning it about
  // the x axis by the obliquity takes it to the equator of J2000.
  const double set[6] = {a, e, inc, omega, node, m};
  double r[3], v[3];
  pv(set, r, v);
  rotat1(r, r, kObliquityJ2000);
  return {r[0] * kAu, r[1] * kAu, r[2] * kAu};
}

EarthState earth(double jd1, double jd2) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(jd1, jd2, pvh, pvb);
  return {biased_km(pvh[0]), biased_km(pvb[0])};
}

Vec3 moon_geocentric(double jd1, double jd2) {
  double pv[2][3];
  eraMoon98(jd1, jd2, pv);
  return biased_km(pv[0]);
}

SunAndEmb sun_and_emb(double jd1, double jd2) {
  const EarthState e = earth(jd1, jd2);
  const Vec3 moon = moon_geocentric(jd1, jd2);
  const double share = 1.0 / (1.0 + kEmrat);  // the Moon's share of the Earth-Moon distance
  SunAndEmb out{};
  for (int i = 0; i < 3; ++i) {
    out.sun[i] = e.barycentric[i] - e.heliocentric[i];
    out.emb[i] = e.barycentric[i] + moon[i] * share;
  }
  return out;
}

Vec3 sun_barycentric(double jd1, double jd2) {
  const EarthState e = earth(jd1, jd2);
  return {e.barycentric[0] - e.heliocentric[0], e.barycentric[1] - e.heliocentric[1],
          e.barycentric[2] - e.heliocentric[2]};
}

Vec3 emb_barycentric(double jd1, double jd2) { return sun_and_emb(jd1, jd2).emb; }

std::array<double, 2> nutation(double jd1, double jd2) {
  double dpsi = 0.0, deps = 0.0;
  eraNut80(jd1, jd2, &dpsi, &deps);
  return {dpsi, deps};
}

Vec3 block_value(int block, double jd1, double jd2, const Vec3& sun) {
  switch (block) {
    case 3: return emb_barycentric(jd1, jd2);
    case 10: return moon_geocentric(jd1, jd2);
    case 11: return sun_barycentric(jd1, jd2);
    case 12: {
      const auto n = nutation(jd1, jd2);
      return {n[0], n[1], 0.0};
    }
    case 9: return pluto_barycentric(jd1, jd2);
    default: {
      const Vec3 h = planet_heliocentric(block, jd1, jd2);
      return {h[0] + sun[0], h[1] + sun[1], h[2] + sun[2]};
    }
  }
}

}  // namespace celkit::ephgen
