#include "celkit/kepler.h"

#include "kepler_finish.h"
#include "kepler_halley.h"

#include <cmath>

namespace {

constexpr double kTolerance = 1e-13;
// Step bounds, measured over 0 <= e < 1 and |M| <= 500 (see the header's notes).
constexpr int kFixedPointSteps = 50000;
constexpr int kSecantSteps = 100;
// Halving 2e down to 1e-13 takes about 45 bisections; the Newton steps in between are fewer.
constexpr int kBracketSteps = 200;

// The loops continue while the difference is at least the tolerance, so a difference that is
// not a number ends them.
inline bool still_moving(double now, double before) { return std::fabs(now - before) >= kTolerance; }

}  // namespace

namespace celkit::detail {

// Finishes a solve that an iteration left at its step bound: Newton's method on
// f(E) = E - e sin E - M from `start`, kept inside a bracket that holds a root. f(M - |e|) <= 0
// <= f(M + |e|), and every evaluation narrows the bracket by the sign of f. A Newton step that
// would leave the bracket, or that fails to halve the step before it (Newton wandering in
// rounding noise where f' is tiny), is replaced by bisection. Ends when a Newton step falls
// below the tolerance, the iterations' own rule, or when no double is left between the ends.
double finish_in_bracket(double m, double e, double start) {
  double lo = m - std::fabs(e), hi = m + std::fabs(e);
  double x = std::fmin(std::fmax(start, lo), hi);
  double last_move = hi - lo;
  for (int step = 0; step < kBracketSteps; ++step) {
    const double f = x - e * std::sin(x) - m;
    if (f == 0.0) return x;
    (f < 0.0 ? lo : hi) = x;
    double next = x - f / (1.0 - e * std::cos(x));
    if (!(next > lo && next < hi) || std::fabs(next - x) > 0.5 * last_move) {
      next = lo + 0.5 * (hi - lo);
      if (next <= lo || next >= hi) return x;
    } else if (!still_moving(next, x)) {
      return next;
    }
    last_move = std::fabs(next - x);
    x = next;
  }
  return x;
}

}  // namespace celkit::detail

using celkit::detail::finish_in_bracket;

double kepler(const double& m, const double& e) {
  double ea = m + e * std::sin(m);
  for (int step = 1; step < kFixedPointSteps; ++step) {
    const double old = ea;
    ea = m + e * std::sin(old);
    if (!still_moving(ea, old)) return ea;
  }
  // Near e = 1 the contraction e |cos E| is so close to 1 that the bound comes first, with the
  // iterate still far from the root (where rounding keeps the iterates apart instead, it is
  // already at the root to rounding).
  return finish_in_bracket(m, e, ea);
}

double wegstein(const double& m, const double& e) {
  // a, b the last two iterates, c, d their images g(x) = M + e sin x.
  double a = m + e;
  double c = m + e * std::sin(a);
  double b = c;
  double d = m + e * std::sin(b);
  for (int step = 0; step < kSecantSteps; ++step) {
    const double q = (a - c) / (b - d);
    const double move = (b - a) / (q - 1.0);
    // Equal residuals at a and b: no secant step exists, b is as exact as rounding allows.
    if (!std::isfinite(move)) return b;
    const double x = b + move;
    const double gx = m + e * std::sin(x);
    const bool done = !still_moving(x, b);
    a = b;
    c = d;
    b = x;
    d = gx;
    if (done) break;
  }
  return b;
}

double ekepl1(const double& m, const double& e) {
  using namespace celkit::detail;
  const double ec = e * std::cos(m);
  const double es = e * std::sin(m);
  double spread = start_spread(ec, e);
  if (spread_lost(spread, e)) spread = start_spread_exactly(e, std::sin(0.5 * m));
  double u = halley_start(es, spread);
  for (int step = 0; step < kHalleySteps; ++step) {
    const double u_new = halley_step(u, ec, es, std::sin(u), std::cos(u));
    if (!halley_moving(u_new, u)) return m + u_new;
    u = u_new;
  }
  // Halley cycling in rounding noise where f' is tiny (e near 1, E near a multiple of 2 pi).
  return finish_in_bracket(m, e, m + u);
}

double emkepl(const double& x, const double& e) {
  double s = (1.0 - e) * std::sin(x);
  double t = x;
  double k = 0.0;
  // The terms shrink factorially once k exceeds |x| (or overflow to a value that is not a
  // number), so the series always ends.
  for (;;) {
    k = k + 2.0;
    t = -x * x * t / (k * (k + 1.0));
    const double s_new = s - t;
    if (!still_moving(s_new, s)) return s_new;
    s = s_new;
  }
}
