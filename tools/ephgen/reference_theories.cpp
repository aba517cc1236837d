#include "reference_theories.h"

#include <libnova/libnova.h>

#include <cmath>
#include <mutex>

namespace celkit::ephgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kObliquityJ2000 = 84381.448 / 3600.0 * kPi / 180.0;

Vec3 km(const ln_rect_posn& au) { return {au.X * kAu, au.Y * kAu, au.Z * kAu}; }

}  // namespace

Vec3 turned(const Vec3& v, const Vec3& w) {
  return {v[0] + (w[1] * v[2] - w[2] * v[1]), v[1] + (w[2] * v[0] - w[0] * v[2]), v[2] + (w[0] * v[1] - w[1] * v[0])};
}

Vec3 libnova_to_icrf(const Vec3& v) { return turned(v, kLibnovaToIcrf); }

Vec3 reference_heliocentric(int body, double jd) {
  ln_rect_posn p{};
  switch (body) {
    case 1: ln_get_mercury_rect_helio(jd, &p); break;
    case 2: ln_get_venus_rect_helio(jd, &p); break;
    case 3: ln_get_earth_rect_helio(jd, &p); break;
    case 4: ln_get_mars_rect_helio(jd, &p); break;
    case 5: ln_get_jupiter_rect_helio(jd, &p); break;
    case 6: ln_get_saturn_rect_helio(jd, &p); break;
    case 7: ln_get_uranus_rect_helio(jd, &p); break;
    case 8: ln_get_neptune_rect_helio(jd, &p); break;
    default: ln_get_pluto_rect_helio(jd, &p); break;
  }
  return libnova_to_icrf(km(p));
}

Vec3 reference_moon(double jd, double precision) {
  ln_rect_posn m{};
  {
    // libnova does not say that its routines may run on several threads at once, and ephgen
    // evaluates the Moon on a thread of its own (generator.cpp): one caller at a time.
    static std::mutex one_at_a_time;
    const std::lock_guard<std::mutex> lock(one_at_a_time);
    ln_get_lunar_geo_posn(jd, &m, precision);  // km, ecliptic of J2000
  }
  const double c = std::cos(kObliquityJ2000), s = std::sin(kObliquityJ2000);
  return libnova_to_icrf({m.X, c * m.Y - s * m.Z, s * m.Y + c * m.Z});
}

Vec3 reference_emb_heliocentric(double jd) {
  const Vec3 earth = reference_heliocentric(3, jd), moon = reference_moon(jd, kMoonForBarycentre);
  const double share = 1.0 / (1.0 + kEmrat);
  return {earth[0] + moon[0] * share, earth[1] + moon[1] * share, earth[2] + moon[2] * share};
}

}  // namespace celkit::ephgen
