#ifndef CELKIT_KEPLER_H
#define CELKIT_KEPLER_H

#include "celkit/api.h"

// Solvers of Kepler's equation for elliptic motion, E - e sin E = M (E eccentric anomaly,
// M mean anomaly, e eccentricity, radians), and the Kepler function near e = 1.
//
// The three solvers take M first and e second, are meant for 0 <= e < 1, and return the E that
// belongs to the M given: M is not reduced to one revolution, so M = 10 gives E near 9.8. Each
// stops when two successive iterates differ by less than 1e-13 (a difference that is not a
// number also stops it) or after a bounded number of steps, and then returns its last iterate.
// The bounds were measured over e from 0 to 1 - 1e-16 and |M| up to 500 radians.

/// Eccentric anomaly by fixed-point iteration E = M + e sin E.
///
/// Given:
///   m    mean anomaly, radians (not reduced)
///   e    eccentricity, 0 <= e < 1
/// Returns:
///   E, radians.
/// Notes:
///   1. Convergence is linear with ratio e |cos E|, about 30/(1 - e) steps near e = 1: M = 3,
///      e = 0.9 takes about 260, the worst case for e <= 0.999 and |M| <= 500 about 24200.
///   2. At most 50000 steps. Closer to e = 1 the iteration is cut there; and beyond some |M|
///      (about 260 radians at e = 0.7, 66 at e = 0.9, 9 at e = 0.99, 3 at e = 0.999) rounding
///      keeps two successive iterates more than 1e-13 apart for ever, so the bound ends the
///      loop. The last iterate then satisfies the equation to within about 6e-11 for e <= 0.999.
extern "C" CELKIT_API double kepler(const double& m, const double& e);

/// Eccentric anomaly by secant iteration on E - M - e sin E, written in Wegstein's form.
///
/// Given:
///   m    mean anomaly, radians (not reduced)
///   e    eccentricity, 0 <= e < 1
/// Returns:
///   E, radians.
/// Notes:
///   1. Starts from M + e and its image M + e sin(M + e); typically four to seven steps, at most
///      70 measured (e = 1 - 1e-16, tiny M); cut after 100 steps.
///   2. When the last two points have equal residuals the secant has no slope and its step is
///      not a finite number; the last iterate, as exact as rounding allows, is returned. This
///      covers e = 0 (returns M), a start point that already solves the equation (M + e rounding
///      to pi/2), and the rounding noise of |M| of some tens of radians and more for e >= 0.7.
extern "C" CELKIT_API double wegstein(const double& m, const double& e);

/// Eccentric anomaly by Halley iteration on u = E - M.
///
/// Given:
///   m    mean anomaly, radians (not reduced)
///   e    eccentricity, 0 <= e < 1
/// Returns:
///   E, radians, with E - M of the sign of sin M.
/// Notes:
///   1. Typically two to four steps, six for e = 0.999, at most 13 measured up to e = 1 - 1e-16;
///      cut after 50 steps, which ends the rounding cycles of e >= 0.999999 with |M| of 1e-9 to
///      1e-7, where the last iterate still satisfies the equation to about 1e-18.
///   2. The start value is e sin M / sqrt(1 - 2 e cos M + e^2). For e within about 1e-8 of 1 and
///      M as small, the root's argument rounds to zero or below; it is then formed as
///      (1 - e)^2 + 4 e sin^2(M/2), its exact equal, so that the start is finite.
///   3. e = 1 and M = 0 give a result that is not a number (0/0 start value).
extern "C" CELKIT_API double ekepl1(const double& m, const double& e);

/// The Kepler function x - e sin x, formed for accuracy near e = 1 and small x.
///
/// Given:
///   x    eccentric anomaly, radians (meant to be small)
///   e    eccentricity
/// Returns:
///   (1 - e) sin x + (x - sin x), the second term by its power series x^3/3! - x^5/5! + ...
/// Notes:
///   1. At least one series term is taken; the series stops when a term is below 1e-13. Its
///      terms shrink factorially, so it ends for every x; for |x| near 20 they first grow to
///      about 4e7 and the result loses about 1e-8.
///   2. emkepl(0, e) = 0.
extern "C" CELKIT_API double emkepl(const double& x, const double& e);

#endif
