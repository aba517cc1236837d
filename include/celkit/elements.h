#ifndef CELKIT_ELEMENTS_H
#define CELKIT_ELEMENTS_H

#include "celkit/api.h"

// Conversions between an elliptic element set and a heliocentric state vector.
//
// An element set is six doubles in this order: a (AU), e, i, omega (argument of perihelion),
// Omega (longitude of the ascending node), M (mean anomaly); angles in radians. A state vector
// is a position (AU) and a velocity (AU per day), two arrays of three, in the frame to which
// i, omega and Omega refer.

/// Heliocentric position and velocity of a body on an elliptic orbit, its own mass neglected.
///
/// Given:
///   el     element set a, e, i, omega, Omega, M (AU, radians); M at the wanted instant
/// Returned:
///   r      position x, y, z (AU)
///   v      velocity (AU per day)
/// Notes:
///   1. sqrt(mu) = 0.017202098902128322, the square root of k^2 held in single precision
///      (slightly below the Gaussian constant), the value e1 uses for a massless body, so that
///      the two invert each other.
///   2. Kepler's equation is solved by ekepl1; M is not reduced, so M + 2 pi n gives the same
///      state to rounding.
///   3. Meant for a > 0 and 0 <= e < 1; e > 1 or a <= 0 give components that are not numbers.
///      e = 1 is no orbit: all six components are NaN, as the bulk conversions give for such
///      a row. Nothing else is checked.
CELKIT_EXTERN_C CELKIT_API void pv(const double* el, double* r, double* v);

/// Heliocentric position of a body on an elliptic orbit.
///
/// Given:
///   el     element set a, e, i, omega, Omega, M (AU, radians)
/// Returned:
///   r      position x, y, z (AU)
/// Notes:
///   1. Kepler's equation is solved by kepler (fixed point), the perifocal position is turned
///      by rotat3 through omega, rotat1 through i and rotat3 through Omega. The result agrees
///      with the position of pv to the accuracy of the two Kepler solvers, near e = 1 too,
///      where kepler finishes its solve by Newton's method (see kepler's notes).
///   2. No gravitational parameter enters. Meant for a > 0 and 0 <= e < 1; e = 1 is no
///      orbit and gives three NaN, as pv does.
CELKIT_EXTERN_C CELKIT_API void eph(const double* el, double* r);

/// Elliptic element set of a body from its heliocentric state vector and its own mass.
///
/// Given:
///   r      position x, y, z (AU)
///   v      velocity (AU per day)
///   m      the body's gravitational parameter (AU^3/day^2); mu = 0.000295912206638604 + m,
///          the sum rounded to single precision
/// Returned:
///   el     element set a, e, i, omega, Omega, M (AU, radians)
/// Notes:
///   1. Omega, omega and M are reduced by nula2pi into [0, 6.283185307): an angle that comes
///      out negative is lifted by 6.283185307, d = 1.8e-10 rad (1.03e-8 degrees) short of 2 pi.
///      Omega comes back d low when the node lies past pi. The true anomaly nu is reduced the
///      same way and is d low past aphelion; that shortfall reaches M through E, and M, then
///      negative too, is lifted itself: M comes back d (1 + dM/dnu) low, with dM/dnu =
///      (1 - e^2)^1.5 / (1 + e cos nu)^2, which grows to (1 + e)^1.5 / (1 - e)^0.5 at aphelion:
///      7.5 d for e = 0.85, 29 d for e = 0.99, 284 d (5.1e-8 rad) for e = 0.9999. omega = u - nu
///      (u the argument of latitude) gains d from a lifted nu and loses d for each lift of its
///      own (two when u - nu is below -6.283185307); a lifted Omega moves u, and so omega, by
///      d sin^2(u) cos(i).
///   2. i = atan2(sqrt(hx^2 + hy^2), hz) of the angular momentum h, in [0, pi]: a retrograde
///      state (hz < 0) gets i > pi/2 and comes back through pv like a prograde one.
///   3. A state in the reference plane (hx = hy = 0) gets Omega = 0, i = 0 or pi, and the
///      omega, counted from the x axis, for which pv returns the state.
///   4. e = sqrt(1 - p/a) (p the semi-latus rectum), except where 1 - p/a < 1e-6 (e below
///      about 1e-3): there 1 - p/a is mostly the rounding of p/a (for a circular state it
///      would give e of 1e-8 to 2.6e-8, or the root of a negative number), and e is formed as
///      hypot(p/r - 1, (r . v)/r sqrt(p/mu)), the length of (e cos nu, e sin nu), whose parts
///      keep their digits: a circular state gets e of the size of rounding (about 1e-16), a
///      small e comes back within about 1e-15, and pv returns the state up to the ten-digit
///      turn of note 1.
///   5. An unbound state (2/|r| <= v^2/mu) gives a < 0 (or infinite), e >= 1 and an M that is
///      not a number; the other elements are still stored.
CELKIT_EXTERN_C CELKIT_API void e1(const double* r, const double* v, double* el, const double CELKIT_REF m);

#ifdef __cplusplus
namespace celkit {

/// pv with a given square root of the gravitational parameter: the shared body of pv and of
/// the programs' variants that add the body's mass to the Sun's.
///
/// Given:
///   el       element set (AU, radians)
///   sqrt_mu  square root of the gravitational parameter (AU^1.5/day)
/// Returned:
///   r, v     position (AU) and velocity (AU per day)
/// Notes:
///   1. As pv: e = 1 gives six NaN.
CELKIT_API void state_from_elements(const double* el, double* r, double* v, double sqrt_mu);

/// e1 with a given gravitational parameter: the shared body of e1 and of the programs'
/// variants that form mu in double precision.
///
/// Given:
///   r, v     position (AU) and velocity (AU per day)
///   mu       gravitational parameter (AU^3/day^2)
/// Returned:
///   el       element set (AU, radians), with the notes of e1
CELKIT_API void elements_from_state(const double* r, const double* v, double* el, double mu);

}  // namespace celkit
#endif

#endif
