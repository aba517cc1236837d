// Kepler's equation for the bulk conversions, and solve_kepler over arrays.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "bulk_internal.h"
#include "orbit/kepler_finish.h"
#include "orbit/kepler_halley.h"
#include "celkit/bulk_conversions.h"

namespace celkit::bulk_detail {

namespace {

// Bound of the hyperbolic solver's bracketed Newton iteration: each step that leaves the bracket
// halves it, so any bracket reaches the spacing of doubles well within this.
constexpr int kBracketedSteps = 400;

// x^3/3! + x^5/5! + x^7/7! + ... for |x| < 1: sinh x - x without the cancellation of the
// difference (the terms fall at least twentyfold each).
double cubic_series(double x) {
  double term = x * x * x / 6.0;
  double sum = term;
  for (double k = 4.0; std::fabs(term) > 1e-17 * std::fabs(sum); k += 2.0) {
    term = term * x * x / (k * (k + 1.0));
    sum += term;
  }
  return sum;
}

}  // namespace

double sinh_less_argument(double x) { return std::fabs(x) < 1.0 ? cubic_series(x) : std::sinh(x) - x; }

void eccentric_anomalies(const double* m, const double* e, double* ea, std::size_t n) {
  using namespace detail;
  std::array<double, kBlock> sm, cm, ec, es, spread, u, u_new, su, cu, half_arg, half;
  std::array<std::size_t, kBlock> lane;
  sin_cos(m, sm.data(), cm.data(), n);
  // The start value of ekepl1, with its second form of 1 - 2 e cos M + e^2 where the first
  // rounds to zero or below (e within about 1e-8 of 1, M as small).
  std::size_t low = 0;
  for (std::size_t k = 0; k < n; ++k) {
    ec[k] = e[k] * cm[k];
    es[k] = e[k] * sm[k];
    spread[k] = start_spread(ec[k], e[k]);
    if (spread_lost(spread[k], e[k])) {
      lane[low] = k;
      half_arg[low++] = 0.5 * m[k];
    }
  }
  sine(half_arg.data(), half.data(), low);
  for (std::size_t j = 0; j < low; ++j) {
    const std::size_t k = lane[j];
    spread[k] = start_spread_exactly(e[k], half[j]);
  }
  // Halley steps on every lane still moving; a lane that meets the tolerance keeps its iterate.
  std::size_t moving = n;
  for (std::size_t k = 0; k < n; ++k) {
    u[k] = halley_start(es[k], spread[k]);
    u_new[k] = u[k];
    lane[k] = k;
  }
  for (int step = 0; step < kHalleySteps && moving > 0; ++step) {
    std::array<double, kBlock> at;
    for (std::size_t j = 0; j < moving; ++j) at[j] = u[lane[j]];
    sin_cos(at.data(), su.data(), cu.data(), moving);
    std::size_t kept = 0;
    for (std::size_t j = 0; j < moving; ++j) {
      const std::size_t k = lane[j];
      u_new[k] = halley_step(u[k], ec[k], es[k], su[j], cu[j]);
      if (halley_moving(u_new[k], u[k])) {
        u[k] = u_new[k];
        lane[kept++] = k;
      }
    }
    moving = kept;
  }
  std::array<bool, kBlock> cut{};
  for (std::size_t j = 0; j < moving; ++j) cut[lane[j]] = true;
  for (std::size_t k = 0; k < n; ++k) {
    ea[k] = m[k] + u_new[k];
    // Lanes cut by the step bound (rounding cycles near e = 1), or whose step was not a number
    // (which ends ekepl1 with that number), are finished inside a bracket.
    if (cut[k] || !std::isfinite(ea[k])) ea[k] = detail::finish_in_bracket(m[k], e[k], ea[k]);
  }
}

double hyperbolic_anomaly(double m, double e) {
  if (m == 0.0) return m;
  const double target = std::fabs(m);
  // e sinh H - H lies between (e - 1) sinh H and e sinh H: H lies between their inverses.
  double lo = std::asinh(target / e);
  double hi = std::asinh(target / (e - 1.0));
  if (!std::isfinite(hi)) hi = std::log(2.0) + std::log(target) - std::log(e - 1.0);
  // From the upper end Newton descends on the convex function without overshooting.
  double h = hi;
  for (int step = 0; step < kBracketedSteps; ++step) {
    const double f = (e - 1.0) * std::sinh(h) + sinh_less_argument(h) - target;
    if (f == 0.0) break;
    (f < 0.0 ? lo : hi) = h;
    const double half = std::sinh(0.5 * h);
    double next = h - f / ((e - 1.0) * std::cosh(h) + 2.0 * half * half);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    const bool done = std::fabs(next - h) <= 4.0 * std::numeric_limits<double>::epsilon() * next;
    h = next;
    if (done) break;
  }
  return std::copysign(h, m);
}

}  // namespace celkit::bulk_detail

namespace celkit {

void solve_kepler(std::span<const double> mean_anomaly, std::span<const double> e, std::span<double> eccentric_anomaly,
                  unsigned threads) {
  using namespace bulk_detail;
  const std::size_t n = mean_anomaly.size();
  if (e.size() != n || eccentric_anomaly.size() != n)
    throw std::invalid_argument("celkit: mean anomalies, eccentricities and results differ in number");
  check_aliasing(mean_anomaly, eccentric_anomaly);
  check_aliasing(e, eccentric_anomaly);
  for_chunks(n, threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t first = begin; first < end; first += kBlock) {
      const std::size_t count = std::min(kBlock, end - first);
      std::array<double, kBlock> m, ecc, ea;
      std::array<std::size_t, kBlock> row;
      std::size_t elliptic = 0;
      for (std::size_t r = first; r < first + count; ++r) {
        const double mr = mean_anomaly[r], er = e[r];
        if (std::isfinite(mr) && er >= 0.0 && er < 1.0) {
          row[elliptic] = r;
          m[elliptic] = mr;
          ecc[elliptic++] = er;
        } else if (std::isfinite(mr) && er > 1.0 && std::isfinite(er)) {
          eccentric_anomaly[r] = hyperbolic_anomaly(mr, er);
        } else {
          eccentric_anomaly[r] = std::numeric_limits<double>::quiet_NaN();
        }
      }
      eccentric_anomalies(m.data(), ecc.data(), ea.data(), elliptic);
      for (std::size_t j = 0; j < elliptic; ++j) eccentric_anomaly[row[j]] = ea[j];
    }
  });
}

}  // namespace celkit
