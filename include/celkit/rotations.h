#ifndef CELKIT_ROTATIONS_H
#define CELKIT_ROTATIONS_H

#include "celkit/api.h"

// Axis rotations of three-vectors and the change of an element set's orientation angles
// between the equatorial and the ecliptic frame.
//
// The three rotations share one pattern on their pair of coordinates (p, q):
//   p' = p cos(phi) - q sin(phi),   q' = p sin(phi) + q cos(phi),
// with (p, q) = (y, z) for rotat1, (x, z) for rotat2 and (x, y) for rotat3. The source is read
// whole before the destination is written, so both may be the same array.

/// Vector turned by +phi about the x axis (right-handed).
///
/// Given:
///   src    vector (x, y, z), any unit
///   phi    angle, radians
/// Returned:
///   dst    (x, y cos phi - z sin phi, y sin phi + z cos phi); may be src itself
/// Notes:
///   1. Turning the vector by +phi is turning the axes by -phi: equatorial coordinates become
///      ecliptic ones with phi = -obliquity.
CELKIT_EXTERN_C CELKIT_API void rotat1(const double* src, double* dst, const double CELKIT_REF phi);

/// Vector turned by -phi about the y axis (right-handed), i.e. the axes turned by +phi.
///
/// Given:
///   src    vector (x, y, z), any unit
///   phi    angle, radians
/// Returned:
///   dst    (x cos phi - z sin phi, y, x sin phi + z cos phi); may be src itself
/// Notes:
///   1. The sense is opposite to rotat1 and rotat3: phi = 90 degrees takes (1, 0, 0) to (0, 0, 1).
CELKIT_EXTERN_C CELKIT_API void rotat2(const double* src, double* dst, const double CELKIT_REF phi);

/// Vector turned by +phi about the z axis (right-handed).
///
/// Given:
///   src    vector (x, y, z), any unit
///   phi    angle, radians
/// Returned:
///   dst    (x cos phi - y sin phi, x sin phi + y cos phi, z); may be src itself
CELKIT_EXTERN_C CELKIT_API void rotat3(const double* src, double* dst, const double CELKIT_REF phi);

/// Orientation angles of an element set turned from the equatorial to the ecliptic frame.
///
/// Given and returned:
///   el     element set a, e, i, omega, Omega, M (angles in radians); i, omega and Omega are
///          replaced, a, e and M are left untouched
/// Notes:
///   1. The obliquity is fixed: cos eps = 0.91747934 and sin eps = 0.3977834, both held in
///      single precision (their squares sum to 1 - 3.5e-8), so equecl followed by eclequ returns
///      the angles to about 1e-6 degrees, not exactly.
///   2. The new omega is reduced by nula2pi into [0, 6.283185307) (a negative one is lifted
///      by 6.283185307 and comes back 1.8e-10 rad short of 2 pi); the new Omega lies in
///      (-pi, pi] as atan2 gives it and the new i in [0, pi].
///   3. The sine of the new inclination is the magnitude of the two terms whose atan2 is the
///      new node (sin i' sin Omega' and sin i' cos Omega'). Written as sin i sin Omega / sin Omega'
///      it would be 0/0 for a node on the x axis or an orbit in the equator, and would lose
///      digits as the new node nears pi.
CELKIT_EXTERN_C CELKIT_API void equecl(double* el);

/// Orientation angles of an element set turned from the ecliptic to the equatorial frame.
///
/// Given and returned:
///   el     element set a, e, i, omega, Omega, M (angles in radians); i, omega and Omega are
///          replaced, a, e and M are left untouched
/// Notes:
///   1. equecl with the sign of sin eps reversed; the notes of equecl apply.
CELKIT_EXTERN_C CELKIT_API void eclequ(double* el);

#endif
