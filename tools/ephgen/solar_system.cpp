#include "solar_system.h"

#include <cmath>

namespace celkit::ephgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Matrix3 = std::array<std::array<double, 3>, 3>;

// Q of the quadrupole term (solar_system.h), AU^2.
Matrix3 moon_quadrupole() {
  const double obliquity = kObliquityArcseconds / 3600.0 * kPi / 180.0;
  const std::array<double, 3> z = {0.0, -std::sin(obliquity), std::cos(obliquity)};
  const double i = kMoonInclination * kPi / 180.0, a = kMoonDistance / kAu;
  const double rho2 = a * a * (1.0 + 1.5 * kMoonEccentricity * kMoonEccentricity);
  Matrix3 q{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) {
      const double unit = r == c ? 1.0 : 0.0;
      const double k = std::cos(i) * std::cos(i) * z[r] * z[c] + 0.5 * std::sin(i) * std::sin(i) * (unit - z[r] * z[c]);
      q[r][c] = 0.5 * rho2 * (unit - k);
    }
  return q;
}

// The Earth-Moon pair's quadrupole under the Sun: adds its pull to the barycentre's acceleration
// and the reaction to the Sun's.
void earth_moon_quadrupole(const State& x, std::array<std::array<double, 3>, kBodies>& acc) {
  static const Matrix3 q = moon_quadrupole();
  constexpr double mu = kMoonOverEarth / (1.0 + kMoonOverEarth);
  constexpr std::size_t sun = 0, pair = 3;
  std::array<double, 3> r{}, qr{};
  for (std::size_t c = 0; c < 3; ++c) r[c] = x[6 * pair + c] - x[6 * sun + c];
  double rqr = 0.0;
  for (std::size_t c = 0; c < 3; ++c) {
    qr[c] = q[c][0] * r[0] + q[c][1] * r[1] + q[c][2] * r[2];
    rqr += r[c] * qr[c];
  }
  const double trace = q[0][0] + q[1][1] + q[2][2];
  const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
  const double k = 1.5 * kGms * mu * (1.0 - mu) / (r2 * r2 * std::sqrt(r2));
  for (std::size_t c = 0; c < 3; ++c) {
    const double a = k * (2.0 * qr[c] + trace * r[c] - 5.0 * rqr / r2 * r[c]);
    acc[pair][c] += a;
    acc[sun][c] -= kGm[pair] / kGms * a;
  }
}

}  // namespace

void motion(const State& x, State& rate) {
  std::array<std::array<double, 3>, kBodies> acc{};
  for (int i = 0; i < kBodies; ++i) {
    const double* ri = &x[6 * static_cast<std::size_t>(i)];
    for (int j = i + 1; j < kBodies; ++j) {
      const double* rj = &x[6 * static_cast<std::size_t>(j)];
      const double d[3] = {rj[0] - ri[0], rj[1] - ri[1], rj[2] - ri[2]};
      const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      const double inv_r3 = 1.0 / (r2 * std::sqrt(r2));
      const double toward_j = kGm[static_cast<std::size_t>(j)] * inv_r3;
      const double toward_i = kGm[static_cast<std::size_t>(i)] * inv_r3;
      for (int c = 0; c < 3; ++c) {
        acc[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] += toward_j * d[c];
        acc[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] -= toward_i * d[c];
      }
    }
  }
  // The Sun's post-Newtonian term on each planet, from its state relative to the Sun.
  for (int i = 1; i < kBodies; ++i) {
    const double* s = &x[0];
    const double* p = &x[6 * static_cast<std::size_t>(i)];
    const double r[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
    const double v[3] = {p[3] - s[3], p[4] - s[4], p[5] - s[5]};
    const double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    const double f = kGms / (kLightSquared * rr * rr * rr);
    const double along_r = f * (4.0 * kGms / rr - v2);
    const double along_v = f * 4.0 * rv;
    for (int c = 0; c < 3; ++c)
      acc[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] += along_r * r[c] + along_v * v[c];
  }
  earth_moon_quadrupole(x, acc);
  for (std::size_t b = 0; b < kBodies; ++b)
    for (std::size_t c = 0; c < 3; ++c) {
      rate[6 * b + c] = x[6 * b + 3 + c];
      rate[6 * b + 3 + c] = acc[b][c];
    }
}

void motion(const ExtendedState& x, ExtendedState& rate) {
  State xd, rd;
  for (std::size_t i = 0; i < x.size(); ++i) xd[i] = static_cast<double>(x[i]);
  motion(xd, rd);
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
