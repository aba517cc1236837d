#include "celkit/kepler.h"

#include <cmath>

namespace {

constexpr double kTolerance = 1e-13;
// Step bounds, measured over 0 <= e < 1 and |M| <= 500 (see the header's notes).
constexpr int kFixedPointSteps = 50000;
constexpr int kSecantSteps = 100;
constexpr int kHalleySteps = 50;

// The loops continue while the difference is at least the tolerance, so a difference that is
// not a number ends them.
inline bool still_moving(double now, double before) { return std::fabs(now - before) >= kTolerance; }

}  // namespace

double kepler(const double& m, const double& e) {
  double ea = m + e * std::sin(m);
  for (int step = 1; step < kFixedPointSteps; ++step) {
    const double old = ea;
    ea = m + e * std::sin(old);
    if (!still_moving(ea, old)) break;
  }
  return ea;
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
  const double ec = e * std::cos(m);
  const double es = e * std::sin(m);
  // 1 - 2 ec + e^2 = (1 - e)^2 + 4 e sin^2(M/2); near e = 1 and M = 0 the left form rounds to
  // zero or below, and the start value would be infinite or not a number.
  double spread = 1.0 - 2.0 * ec + e * e;
  if (!(spread > 0.0)) {
    const double half = std::sin(0.5 * m);
    spread = (1.0 - e) * (1.0 - e) + 4.0 * e * half * half;
  }
  double u = es / std::sqrt(spread);
  double u_new = u;
  for (int step = 0; step < kHalleySteps; ++step) {
    const double d1 = 1.0 - ec * std::cos(u) + es * std::sin(u);
    const double d2 = ec * std::sin(u) + es * std::cos(u);
    const double f = u - d2;  // u - e sin(M + u)
    u_new = u - f * d1 / (d1 * d1 - 0.5 * f * d2);
    if (!still_moving(u_new, u)) break;
    u = u_new;
  }
  return m + u_new;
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
