/*
 * Computes the forces of the model and sets its origin. barycentric() turns Sun-relative states
 * into one State with the Sun first; motion() then takes such a State and returns its time
 * derivative, summing mutual attraction, the Earth-Moon ring term and the Sun's post-Newtonian
 * term into one array of accelerations. The extended-precision form delegates to the double one,
 * so both share a single force law. Apart from constants set at start-up there is no shared state.
 */
#include "solar_system.h"

#include <cmath>

namespace celkit::ephgen {

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Must stay defined above kEclipticPole, which reads it during initialisation in order of
// definition.
const double kObliquity = 84381.448 / 3600.0 * kDegree;
}  // namespace

const double kEarthMoonRing = [] {
  const double q = kMoonOverEarth / ((1.0 + kMoonOverEarth) * (1.0 + kMoonOverEarth));
  // The mean square of a - b cos l is a^2 + b^2 / 2, since the cross term averages to zero over a
  // turn.
  const double rho2 =
      (kMoonMeanDistance * kMoonMeanDistance + 0.5 * kMoonEllipticTerm * kMoonEllipticTerm) / (kAu * kAu);
  const double c = std::cos(kMoonInclination * kDegree);
  return q * rho2 * 0.5 * (3.0 * c * c - 1.0);
}();

const std::array<double, 3> kEclipticPole = {0.0, -std::sin(kObliquity), std::cos(kObliquity)};

void motion(const State& x, State& rate) {
  std::array<std::array<double, 3>, kModelBodies> acc{};
  for (int i = 0; i < kModelBodies; ++i) {
    const double* ri = &x[6 * static_cast<std::size_t>(i)];
    // Visiting each pair once, with j above i, serves both bodies from one distance. Two bodies at
    // the same place would divide by zero.
    for (int j = i + 1; j < kModelBodies; ++j) {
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
  // The Sun's pull on the Earth-Moon pair's ring: on the barycentre, and back on the Sun.
  {
    const double* s = &x[0];
    const double* p = &x[6 * 3];
    const double r[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const double rr = std::sqrt(r2);
    const double z = (r[0] * kEclipticPole[0] + r[1] * kEclipticPole[1] + r[2] * kEclipticPole[2]) / rr;
    // Negative, so with the barycentre in the ecliptic (z = 0) the term is a small extra pull
    // towards the Sun.
    const double f = -0.75 * kGms * kEarthMoonRing / (r2 * r2);
    // Equal and opposite forces become accelerations in the inverse ratio of the masses, which
    // keeps the GM-weighted sum at zero.
    const double back = -kGm[3] / kGms;
    for (std::size_t c = 0; c < 3; ++c) {
      const double a = f * ((1.0 - 5.0 * z * z) * r[c] / rr + 2.0 * z * kEclipticPole[c]);
      acc[3][c] += a;
      acc[0][c] += back * a;
    }
  }
  // The Sun's post-Newtonian term on each body, from its state relative to the Sun.
  for (int i = 1; i < kModelBodies; ++i) {
    const double* s = &x[0];
    const double* p = &x[6 * static_cast<std::size_t>(i)];
    const double r[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
    const double v[3] = {p[3] - s[3], p[4] - s[4], p[5] - s[5]};
    const double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    const double f = kGms / (kLightSquared * rr * rr * rr);
    // On a circular orbit v^2 = GMs / r and r . v = 0, leaving 3 f GMs / r, directed outwards.
    const double along_r = f * (4.0 * kGms / rr - v2);
    const double along_v = f * 4.0 * rv;
    for (int c = 0; c < 3; ++c)
      acc[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] += along_r * r[c] + along_v * v[c];
  }
  for (std::size_t b = 0; b < kModelBodies; ++b)
    for (std::size_t c = 0; c < 3; ++c) {
      rate[6 * b + c] = x[6 * b + 3 + c];
      rate[6 * b + 3 + c] = acc[b][c];
    }
}

void motion(const ExtendedState& x, ExtendedState& rate) {
  State xd, rd;
  for (std::size_t i = 0; i < x.size(); ++i) xd[i] = static_cast<double>(x[i]);
  motion(xd, rd);
  // Velocities too come back rounded to double, as they are copied from xd.
  for (std::size_t i = 0; i < x.size(); ++i) rate[i] = rd[i];
}

State barycentric(const std::array<std::array<double, 6>, kModelBodies - 1>& heliocentric) {
  double total = 0.0;
  for (const double gm : kGm) total += gm;
  // The Sun's offset is minus the GM-weighted mean, with the Sun's own GM in the total: Jupiter
  // alone at 5.2 AU would put it at -5.2 / 1048.35 = -0.00496 AU.
  std::array<double, 6> sun{};
  for (std::size_t b = 1; b < kModelBodies; ++b)
    for (std::size_t c = 0; c < 6; ++c) sun[c] -= kGm[b] * heliocentric[b - 1][c] / total;
  State x{};
  for (std::size_t c = 0; c < 6; ++c) x[c] = sun[c];
  for (std::size_t b = 1; b < kModelBodies; ++b)
    for (std::size_t c = 0; c < 6; ++c) x[6 * b + c] = heliocentric[b - 1][c] + sun[c];
  return x;
}

}  // namespace celkit::ephgen
