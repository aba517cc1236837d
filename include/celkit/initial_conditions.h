#ifndef CELKIT_INITIAL_CONDITIONS_H
#define CELKIT_INITIAL_CONDITIONS_H

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "celkit/api.h"
#include "celkit/ephemeris_file.h"
#include "celkit/textio.h"

// Initial conditions of a Solar-System N-body integration (library celkit_ephem): what the
// program icbuild computes and writes, as functions. icbuild is built on them.

namespace celkit {

/// The Sun, the nine planets and any small bodies at one date, referred to one centre, on
/// ecliptic axes of the date.
struct InitialConditions {
  /// "sun", "mercury", "venus", "earth_moon_barycentre" (or "earth"), "mars", "jupiter",
  /// "saturn", "uranus", "neptune", "pluto", then the small bodies "1", "2", ... in input order.
  std::vector<std::string> names;
  /// Gravitational parameters (AU^3/day^2, the header constants GMS, GM1, ...); 0 for the
  /// small bodies.
  std::vector<double> gm;
  /// Rows of six: x, y, z (AU), vx, vy, vz (AU/day), one row per name.
  std::vector<double> states;
  /// The first rows, which are the Sun and the planets.
  std::size_t large_bodies = 10;
  /// sqrt of the Sun's GM, the first line icbuild writes.
  double k_gauss = 0.0;
};

/// Initial conditions at a date from an ephemeris and small bodies' elements.
///
/// Given:
///   ephemeris              the ephemeris file
///   jed                    Julian Ephemeris Date
///   centre                 origin of every state
///   earth_moon_barycentre  true: the fourth row is the Earth-Moon barycentre with GMB; false:
///                          the Earth, with GMB / (1 / EMRAT + 1)
///   small_body_elements    n x 6 heliocentric elements a (AU), e, i, omega, Omega, M (radians)
///                          on ecliptic axes, row-major; n = size / 6
/// Returns:
///   names, gm and states of the ten large bodies then the n small bodies, bit for bit what
///   icbuild writes for the same input (with its angles in degrees).
/// Notes:
///   1. The large bodies are pleph's states turned by rotat1 through minus eps_earth of the
///      date (equatorial to ecliptic axes). A header constant the file lacks counts as 0.
///   2. A small body's state is pv of its elements plus the Sun's state relative to the
///      centre (left out for the heliocentric centre, so pv's state is kept exactly).
///   3. Throws celkit::Error as Ephemeris::state does (a date outside the file, a code outside
///      1 to 13), and std::invalid_argument when the elements' size is not a multiple of 6.
[[nodiscard]] CELKIT_API InitialConditions initial_conditions(const Ephemeris& ephemeris, double jed, Body centre,
                                                              bool earth_moon_barycentre,
                                                              std::span<const double> small_body_elements);

/// Writes initial conditions as icbuild writes them.
///
/// Given:
///   ic       the initial conditions
///   format   format of the numeric lines (icbuild's fourth input line)
///   out      the stream written to
/// Notes:
///   1. The lines: "# k_gauss = " and k_gauss in E22.16; the number of large bodies; for each,
///      its gm, its position and its velocity under `format`; the number of small bodies; for
///      each, its position and velocity under `format` and the lines " 0" and " 0.0".
///   2. An unusable format ends the program at its first use with the text facility's report
///      (see celkit/textio.h), after the first two lines.
CELKIT_API void write_initial_conditions(const InitialConditions& ic, const text::Format& format, std::FILE* out);

}  // namespace celkit

#endif
