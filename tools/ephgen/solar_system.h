#ifndef CELKIT_EPHGEN_SOLAR_SYSTEM_H
#define CELKIT_EPHGEN_SOLAR_SYSTEM_H

// The dynamical model of the integrated ephemeris: ten point masses (the Sun; Mercury, Venus,
// the Earth-Moon barycentre as one body, Mars to Neptune; Pluto) with the gravitational
// parameters of the file's header, pulling each other by Newton's law, and each planet feeling
// in addition the Sun's first post-Newtonian term
//
//   a = GMs / (c^2 r^3) [ (4 GMs / r - v^2) r + 4 (r . v) v ]
//
// with r, v the planet's position and velocity relative to the Sun. The Sun pulls the Earth and
// the Moon, not their barycentre: the barycentre feels in addition the pair's quadrupole, averaged
// over the Moon's orbit (and the Sun the reaction),
//
//   a = (3/2) GMs mu (1 - mu) [2 Q R + tr(Q) R - 5 (R . Q R / R^2) R] / R^5
//
// with R the barycentre relative to the Sun, mu the Moon's share of the pair's mass and Q the
// mean of rho rho^T over the Moon's geocentric vector rho: (rho^2 / 2)(I - K), rho^2 the Moon's
// mean square distance a^2 (1 + 3 e^2 / 2), K the mean of k k^T over the pole k of its orbit,
// inclined by i to the ecliptic's pole z and turning about it: cos^2 i z z^T + (sin^2 i / 2)
// (I - z z^T). It turns the barycentre's perihelion by some 8" a century. Units: AU, days,
// AU^3/day^2.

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

/// The bodies of the model, numbered as the file's blocks: 0 the Sun, 1 Mercury, 2 Venus,
/// 3 the Earth-Moon barycentre, 4 Mars to 8 Neptune, 9 Pluto.
inline constexpr int kBodies = 10;

/// Their GMs (the header's GMS, GM1, GM2, GMB, GM4 to GM9), AU^3/day^2.
inline constexpr std::array<double, kBodies> kGm = {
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
};

/// The speed of light in AU/day (299792.458 km/s, the header's AU), and its square.
inline constexpr double kLightAuPerDay = 299792.458 * 86400.0 / kAu;
inline constexpr double kLightSquared = kLightAuPerDay * kLightAuPerDay;

/// The Moon's orbit as the quadrupole term takes it: mean distance (km), eccentricity and
/// inclination to the ecliptic (degrees); and the obliquity of the ecliptic of J2000 (arcseconds)
/// that places the ecliptic's pole on the model's ICRF axes.
inline constexpr double kMoonDistance = 384400.0;
inline constexpr double kMoonEccentricity = 0.0549;
inline constexpr double kMoonInclination = 5.145;
inline constexpr double kObliquityArcseconds = 84381.448;

/// The state of the model: body b's position (AU) at [6b, 6b + 2] and its velocity (AU/day) at
/// [6b + 3, 6b + 5], all relative to the same origin.
using State = std::array<double, 6 * kBodies>;

/// The derivative of `x` under the model: velocities and accelerations, into `rate`. The
/// integrator carries its state in extended precision for the file (trajectory.h), hence the
/// second form; it evaluates the forces in double, which is enough.
void motion(const State& x, State& rate);
using ExtendedState = std::array<long double, 6 * kBodies>;
void motion(const ExtendedState& x, ExtendedState& rate);

/// The barycentric state of all ten bodies from the nine heliocentric ones
/// (`heliocentric[b - 1]` body b's position, AU, and velocity, AU/day): the Sun placed so
/// that the GM-weighted positions and velocities sum to zero.
State barycentric(const std::array<std::array<double, 6>, kBodies - 1>& heliocentric);

}  // namespace celkit::ephgen

#endif
