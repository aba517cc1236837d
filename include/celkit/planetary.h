#ifndef CELKIT_PLANETARY_H
#define CELKIT_PLANETARY_H

#include "celkit/api.h"

// Mean longitudes of the eight major planets and a short theory of the Earth's orbit.
//
// T is in Julian centuries of 36525 days from JD 2451545.0. Angles are radians and are never
// reduced: mean longitudes grow by hundreds or thousands of radians a century.

/// Mean longitude of Mercury, A + B T with A = 4.4026, B = 2608.7903 rad per century.
///
/// Given:
///   t    Julian centuries from J2000.0
/// Returns:
///   the mean longitude, radians, not reduced.
CELKIT_EXTERN_C CELKIT_API double lm1(const double CELKIT_REF t);

/// Mean longitude of Venus, A + B T with A = 3.1761, B = 1021.3286 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm2(const double CELKIT_REF t);

/// Mean longitude of the Earth, A + B T with A = 1.7535, B = 628.3076 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm3(const double CELKIT_REF t);

/// Mean longitude of Mars, A + B T with A = 6.2035, B = 334.0612 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm4(const double CELKIT_REF t);

/// Mean longitude of Jupiter, A + B T with A = 0.5995, B = 52.9691 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm5(const double CELKIT_REF t);

/// Mean longitude of Saturn, A + B T with A = 0.874, B = 21.3299 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm6(const double CELKIT_REF t);

/// Mean longitude of Uranus, A + B T with A = 5.4813, B = 7.4782 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm7(const double CELKIT_REF t);

/// Mean longitude of Neptune, A + B T with A = 5.3119, B = 3.8133 (as lm1).
CELKIT_EXTERN_C CELKIT_API double lm8(const double CELKIT_REF t);

/// The Earth's heliocentric orbit in non-singular elements: mean elements with the periodic
/// perturbations by Venus, Mars and Jupiter (seventeen arguments).
///
/// Given:
///   t       Julian centuries from J2000.0
/// Returned:
///   a       semi-major axis, AU
///   lambda  mean longitude, radians, not reduced
///   k, h    e cos(varpi), e sin(varpi): eccentricity and longitude of perihelion
///   q, p    sin(i/2) cos(Omega), sin(i/2) sin(Omega); both zero at T = 0, so the reference
///           plane is the Earth's orbital plane of J2000.0
/// Notes:
///   1. Mean parts and periodic coefficients are single-precision constants; the periodic
///      sums are scaled by 1e-7.
CELKIT_EXTERN_C CELKIT_API void elmts_earth(const double CELKIT_REF t, double CELKIT_REF a, double CELKIT_REF lambda,
                                            double CELKIT_REF k, double CELKIT_REF h, double CELKIT_REF q,
                                            double CELKIT_REF p);

/// Element set of a planet from its analytic theory; only the Earth (n = 3) has one.
///
/// Given:
///   n         body number, 1 Mercury ... 8 Neptune
///   t         Julian centuries from J2000.0
/// Returned:
///   elements  a (AU), e, i, omega, Omega, M (radians)
/// Notes:
///   1. From elmts_earth: e = sqrt(k^2 + h^2), i = 2 asin(sqrt(q^2 + p^2)),
///      varpi = atan2(h, k), Omega = atan2(p, q), M = lambda - varpi, omega = varpi - Omega.
///   2. No angle is reduced: omega lies in (-2 pi, 2 pi) and M grows about 628 rad a century.
///   3. For any n other than 3 there is no theory: elements are left unchanged.
CELKIT_EXTERN_C CELKIT_API void elmts_planet(const int32_t CELKIT_REF n, const double CELKIT_REF t, double* elements);

#endif
