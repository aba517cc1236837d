#ifndef CELKIT_TOOLS_PV1_H
#define CELKIT_TOOLS_PV1_H

/// Heliocentric position and velocity of a body on an elliptic orbit, its own mass added to
/// the Sun's.
///
/// Given:
///   el     element set a, e, i, omega, Omega, M (AU, radians)
///   m      the body's gravitational parameter (AU^3/day^2)
/// Returned:
///   r      position x, y, z (AU)
///   v      velocity (AU per day)
/// Notes:
///   1. pv with sqrt(mu) = sqrt(m + 0.0002959122082855911), formed in double precision: with
///      m = 0 that is the Gaussian constant 0.01720209895, so the velocity differs from pv's by
///      about 3 parts in 1e9 even for a massless body; positions are identical.
///   2. vecorb's e1_new uses the same mu, so the two invert each other.
extern "C" void pv1(const double* el, double* r, double* v, const double& m);

#endif
