#ifndef CELKIT_NUTATION_H
#define CELKIT_NUTATION_H

#include "celkit/api.h"

// Nutation of the Earth's axis: the nine largest terms of the IAU 1980 theory, and the
// rotation from the mean to the true equator and equinox of date.

/// The mean elongation of the Moon from the Sun, D, radians, left by the last call of
/// nutate_angle (at its T). Nothing in the library reads it.
CELKIT_EXTERN_C CELKIT_API double nutate_anglepar;

/// Nutation in longitude and in obliquity from the nine largest terms of the IAU 1980 series.
///
/// Given:
///   t     Julian centuries of 36525 days from JD 2451545.0
/// Returned:
///   dpsi  nutation in longitude, radians
///   deps  nutation in obliquity, radians
///   nutate_anglepar  D at t, radians
/// Notes:
///   1. The fundamental arguments l, l', F, D, Omega are evaluated in arcseconds with
///      single-precision constants and converted with 4.848136811e-6 rad per arcsecond; they
///      are not reduced modulo 2 pi.
///   2. |dpsi| <= 19.29" and |deps| <= 10.02" (the sums of the series' amplitudes), whatever t.
CELKIT_EXTERN_C CELKIT_API void nutate_angle(const double CELKIT_REF t, double CELKIT_REF dpsi, double CELKIT_REF deps);

/// Nutation applied to a vector: from the mean equator and equinox of date to the true ones,
/// v := R1(-eps - deps) R3(-dpsi) R1(eps) v (frame rotations).
///
/// Given and returned:
///   v      three-vector in the mean equatorial frame of date, any unit; replaced by its
///          coordinates in the true equatorial frame of date
/// Given:
///   eps    mean obliquity of date, radians (eps_earth at the same T)
///   dpsi   nutation in longitude, radians (nutate_angle)
///   deps   nutation in obliquity, radians (nutate_angle)
/// Notes:
///   1. rotat1 by -eps (to the mean ecliptic), rotat3 by +dpsi, rotat1 by eps + deps, each into
///      a temporary: a pure rotation, the length of v is kept.
///   2. dpsi = deps = 0 returns v, to rounding, for every eps.
CELKIT_EXTERN_C CELKIT_API void nutate(double* v, const double CELKIT_REF eps, const double CELKIT_REF dpsi,
                                       const double CELKIT_REF deps);

#endif
