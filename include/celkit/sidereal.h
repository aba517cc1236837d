#ifndef CELKIT_SIDEREAL_H
#define CELKIT_SIDEREAL_H

#include "celkit/api.h"

// Mean sidereal time and the observer's parallax correction.

/// The observer for parcor, set by the caller; nothing in the library writes it.
///   observer[0]  longitude, radians, positive to the east
///   observer[1]  geodetic latitude, radians
///   observer[2]  height above the reference ellipsoid, metres
CELKIT_EXTERN_C CELKIT_API double observer[3];

/// Greenwich mean sidereal time at the preceding 0h and at the date, and local mean
/// sidereal time (1982 IAU expression, single-precision coefficients).
///
/// Given:
///   date       Julian date (UT)
///   longitude  longitude of the place, degrees, positive to the east
/// Returned:
///   gmst0      Greenwich mean sidereal time at the preceding 0h, hours, in [0, 24)
///   gmst       Greenwich mean sidereal time at the date, hours, not reduced (up to about 48)
///   lmst       gmst + longitude/15, hours, not reduced
/// Notes:
///   1. The preceding 0h is trunc(date + 0.5) - 0.5, truncation toward zero.
///   2. gmst = (date - 0h) x 24 x 1.0027379 + gmst0, so a date just before 0h gives almost
///      gmst0 + 24 x 1.0027379.
CELKIT_EXTERN_C CELKIT_API void lst(const double CELKIT_REF date, const double CELKIT_REF longitude,
                                    double CELKIT_REF gmst0, double CELKIT_REF gmst, double CELKIT_REF lmst);

/// Parallax correction for the observer record: the vector, AU, that turns a geocentric
/// position of date into the position seen by the observer.
///
/// Given:
///   date        Julian date (UT)
///   observer    the global record above
/// Returned:
///   correction  minus the observer's geocentric position, AU, in the frame of the mean equator
///               and equinox of date (x toward the equinox, z toward the north pole)
/// Notes:
///   1. Ellipsoid e^2 = 0.00669342162244941, equatorial radius 6378140 m, scale
///      4.2663603814549394e-05 AU per equatorial radius; sidereal angle from lst's lmst
///      reduced by nula2pi.
///   2. At latitude +-90 degrees the distance is a ratio of two rounded zeros, only as good as
///      their rounding.
CELKIT_EXTERN_C CELKIT_API void parcor(const double CELKIT_REF date, double* correction);

#endif
