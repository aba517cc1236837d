#ifndef CELKIT_PRELIMINARY_ORBITS_H
#define CELKIT_PRELIMINARY_ORBITS_H

#include "celkit/api.h"

// Preliminary elliptic orbits from two observations with known distances or from three
// observed directions (Gauss's method), with the sector-to-triangle ratio from Hansen's
// continued fraction.
//
// Inputs are per observation, in time order: times (Julian dates), right ascensions and
// declinations (radians) and the Sun's position relative to the observer (AU) in the same
// equatorial frame. The element set returned (a, e, i, omega, Omega, M) is referred to the
// ecliptic of obliquity 0.409099609 rad and the equinox of the input frame; its mean anomaly
// is at the date held in `equinox`. Light time is taken as 0.005706 days per AU of distance
// from the observer; k = 0.01720209895.
//
// The loops (continued fractions, Newton's method, the passes of e3) stop when two successive
// values differ by less than 1e-13. Each also stops after a bounded number of steps (5000
// continued-fraction steps, 200 Newton steps, 1000 passes), far more than well-posed input
// needs (arcs of 110 to 140 degrees take up to about 200 passes and 330 fraction steps);
// input for which a loop does not converge (positions in opposite directions, non-finite
// values) gives six elements that are not numbers.

/// The Julian date of the mean anomaly that e2 and e3 return, set by the caller; nothing in
/// the library writes it.
CELKIT_EXTERN_C CELKIT_API double equinox;

/// Elliptic orbit from two observations whose distances from the observer are known.
///
/// Given:
///   times     t1, t2, Julian dates
///   distance  rho1, rho2, the body's distances from the observer, AU
///   ra        right ascensions, radians
///   dec       declinations, radians
///   sun_x, sun_y, sun_z   the Sun's position relative to the observer at each time, AU,
///                         equatorial
/// Returned:
///   elements  a (AU), e, i, omega, Omega, M (radians) at the date `equinox`
/// Notes:
///   1. The arc between the two heliocentric positions is atan2(|r1 x r2|, r1 . r2), in
///      [0, pi], so arcs beyond 90 degrees are found; the inclination is
///      atan2(sqrt(nx^2 + ny^2), nz) of the orbit normal n, in [0, pi], so retrograde orbits
///      keep their inclination.
///   2. The mean motion is (M2 - M1)/(t2 - t1) over the uncorrected times, with 2 pi added to
///      M2 - M1 when it is negative (an arc through aphelion); M = M1 + that rate times
///      (equinox - t1'), t1' the light-time-corrected first time.
///   3. omega and Omega are reduced by nula2pi; M is reduced only when the signed
///      eccentricity came out negative (then omega and M are shifted by 3.1415926535).
///   4. Nothing is reported. Parallel positions divide by zero; positions and interval that fit
///      no ellipse give a negative a, e > 1 and an M that is not a number.
CELKIT_EXTERN_C CELKIT_API void e2(const double* times, const double* distance, const double* ra, const double* dec,
                                   const double* sun_x, const double* sun_y, const double* sun_z, double* elements);

/// Preliminary elliptic orbit from three observed directions by Gauss's method.
///
/// Given:
///   times     t1, t2, t3, Julian dates, in time order
///   ra        right ascensions, radians
///   dec       declinations, radians
///   sun_x, sun_y, sun_z   the Sun's position relative to the observer at each time, AU,
///                         equatorial (no correction for the observer's place is applied)
/// Returned:
///   elements  a (AU), e, i, omega, Omega, M (radians) at the date `equinox`, from the first
///             and third positions
/// Notes:
///   1. Iterates the middle distance (Newton) and the sector-to-triangle ratios of the three
///      pairs until the ratios c1, c3 settle to 1e-13, correcting times for light time.
///   2. Writes a line on standard output and goes on, when
///        the three directions are coplanar (|D| < 1e-13):
///          " The orbit must be determined by four observations."
///        the middle distance comes out negative (once per pass):
///          " Observations does not correspond with circular orbit."
///        the signed eccentricity exceeds 1 in magnitude (a < 0 and M not a number follow):
///          " Impossible to derivate eliptical elements."
///   3. The inclination comes from an arctangent lifted by pi when negative: it lies in
///      [0, pi), so retrograde orbits keep theirs. With omega or Omega at 0 or 180 degrees it
///      is zero over zero, not determined.
///   4. The mean motion is (M3 - M1)/(t3 - t1), with 2 pi added to M3 - M1 when negative.
///   5. Two equal directions or a repeated time divide by zero.
CELKIT_EXTERN_C CELKIT_API void e3(const double* times, const double* ra, const double* dec, const double* sun_x,
                                   const double* sun_y, const double* sun_z, double* elements);

#endif
