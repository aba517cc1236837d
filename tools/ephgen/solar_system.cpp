#include "solar_system.h"

#include <cmath>

namespace celkit::ephgen {

namespace {

template <typename Real>
void motion_in(const std::array<Real, 6 * kBodies>& x, std::array<Real, 6 * kBodies>& rate) {
  using std::sqrt;
  std::array<std::array<Real, 3>, kBodies> acc{};
  for (int i = 0; i < kBodies; ++i) {
    const Real* ri = &x[6 * static_cast<std::size_t>(i)];
    for (int j = i + 1; j < kBodies; ++j) {
      const Real* rj = &x[6 * static_cast<std::size_t>(j)];
      const Real d[3] = {rj[0] - ri[0], rj[1] - ri[1], rj[2] - ri[2]};
      const Real r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      const Real inv_r3 = 1.0 / (r2 * sqrt(r2));
      const Real toward_j = kGm[static_cast<std::size_t>(j)] * inv_r3;
      const Real toward_i = kGm[static_cast<std::size_t>(i)] * inv_r3;
      for (int c = 0; c < 3; ++c) {
        acc[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] += toward_j * d[c];
        acc[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] -= toward_i * d[c];
      }
    }
  }
  // The Sun's post-Newtonian term on each planet, from its state relative to the Sun.
  for (int i = 1; i < kBodies; ++i) {
    const Real* s = &x[0];
    const Real* p = &x[6 * static_cast<std::size_t>(i)];
    const Real r[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
    const Real v[3] = {p[3] - s[3], p[4] - s[4], p[5] - s[5]};
    const Real rr = sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const Real v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const Real rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    const Real f = kGms / (kLightSquared * rr * rr * rr);
    const Real along_r = f * (4.0 * kGms / rr - v2);
    const Real along_v = f * 4.0 * rv;
    for (int c = 0; c < 3; ++c) acc[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] += along_r * r[c] + along_v * v[c];
  }
  for (std::size_t b = 0; b < kBodies; ++b)
    for (std::size_t c = 0; c < 3; ++c) {
      rate[6 * b + c] = x[6 * b + 3 + c];
      rate[6 * b + 3 + c] = acc[b][c];
    }
}

}  // namespace

void motion(const State& x, State& rate) { motion_in(x, rate); }
void motion(const ExtendedState& x, ExtendedState& rate) {
  State xd, rd;
  for (std::size_t i = 0; i < x.size(); ++i) xd[i] = static_cast<double>(x[i]);
  motion_in(xd, rd);
  for (std::size_t i = 0; i < x.size(); ++i) rate[i] = rd[i];
}

State barycentric(const std::array<std::array<double, 6>, kBodies - 1>& heliocentric) {
  double total = 0.0;
  for (const double gm : kGm) total += gm;
  std::array<double, 6> sun{};
  for (std::size_t b = 1; b < kBodies; ++b)
    for (std::size_t c = 0; c < 6; ++c) sun[c] -= kGm[b] * heliocentric[b - 1][c] / total;
  State x{};
  for (std::size_t c = 0; c < 6; ++c) x[c] = sun[c];
  for (std::size_t b = 1; b < kBodies; ++b)
    for (std::size_t c = 0; c < 6; ++c) x[6 * b + c] = heliocentric[b - 1][c] + sun[c];
  return x;
}

}  // namespace celkit::ephgen
