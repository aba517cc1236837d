#ifndef CELKIT_PRECESSION_H
#define CELKIT_PRECESSION_H

#include "celkit/api.h"

// Obliquity of the ecliptic and precession (IAU 1976 model).
//
// T counts Julian centuries of 36525 days from JD 2451545.0: T = (JD - 2451545) / 36525.
// The polynomials are evaluated in arcseconds and converted with the fixed factors
// 4.848136811e-6 rad/arcsec (ten digits) and 0.017453292519943278 rad/degree.

/// Mean obliquity of the ecliptic of date.
///
/// Given:
///   t    T, Julian centuries from J2000.0
/// Returns:
///   epsilon, radians: 23 deg 26' s" with s = 21.448 - 46.815 T - 0.00059 T^2 + 0.001813 T^3,
///   converted with 0.017453292519943278 rad/degree.
/// Notes:
///   1. No check of T; a value that is not a number gives one.
CELKIT_EXTERN_C CELKIT_API double eps_earth(const double CELKIT_REF t);

/// Equatorial precession angles zeta, z_A and theta from one epoch to another.
///
/// Given:
///   t0     T of the starting epoch, Julian centuries from J2000.0
///   dt     interval from the starting to the final epoch, Julian centuries
/// Returned:
///   zeta   zeta, radians
///   z      z_A, radians
///   theta  theta, radians
/// Notes:
///   1. dt = 0 gives three zeros for every t0. The dt^2 terms keep their sign, so the angles
///      are not odd in dt.
///   2. The angles come out in the order preces takes them.
CELKIT_EXTERN_C CELKIT_API void preces_angle(const double CELKIT_REF t0, const double CELKIT_REF dt,
                                             double CELKIT_REF zeta, double CELKIT_REF z, double CELKIT_REF theta);

/// Precesses a vector by the angles of preces_angle: v := R3(-z_A) R2(theta) R3(-zeta) v.
///
/// Given and returned:
///   v      three-vector in the mean equator and equinox of the starting epoch, any length unit;
///          replaced by its coordinates in those of the final epoch
/// Given:
///   zeta, z, theta   the angles from preces_angle, radians
/// Notes:
///   1. A pure rotation: the length of v is kept; zero angles leave v unchanged.
CELKIT_EXTERN_C CELKIT_API void preces(double* v, const double CELKIT_REF zeta, const double CELKIT_REF z,
                                       const double CELKIT_REF theta);

#endif
