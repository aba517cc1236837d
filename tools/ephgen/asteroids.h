#ifndef CELKIT_EPHGEN_ASTEROIDS_H
#define CELKIT_EPHGEN_ASTEROIDS_H

// The three largest asteroids of the integrated model, Ceres, Pallas and Vesta: their masses
// and their starting states at J2000, from real osculating elements.
//
// The elements are those of (1) Ceres, (2) Pallas and (4) Vesta in the asteroid list of Debian's
// kstars-data 3.6.2 (/usr/share/kstars/asteroids.dat, a small-body database query): heliocentric
// osculating elements on the ecliptic and equinox of J2000 at the epoch MJD 59800 (JD 2459800.5,
// TDB). They are copied here, so that the file does not depend on that package being installed;
// a test compares them with the list where it is.

#include <array>

#include "solar_system.h"

namespace celkit::ephgen {

/// Osculating elements of one asteroid as the list gives them: a (AU), e, i, node, argument of
/// perihelion, mean anomaly (degrees, ecliptic and equinox of J2000) at kAsteroidEpoch.
struct AsteroidElements {
  const char* name;  // as the list's full_name field begins, e.g. "1 Ceres"
  double a, e, i, node, perihelion, mean_anomaly;
};

/// The elements' epoch, JD (TDB): MJD 59800.
inline constexpr double kAsteroidEpoch = 2459800.5;

/// The elements of Ceres, Pallas and Vesta, in the model's order (bodies kBodies to
/// kModelBodies - 1).
inline constexpr std::array<AsteroidElements, kAsteroids> kAsteroidElements = {{
    {"1 Ceres", 2.766619044655007, .07863575691875528, 10.58679512153367, 80.2664361119415, 73.53162522557164,
     334.3271698971151},
    {"2 Pallas", 2.769463340774141, .229986445975499, 34.92714126736759, 172.9179047880803, 310.8426241527283,
     315.0911121671828},
    {"4 Vesta", 2.361987199696643, .08840189374260063, 7.140782834645754, 103.800809741353, 151.2577798334132,
     61.19229900418838},
}};

/// Heliocentric state (position, AU; velocity, AU/day) of each asteroid at kAsteroidEpoch on
/// the file's equatorial axes: its elements converted by the library's states_from_elements
/// with the Sun's GM (the elements' own parameter) and turned from the ecliptic of J2000 by
/// 84381.448".
std::array<std::array<double, 6>, kAsteroids> asteroids_at_epoch();

/// Heliocentric state of each asteroid at J2000 (AU, AU/day), as the model carries it back from
/// kAsteroidEpoch: the whole model integrated from that epoch to J2000, the Sun, the planets
/// and Pluto starting from the theories' positions (velocities from their central differences)
/// and the asteroids from asteroids_at_epoch(). Two-body motion would leave out Jupiter's pull
/// over those 22 years; the planets' own errors move the asteroids far less. The header
/// carries the result (CERX to VESVZ); the fit keeps it fixed.
std::array<std::array<double, 6>, kAsteroids> asteroids_at_j2000();

}  // namespace celkit::ephgen

#endif
