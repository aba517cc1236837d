// states_from_elements over arrays: the arithmetic of state_from_elements row by row, its
// trigonometry and Kepler solves a block of rows at a time.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bulk_internal.h"
#include "celkit/bulk_conversions.h"
#include "orbit/orbit_axes.h"

namespace celkit {

namespace {

using namespace bulk_detail;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Orbit { elliptic, hyperbolic, none };

Orbit orbit_of(const double* el, double gm) {
  if (!std::all_of(el, el + 6, [](double x) { return std::isfinite(x); })) return Orbit::none;
  if (!(gm > 0.0 && std::isfinite(gm))) return Orbit::none;
  const double a = el[0], e = el[1];
  if (a > 0.0 && e >= 0.0 && e < 1.0) return Orbit::elliptic;
  if (a < 0.0 && e > 1.0) return Orbit::hyperbolic;
  return Orbit::none;
}

// The state on a hyperbola (a < 0, e > 1): the position a (cosh H - e) along the perihelion
// direction and b sinh H ahead, b = -a sqrt(e^2 - 1), moving with dH/dt = sqrt(gm / -a) / r.
void hyperbolic_state(const double* el, double gm, double* out) {
  const double a = el[0], e = el[1];
  const double b = -a * std::sqrt((e - 1.0) * (e + 1.0));
  const detail::OrbitAxes axes = detail::orbit_axes(a, b, std::cos(el[2]), std::sin(el[2]), std::cos(el[3]),
                                                    std::sin(el[3]), std::cos(el[4]), std::sin(el[4]));
  const double h = hyperbolic_anomaly(el[5], e);
  const double ch = std::cosh(h), sh = std::sinh(h);
  double* r = out;
  double* v = out + 3;
  for (int k = 0; k < 3; ++k) r[k] = axes.p[k] * (ch - e) + axes.q[k] * sh;
  const double dist = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const double f = std::sqrt(gm) / (dist * std::sqrt(-a));
  for (int k = 0; k < 3; ++k) v[k] = f * (axes.p[k] * sh + axes.q[k] * ch);
}

// Rows [0, n) of a block, n <= kBlock; gm of row r at gm[r * gm_stride]. The inputs are read
// before anything is written, so `in` and `out` may be the same array.
void convert_block(const double* in, double* out, const double* gm, std::size_t gm_stride, std::size_t n) {
  std::array<double, 6 * kBlock> el;
  std::copy(in, in + 6 * n, el.begin());
  std::array<std::size_t, kBlock> row;
  std::array<double, kBlock> sqrt_mu, m, e, ea, se, ce;
  std::array<double, 3 * kBlock> angle{}, s, c;
  std::size_t lanes = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const double* row_el = &el[6 * r];
    const double g = gm[r * gm_stride];
    switch (orbit_of(row_el, g)) {
      case Orbit::elliptic:
        row[lanes] = r;
        sqrt_mu[lanes] = std::sqrt(g);
        e[lanes] = row_el[1];
        m[lanes] = row_el[5];
        std::copy(row_el + 2, row_el + 5, &angle[3 * lanes]);
        ++lanes;
        break;
      case Orbit::hyperbolic: hyperbolic_state(row_el, g, out + 6 * r); break;
      case Orbit::none: std::fill(out + 6 * r, out + 6 * r + 6, kNaN); break;
    }
  }
  sin_cos(angle.data(), s.data(), c.data(), 3 * lanes);
  eccentric_anomalies(m.data(), e.data(), ea.data(), lanes);
  sin_cos(ea.data(), se.data(), ce.data(), lanes);
  for (std::size_t j = 0; j < lanes; ++j) {
    const double a = el[6 * row[j]];
    const double b = a * std::sqrt(1.0 - e[j] * e[j]);
    const detail::OrbitAxes axes =
        detail::orbit_axes(a, b, c[3 * j], s[3 * j], c[3 * j + 1], s[3 * j + 1], c[3 * j + 2], s[3 * j + 2]);
    double* r = out + 6 * row[j];
    detail::elliptic_state(axes, a, e[j], ce[j], se[j], sqrt_mu[j], r, r + 3);
  }
}

}  // namespace

void states_from_elements(std::span<const double> elements, std::span<double> states, double gm, unsigned threads) {
  check_rows(elements, states);
  convert_rows(convert_block, elements, states, &gm, 0, threads);
}

void states_from_elements(std::span<const double> elements, std::span<double> states, std::span<const double> gm,
                          unsigned threads) {
  check_rows(elements, states, gm);
  convert_rows(convert_block, elements, states, gm.data(), 1, threads);
}

}  // namespace celkit
