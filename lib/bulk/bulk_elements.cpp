// elements_from_states over arrays: the arithmetic of elements_from_state row by row, its
// trigonometry a block of rows at a time.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bulk_internal.h"
#include "celkit/bulk_conversions.h"
#include "orbit/orbit_shape.h"
#include "utilities/turn.h"

namespace celkit {

namespace {

using namespace bulk_detail;
using detail::OrbitShape;
using detail::reduced_to_turn;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Orbit { elliptic, hyperbolic, none };

Orbit orbit_of(const double* s, double mu, const OrbitShape& sh) {
  if (!std::all_of(s, s + 6, [](double x) { return std::isfinite(x); })) return Orbit::none;
  if (!(mu > 0.0 && std::isfinite(mu)) || !std::isfinite(sh.a)) return Orbit::none;
  if (sh.a > 0.0 && sh.e < 1.0) return Orbit::elliptic;
  if (sh.a < 0.0 && sh.e > 1.0) return Orbit::hyperbolic;
  return Orbit::none;
}

// The elements of an unbound state: a < 0, e > 1, M = e sinh H - H with
// sinh H = sqrt(e^2 - 1) sin nu / (1 + e cos nu).
void hyperbolic_elements(const double* s, const OrbitShape& sh, double* el) {
  const detail::PlaneAngles plane = detail::plane_angles(s, sh);
  // H from the true anomaly as atan2 gives it: lifting it by the ten-digit turn first would
  // move M by about 1.8e-10 (dM/dnu) instead of leaving it to rounding.
  const double nu_raw = std::atan2(sh.radial, sh.e_cos_nu);
  const double nu = reduced_to_turn(nu_raw);
  const double e = sh.e;
  const double h = std::asinh(std::sqrt((e - 1.0) * (e + 1.0)) * std::sin(nu_raw) / (1.0 + e * std::cos(nu_raw)));
  el[0] = sh.a;
  el[1] = e;
  el[2] = plane.incl;
  el[3] = reduced_to_turn(plane.u - nu);
  el[4] = plane.node;
  el[5] = (e - 1.0) * std::sinh(h) + sinh_less_argument(h);
}

// Rows [0, n) of a block, n <= kBlock; gm of row r at gm[r * gm_stride]. The inputs are read
// before anything is written, so `in` and `out` may be the same array.
void convert_block(const double* in, double* out, const double* gm, std::size_t gm_stride, std::size_t n) {
  std::array<double, 6 * kBlock> st;
  std::copy(in, in + 6 * n, st.begin());
  std::array<OrbitShape, kBlock> shape;
  std::array<std::size_t, kBlock> row;
  std::size_t lanes = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const double* s = &st[6 * r];
    const double mu = gm[r * gm_stride];
    const OrbitShape sh = detail::orbit_shape(s, s + 3, mu);
    switch (orbit_of(s, mu, sh)) {
      case Orbit::elliptic:
        row[lanes] = r;
        shape[lanes++] = sh;
        break;
      case Orbit::hyperbolic: hyperbolic_elements(s, sh, out + 6 * r); break;
      case Orbit::none: std::fill(out + 6 * r, out + 6 * r + 6, kNaN); break;
    }
  }
  // Inclination, node and true anomaly: three arc tangents per row.
  std::array<double, 3 * kBlock> num{}, den{}, angle;
  for (std::size_t j = 0; j < lanes; ++j) {
    const OrbitShape& sh = shape[j];
    num[3 * j] = detail::inclination_sine(sh);
    den[3 * j] = sh.hz;
    num[3 * j + 1] = sh.hx;
    den[3 * j + 1] = sh.t;
    num[3 * j + 2] = sh.radial;
    den[3 * j + 2] = sh.e_cos_nu;
  }
  arc_tangent2(num.data(), den.data(), angle.data(), 3 * lanes);
  std::array<double, kBlock> incl, node, nu, half_nu, tan_half, ea_tan, ea, sin_ea, along, across, u;
  std::array<double, 2 * kBlock> turn, s, c;
  for (std::size_t j = 0; j < lanes; ++j) {
    incl[j] = angle[3 * j];
    node[j] = detail::node_from(shape[j], angle[3 * j + 1]);
    nu[j] = reduced_to_turn(angle[3 * j + 2]);
    half_nu[j] = nu[j] / 2.0;
    turn[2 * j] = incl[j];
    turn[2 * j + 1] = node[j];
  }
  sin_cos(turn.data(), s.data(), c.data(), 2 * lanes);
  tangent(half_nu.data(), tan_half.data(), lanes);
  for (std::size_t j = 0; j < lanes; ++j) {
    const double e = shape[j].e;
    ea_tan[j] = tan_half[j] * std::sqrt((1.0 - e) / (1.0 + e));
    detail::latitude_argument_terms(&st[6 * row[j]], shape[j], c[2 * j], s[2 * j], c[2 * j + 1], s[2 * j + 1], along[j],
                                    across[j]);
  }
  arc_tangent(ea_tan.data(), ea.data(), lanes);
  arc_tangent2(across.data(), along.data(), u.data(), lanes);
  for (std::size_t j = 0; j < lanes; ++j) ea[j] = 2.0 * ea[j];
  sine(ea.data(), sin_ea.data(), lanes);
  for (std::size_t j = 0; j < lanes; ++j) {
    double* el = out + 6 * row[j];
    el[0] = shape[j].a;
    el[1] = shape[j].e;
    el[2] = incl[j];
    el[3] = reduced_to_turn(u[j] - nu[j]);
    el[4] = node[j];
    el[5] = reduced_to_turn(ea[j] - shape[j].e * sin_ea[j]);
  }
}

}  // namespace

void elements_from_states(std::span<const double> states, std::span<double> elements, double gm, unsigned threads) {
  check_rows(states, elements);
  convert_rows(convert_block, states, elements, &gm, 0, threads);
}

void elements_from_states(std::span<const double> states, std::span<double> elements, std::span<const double> gm,
                          unsigned threads) {
  check_rows(states, elements, gm);
  convert_rows(convert_block, states, elements, gm.data(), 1, threads);
}

}  // namespace celkit
