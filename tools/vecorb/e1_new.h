#ifndef CELKIT_TOOLS_E1_NEW_H
#define CELKIT_TOOLS_E1_NEW_H

/// Elliptic element set of a body from its heliocentric state vector and its own mass.
///
/// Given:
///   r      position x, y, z (AU)
///   v      velocity (AU per day)
///   m      the body's gravitational parameter (AU^3/day^2)
/// Returned:
///   el     element set a, e, i, omega, Omega, M (AU, radians)
/// Notes:
///   1. e1 with mu = m + 0.0002959122082855911 formed and kept in double precision (e1 rounds
///      its mu to single precision); elemvec's pv1 uses the same mu, so the two invert each
///      other. The notes of e1 apply: i in [0, pi], Omega = 0 in the reference plane, e of a
///      circular or nearly circular state (1 - p/a < 1e-6) formed from the parts that keep
///      their digits, M not a number when unbound.
extern "C" void e1_new(const double* r, const double* v, double* el, const double& m);

#endif
