#ifndef CELKIT_EPHGEN_SOLAR_SYSTEM_H
#define CELKIT_EPHGEN_SOLAR_SYSTEM_H

// The dynamical model of the integrated ephemeris: thirteen point masses (the Sun; Mercury,
// Venus, the Earth-Moon barycentre as one body, Mars to Neptune; Pluto; the asteroids Ceres,
// Pallas and Vesta) with the gravitational parameters of the file's header, pulling each other
// by Newton's law, and each body but the Sun feeling in addition the Sun's first post-Newtonian
// term
//
//   a = GMs / (c^2 r^3) [ (4 GMs / r - v^2) r + 4 (r . v) v ]
//
// with r, v the planet's position and velocity relative to the Sun. The Earth-Moon barycentre
// is one body, but the Sun pulls the Earth and the Moon apart: averaged over the Moon's orbit
// (and over the 18.6-year turn of its node) the pair is a ring whose quadrupole the Sun pulls
// on, a force F on the barycentre and -F on the Sun with
//
//   F / M = -3 GMs C / (4 r^4) [ (1 - 5 z^2) r/r + 2 z k ],   z = (r/r) . k,
//
// r the barycentre relative to the Sun, k the pole of the ecliptic of J2000, C = q <rho^2> P2,
// q = mu / (1 + mu)^2 (mu the Moon's mass over the Earth's), <rho^2> the Moon's mean squared
// distance and P2 = (3 cos^2 i - 1) / 2 for the inclination i of its orbit. Left out, the
// barycentre's perihelion turns some 7" per century too slowly (0.1" in direction and 40 km in
// distance 50 years from the fit's middle, measured). Units: AU, days, AU^3/day^2.

#include <array>

#include "celkit/constants.h"
#include "theories.h"

namespace celkit::ephgen {

/// The Sun's GM, AU^3/day^2: k2, the square of the Gaussian gravitational constant.
inline constexpr double kGms = k2;

/// IAU 2009 system: the Sun's mass over each planet's (planetary systems with their
/// satellites; Pluto's with Charon) and over the Earth's alone.
inline constexpr double kSunOverMercury = 6.0236e6;
inline constexpr double kSunOverVenus = 4.08523719e5;
inline constexpr double kSunOverEarth = 332946.0487;
inline constexpr double kSunOverMars = 3.09870359e6;
inline constexpr double kSunOverJupiter = 1.047348644e3;
inline constexpr double kSunOverSaturn = 3.4979018e3;
inline constexpr double kSunOverUranus = 2.290298e4;
inline constexpr double kSunOverNeptune = 1.941226e4;
inline constexpr double kSunOverPluto = 1.36566e8;

/// The Earth's GM alone, and the Earth's and the Moon's together (the header's GM3 and GMB).
inline constexpr double kGmEarth = kGms / kSunOverEarth;
inline constexpr double kGmEarthMoon = kGmEarth * (1.0 + kMoonOverEarth);

/// IAU 2009 system, current best estimates: the masses of the three largest asteroids in solar
/// masses (Luzum et al. 2011, Celest. Mech. Dyn. Astr. 110, 293).
inline constexpr double kCeresOverSun = 4.72e-10;
inline constexpr double kPallasOverSun = 1.03e-10;
inline constexpr double kVestaOverSun = 1.35e-10;

/// The bodies of the model: first the kBodies that the file holds, numbered as its blocks: 0 the
/// Sun, 1 Mercury, 2 Venus, 3 the Earth-Moon barycentre, 4 Mars to 8 Neptune, 9 Pluto; then the
/// kAsteroids that it does not hold: 10 Ceres, 11 Pallas, 12 Vesta.
inline constexpr int kBodies = 10;
inline constexpr int kAsteroids = 3;
inline constexpr int kModelBodies = kBodies + kAsteroids;

/// Their GMs (the header's GMS, GM1, GM2, GMB, GM4 to GM9, GMCER, GMPAL, GMVES), AU^3/day^2.
inline constexpr std::array<double, kModelBodies> kGm = {
    kGms,
    kGms / kSunOverMercury,
    kGms / kSunOverVenus,
    kGmEarthMoon,
    kGms / kSunOverMars,
    kGms / kSunOverJupiter,
    kGms / kSunOverSaturn,
    kGms / kSunOverUranus,
    kGms / kSunOverNeptune,
    kGms / kSunOverPluto,
    kGms* kCeresOverSun,
    kGms* kPallasOverSun,
    kGms* kVestaOverSun,
};

/// The Earth-Moon pair's ring: the Moon's mean distance and the amplitude of its main elliptic
/// term (km, ELP 2000-82B: 385000.56 - 20905.355 cos l'), the inclination of its orbit to the
/// ecliptic (degrees), and C = q <rho^2> P2 (AU^2) as above, <rho^2> = 385000.56^2 +
/// 20905.355^2 / 2.
inline constexpr double kMoonMeanDistance = 385000.56;
inline constexpr double kMoonEllipticTerm = 20905.355;
inline constexpr double kMoonInclination = 5.145;
extern const double kEarthMoonRing;
/// The pole of the ecliptic of J2000 on the file's axes (obliquity 84381.448").
extern const std::array<double, 3> kEclipticPole;

/// The speed of light in AU/day (299792.458 km/s, the header's AU), and its square.
inline constexpr double kLightAuPerDay = 299792.458 * 86400.0 / kAu;
inline constexpr double kLightSquared = kLightAuPerDay * kLightAuPerDay;

/// The state of the model: body b's position (AU) at [6b, 6b + 2] and its velocity (AU/day) at
/// [6b + 3, 6b + 5], all relative to the same origin.
using State = std::array<double, 6 * kModelBodies>;

/// The derivative of `x` under the model: velocities and accelerations, into `rate`. The
/// integrator carries its state in extended precision for the file (trajectory.h), hence the
/// second form; it evaluates the forces in double, which is enough.
void motion(const State& x, State& rate);
using ExtendedState = std::array<long double, 6 * kModelBodies>;
void motion(const ExtendedState& x, ExtendedState& rate);

/// The barycentric state of all the model's bodies from the heliocentric ones of all but the Sun
/// (`heliocentric[b - 1]` body b's position, AU, and velocity, AU/day): the Sun placed so
/// that the GM-weighted positions and velocities sum to zero.
State barycentric(const std::array<std::array<double, 6>, kModelBodies - 1>& heliocentric);

}  // namespace celkit::ephgen

#endif
