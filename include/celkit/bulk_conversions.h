#ifndef CELKIT_BULK_CONVERSIONS_H
#define CELKIT_BULK_CONVERSIONS_H

#include <span>

#include "celkit/api.h"
#include "celkit/constants.h"

// Conversions over whole arrays of bodies, for programs that hold many orbits at once (an
// asteroid catalogue, a numpy array). An array of element sets or state vectors is laid out as
// rows of six doubles, row-major (n x 6, as numpy holds an (n, 6) array):
//   element set   a (AU), e, i, omega, Omega, M    (angles in radians)
//   state vector  x, y, z (AU), vx, vy, vz (AU per day)
// An elliptic row gives what celkit::state_from_elements / celkit::elements_from_state give for
// the same gravitational parameter, with the same operations. Their sines, cosines and arc
// tangents are taken a block of rows at a time with SLEEF's vector functions (at most 1 ulp
// from the exact value) where the library was built with SLEEF and finds it at run time, so the
// results differ from the per-row routines' by a few units in the last place of the vector's
// length (1.4e-15 measured for e < 0.5), more near e = 1, where Kepler's equation magnifies
// any rounding by 1/(1 - e cos E) in both; without SLEEF they agree bit for bit. Beyond the per-row
// routines, hyperbolic orbits convert both ways, and a row that describes no orbit becomes a
// row of NaN instead of stopping the array.
//
// None of these functions throws anything but std::invalid_argument for mismatched sizes or
// overlapping arrays (raised before anything is written); none writes to the terminal.
//
// Overlap. The output may be the input itself (the same start and size: a conversion in place,
// as for x = f(x)); each row is read whole before its result is written. An output that shares
// only some of its values with an input (one row after it, say), or any value with gm, throws
// std::invalid_argument, since rows would be read after another row's result had overwritten
// them. They are safe to call from
// any number of threads on separate output arrays. An array is split into contiguous chunks of
// at least 1024 rows, one per thread, so a small array may use fewer threads than asked; the
// results do not depend on the number of threads.

namespace celkit {

/// Heliocentric state vectors from element sets, row by row.
///
/// Given:
///   elements  n x 6 element sets a, e, i, omega, Omega, M (AU, radians); M at the wanted instant
///   gm        gravitational parameter (AU^3/day^2), the same for every row
///   threads   worker threads; 0 means one per hardware thread
/// Returned:
///   states    n x 6 state vectors x, y, z, vx, vy, vz (AU, AU per day)
/// Notes:
///   1. A row with a > 0 and 0 <= e < 1 is the elliptic state that state_from_elements gives
///      with sqrt_mu = sqrt(gm); Kepler's equation is solved as ekepl1 solves it (M not reduced),
///      finished by a safeguarded Newton step where that iteration stops short of its tolerance.
///   2. A row with a < 0 and e > 1 is a hyperbolic orbit: M = e sinh H - H, the position is
///      a (cosh H - e) along the perihelion direction and -a sqrt(e^2 - 1) sinh H ninety degrees
///      ahead, the velocity follows from dH/dt = sqrt(gm / -a^3) / (e cosh H - 1).
///   3. Every other row (e = 1, e < 0, a = 0, a and e of different kinds, a value that is
///      not finite, gm not positive) gives a row of NaN.
///   4. Throws std::invalid_argument, before writing anything, when the size of `elements` is
///      not a multiple of 6 or differs from that of `states`, or when `states` overlaps
///      `elements` without being the same array (see Overlap above).
CELKIT_API void states_from_elements(std::span<const double> elements, std::span<double> states, double gm = k2,
                                     unsigned threads = 1);

/// states_from_elements with a gravitational parameter per row.
///
/// Given:
///   elements  n x 6 element sets (AU, radians)
///   gm        n gravitational parameters (AU^3/day^2), one per row
///   threads   worker threads; 0 means one per hardware thread
/// Returned:
///   states    n x 6 state vectors (AU, AU per day)
/// Notes:
///   1. Row k is what the single-gm form gives for that row with gm[k].
///   2. Throws std::invalid_argument, before writing anything, when the sizes do not fit
///      (elements and states of 6 n doubles, gm of n), or the arrays overlap as Overlap above
///      forbids.
CELKIT_API void states_from_elements(std::span<const double> elements, std::span<double> states,
                                     std::span<const double> gm, unsigned threads = 1);

/// Element sets from heliocentric state vectors, row by row.
///
/// Given:
///   states    n x 6 state vectors x, y, z, vx, vy, vz (AU, AU per day)
///   gm        gravitational parameter (AU^3/day^2), the same for every row
///   threads   worker threads; 0 means one per hardware thread
/// Returned:
///   elements  n x 6 element sets a, e, i, omega, Omega, M (AU, radians)
/// Notes:
///   1. A bound state (2/|r| > v^2/gm) gives the elements elements_from_state gives with
///      mu = gm, with its notes: i in [0, pi], Omega, omega and M reduced by nula2pi, Omega = 0
///      in the reference plane, e formed from p/r - 1 and the radial velocity where 1 - p/a is
///      below 1e-6.
///   2. An unbound state (2/|r| < v^2/gm) gives a < 0, e > 1, i, omega, Omega as for a bound
///      one, and M = e sinh H - H (not reduced; negative before perihelion) with
///      sinh H = sqrt(e^2 - 1) sin nu / (1 + e cos nu), nu the true anomaly.
///   3. A row that describes no orbit gives a row of NaN: a parabolic or rectilinear state
///      (e = 1, which includes a zero velocity), a zero position, a value that is not finite,
///      gm not positive.
///   4. Throws std::invalid_argument, before writing anything, when the size of `states` is not
///      a multiple of 6 or differs from that of `elements`, or when `elements` overlaps `states`
///      without being the same array (see Overlap above).
CELKIT_API void elements_from_states(std::span<const double> states, std::span<double> elements, double gm = k2,
                                     unsigned threads = 1);

/// elements_from_states with a gravitational parameter per row.
///
/// Given:
///   states    n x 6 state vectors (AU, AU per day)
///   gm        n gravitational parameters (AU^3/day^2), one per row
///   threads   worker threads; 0 means one per hardware thread
/// Returned:
///   elements  n x 6 element sets (AU, radians)
/// Notes:
///   1. Row k is what the single-gm form gives for that row with gm[k].
///   2. Throws std::invalid_argument, before writing anything, when the sizes do not fit, or
///      the arrays overlap as Overlap above forbids.
CELKIT_API void elements_from_states(std::span<const double> states, std::span<double> elements,
                                     std::span<const double> gm, unsigned threads = 1);

/// Kepler's equation for many (M, e) pairs: the eccentric anomaly E with E - e sin E = M, or
/// for e > 1 the hyperbolic anomaly H with e sinh H - H = M.
///
/// Given:
///   mean_anomaly       n mean anomalies M, radians (not reduced)
///   e                  n eccentricities
///   threads            worker threads; 0 means one per hardware thread
/// Returned:
///   eccentric_anomaly  n anomalies E (or H), radians
/// Notes:
///   1. For 0 <= e < 1 the iteration of ekepl1 (Halley on E - M), finished by a Newton
///      iteration kept inside a bracket of the root where that one stops short of its
///      tolerance, so every such pair converges: E belongs to the M given.
///   2. For e > 1, a Newton iteration on e sinh H - H - M kept inside a bracket of the root.
///   3. e = 1, e < 0 and values that are not finite give NaN.
///   4. Throws std::invalid_argument, before writing anything, when the three sizes differ, or
///      when `eccentric_anomaly` overlaps `mean_anomaly` or `e` without being that same array.
CELKIT_API void solve_kepler(std::span<const double> mean_anomaly, std::span<const double> e,
                             std::span<double> eccentric_anomaly, unsigned threads = 1);

}  // namespace celkit

#endif
