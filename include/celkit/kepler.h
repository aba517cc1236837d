#ifndef CELKIT_KEPLER_H
#define CELKIT_KEPLER_H

#include "celkit/api.h"

// Solvers of Kepler's equation for elliptic motion, E - e sin E = M (E eccentric anomaly,
// M mean anomaly, e eccentricity, radians), and the Kepler function near e = 1.
//
// The three solvers take M first and e second, are meant for 0 <= e < 1, and return the E that
// belongs to the M given: M is not reduced to one revolution, so M = 10 gives E near 9.8. Each
// stops when two successive iterates differ by less than 1e-13 (a difference that is not a
// number also stops it) or after a bounded number of steps. The bounds were measured over e from
// 0 to 1 - 1e-16 and |M| up to 500 radians.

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
///   2. Where two iterates come closer than 1e-13 within 50000 steps, the last one is returned:
///      it satisfies the equation to within 1e-13, but with the ratio near 1 it may lie up to
///      1e-13 / (1 - e cos E) from the root (1e-10 at e = 0.999, M = 1e-6; for M below about
///      1e-13 the very first steps are that small and E stays near M).
///   3. Where the 50000th step comes first (e near 1 with small M, e.g. e = 0.9998 and M = 1e-6,
///      where the iterate is then still 1.3e-7 short of the root; or |M| beyond about 260
///      radians at e = 0.7, 66 at e = 0.9, 9 at e = 0.99, 3 at e = 0.999, where rounding keeps
///      two iterates more than 1e-13 apart for ever), the solve is finished by Newton's method
///      on E - e sin E - M from the last iterate, kept inside the bracket [M - e, M + e] by
///      bisection: it ends when a Newton step falls below 1e-13 or no double is left inside the
///      bracket, so the result is the root to rounding.
CELKIT_EXTERN_C CELKIT_API double kepler(const double CELKIT_REF m, const double CELKIT_REF e);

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
CELKIT_EXTERN_C CELKIT_API double wegstein(const double CELKIT_REF m, const double CELKIT_REF e);

/// Eccentric anomaly by Halley iteration on u = E - M.
///
/// Given:
///   m    mean anomaly, radians (not reduced)
///   e    eccentricity, 0 <= e < 1
/// Returns:
///   E, radians, with E - M of the sign of sin M.
/// Notes:
///   1. Typically two to four steps, six for e = 0.999, at most 13 measured up to e = 1 - 1e-16
///      where the steps meet the rule. Where f' = 1 - e cos E is so small that Halley's steps
///      cycle in rounding noise (e >= 0.999999 with E near a multiple of 2 pi), the solve is
///      finished after 50 steps as kepler's is (note 3 there): Newton's method within the
///      bracket [M - e, M + e], ending at a step below 1e-13 or a bracket with no double inside.
///      The result is then the root to within 1e-13 plus 2^-52 (|M| + |E|) / f', what the
///      rounding of the equation allows.
///   2. The start value is e sin M / sqrt(1 - 2 e cos M + e^2). For e below 1 but within about
///      1e-8 of it and M as small, the root's argument rounds to zero or below; it is then
///      formed as (1 - e)^2 + 4 e sin^2(M/2), its exact equal, so that the start is finite.
///   3. e = 1 with M within about 1e-8 of a multiple of 2 pi (where cos M rounds to 1): the
///      start value is 0/0 (or x/0) and the result is not a number.
CELKIT_EXTERN_C CELKIT_API double ekepl1(const double CELKIT_REF m, const double CELKIT_REF e);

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
CELKIT_EXTERN_C CELKIT_API double emkepl(const double CELKIT_REF x, const double CELKIT_REF e);

#endif
