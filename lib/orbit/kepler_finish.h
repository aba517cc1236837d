#ifndef CELKIT_LIB_KEPLER_FINISH_H
#define CELKIT_LIB_KEPLER_FINISH_H

// The finish shared by the iterative Kepler solvers, row by row and over arrays. Not installed.

namespace celkit::detail {

// E with E - e sin E = m (0 <= e <= 1) by Newton's method from `start`, kept inside the bracket
// [m - e, m + e] and falling back on bisection; stops at a step below 1e-13, the iterations' own
// rule, or when no double is left inside the bracket. For a solve that an iteration left at its
// step bound (rounding cycles or slow contraction near e = 1).
double finish_in_bracket(double m, double e, double start);

}  // namespace celkit::detail

#endif
