#ifndef CELKIT_EPHGEN_THEORIES_H
#define CELKIT_EPHGEN_THEORIES_H

// The analytic theories that ephgen fits, all brought to one frame and one unit: positions in
// kilometres on the axes of the mean equator and equinox of J2000.0, at a date given as two
// parts (jd1 + jd2, Barycentric Dynamical Time) so that a record's start and an offset within
// it keep their precision.
//
//   Mercury to Neptune   ERFA eraPlan94, heliocentric, mean equator and equinox of J2000
//   Pluto                J2000 mean Keplerian elements with rates per century (1800-2050),
//                        about the Solar System's barycentre (as they were fitted: read as
//                        heliocentric they swing with the Sun's wobble), mean ecliptic and
//                        equinox of J2000, turned to the equator
//   Earth, Sun           ERFA eraEpv00, heliocentric and barycentric Earth on ICRS axes, turned
//                        to the mean J2000 axes by the frame bias
//   Moon                 ERFA eraMoon98, geocentric on GCRS axes, turned likewise
//   nutation             ERFA eraNut80, IAU 1980 nutation in longitude and obliquity, radians

#include <array>

#include "celkit/constants.h"

namespace celkit::ephgen {

using Vec3 = std::array<double, 3>;

// The theories' epoch, and that of the integration's fitted state, is j2000 (TDB).

/// Kilometres in one astronomical unit.
inline constexpr double kAu = 149597870.7;
/// The Moon's mass over the Earth's (IAU 2009 system), and the Earth-Moon mass ratio from it.
inline constexpr double kMoonOverEarth = 1.23000371e-2;
inline constexpr double kEmrat = 1.0 / kMoonOverEarth;

/// Heliocentric position of planet `body` (1, 2, 4 to 9 in order from the Sun), km. Pluto's
/// is its barycentric ellipse less the Earth theory's barycentric Sun.
Vec3 planet_heliocentric(int body, double jd1, double jd2);

/// Pluto's barycentric position from its mean elements, km.
Vec3 pluto_barycentric(double jd1, double jd2);

/// Mean orbital elements on the mean ecliptic and equinox of J2000: the value at J2000 and the
/// rate per Julian century of the semi-major axis (AU), the eccentricity, the inclination, the
/// mean longitude, the longitude of perihelion and the longitude of the ascending node (degrees).
struct MeanElement {
  double at_j2000;
  double per_century;
};
struct MeanElements {
  MeanElement a, e, i, l, perihelion, node;
};

/// Pluto's mean elements, fitted to a numerical ephemeris over 1800-2050 AD (the widely
/// published approximate Keplerian elements of the planets).
inline constexpr MeanElements kPlutoElements{{39.48211675, -0.00031596},  {0.24882730, 0.00005170},
                                             {17.14001206, 0.00004818},   {238.92903833, 145.20780515},
                                             {224.06891629, -0.04062942}, {110.30393684, -0.01183482}};

/// Position on an ellipse of the mean elements at the date, about the centre the elements refer
/// to, turned from the ecliptic to the equator of J2000 by the obliquity 84381.448", km.
Vec3 position_from_mean_elements(const MeanElements& elements, double jd1, double jd2);

/// The Earth from the Earth theory, km.
struct EarthState {
  Vec3 heliocentric;
  Vec3 barycentric;
};
EarthState earth(double jd1, double jd2);

/// The Sun about the Solar-System barycentre: the barycentric less the heliocentric Earth, km.
Vec3 sun_barycentric(double jd1, double jd2);

/// The Earth-Moon barycentre about the Solar-System barycentre, from the barycentric Earth and
/// the geocentric Moon with the mass ratio kEmrat, km.
Vec3 emb_barycentric(double jd1, double jd2);

/// The barycentric Sun and Earth-Moon barycentre together, from one evaluation of the Earth
/// theory (its costliest part), km.
struct SunAndEmb {
  Vec3 sun;
  Vec3 emb;
};
SunAndEmb sun_and_emb(double jd1, double jd2);

/// The Moon about the centre of the Earth, km.
Vec3 moon_geocentric(double jd1, double jd2);

/// Nutation in longitude and in obliquity (IAU 1980), radians.
std::array<double, 2> nutation(double jd1, double jd2);

/// The content of one block of the file at a date (what its coefficients are fitted to):
/// blocks 1, 2, 4 to 9 the barycentric planets, 3 the barycentric Earth-Moon barycentre, 10
/// the geocentric Moon, 11 the barycentric Sun (km), 12 the two nutation angles (radians; the
/// third value 0). `sun` is the barycentric Sun at that date, added to the heliocentric planets
/// (Mercury to Neptune; Pluto's ellipse is barycentric already).
Vec3 block_value(int block, double jd1, double jd2, const Vec3& sun);

}  // namespace celkit::ephgen

#endif
