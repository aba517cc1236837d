#include "celkit/planetary.h"

#include <array>
#include <cmath>

double lm1(const double& t) { return 4.4026 + 2608.7903 * t; }
double lm2(const double& t) { return 3.1761 + 1021.3286 * t; }
double lm3(const double& t) { return 1.7535 + 628.3076 * t; }
double lm4(const double& t) { return 6.2035 + 334.0612 * t; }
double lm5(const double& t) { return 0.5995 + 52.9691 * t; }
double lm6(const double& t) { return 0.874 + 21.3299 * t; }
double lm7(const double& t) { return 5.4813 + 7.4782 * t; }
double lm8(const double& t) { return 5.3119 + 3.8133 * t; }

namespace {

// One periodic term of the Earth theory: the argument as multiples of the mean longitudes of
// Venus, the Earth, Mars and Jupiter, and its coefficients in units of 1e-7 (AU for a, radians
// for lambda), held in single precision.
struct EarthTerm {
  std::array<double, 4> multiple;  // of L2, L3, L4, L5
  float a_cos, a_sin, l_sin, l_cos, k_cos, k_sin, h_sin, h_cos;
};

constexpr EarthTerm kEarthTerms[] = {
    {{0, 4, -8, 3}, 0, 0, -97, 322, 0, 0, 0, 0},     {{2, -3, 0, 0}, 0, 15, -2, 109, -199, 0, 199, 0},
    {{0, 1, 0, -2}, 3, 6, -13, 20, 186, 0, -186, 0}, {{0, 0, 0, 1}, 0, 0, -125, 17, -150, -3, -151, 1},
    {{0, 2, 0, -2}, 112, 0, -206, 0, 0, 0, 0, 0},    {{1, -1, 0, 0}, 76, 0, 166, 0, 0, -2, 0, 0},
    {{1, -2, 0, 0}, 1, -3, 3, -1, 82, 0, -82, 0},    {{2, -2, 0, 0}, -41, 0, 127, 0, 0, 0, 0, 0},
    {{1, 0, 0, 0}, 0, 0, 0, 0, 48, 0, 48, 0},        {{3, -4, 0, 0}, 0, 5, 0, 14, -48, 0, 48, 0},
    {{0, 1, -2, 0}, -3, -3, -65, 56, -44, 1, 45, 0}, {{8, -13, 0, 0}, 0, 0, 49, 76, -2, -1, 2, -1},
    {{0, 1, 0, -3}, 0, 0, -3, 4, 35, -6, -35, -6},   {{3, -3, 0, 0}, -25, 0, 60, 0, 0, 0, 0, 0},
    {{0, 1, 0, -1}, 11, 0, -51, -1, -7, -1, 1, -2},  {{3, -5, 0, 0}, -4, -1, -46, 12, -1, -29, 1, -29},
    {{0, 0, 0, 2}, 0, 0, -4, 1, -16, 22, -17, -22},
};

}  // namespace

void elmts_earth(const double& t, double& a, double& lambda, double& k, double& h, double& q, double& p) {
  const std::array<double, 4> longitude = {lm2(t), lm3(t), lm4(t), lm5(t)};
  double da = 0.0, dl = 0.0, dk = 0.0, dh = 0.0;
  for (const EarthTerm& term : kEarthTerms) {
    // The multiples are applied in planet order, so a zero multiple adds an exact zero.
    double arg = 0.0;
    for (int j = 0; j < 4; ++j) arg += term.multiple[j] * longitude[j];
    const double s = std::sin(arg), c = std::cos(arg);
    da += term.a_cos * c + term.a_sin * s;
    dl += term.l_sin * s + term.l_cos * c;
    dk += term.k_cos * c + term.k_sin * s;
    dh += term.h_sin * s + term.h_cos * c;
  }
  constexpr double kUnit = 1e-7;
  a = 1.000001f + da * kUnit;
  lambda = 1.7534703f + 628.30756f * t - 0.0000001f * (t * t) + dl * kUnit;
  k = -0.0037408f - 0.0000823f * t + 0.0000003f * (t * t) + dk * kUnit;
  h = 0.0162845f - 0.000062f * t - 0.0000003f * (t * t) + dh * kUnit;
  q = -0.0001135 * t + 0.0000001 * (t * t);
  p = 0.0000102 * t + 0.0000005 * (t * t);
}

void elmts_planet(const std::int32_t& n, const double& t, double* elements) {
  if (n != 3) return;  // only the Earth has a theory here
  double a, lambda, k, h, q, p;
  elmts_earth(t, a, lambda, k, h, q, p);
  const double perihelion = std::atan2(h, k);
  const double node = std::atan2(p, q);
  elements[0] = a;
  elements[1] = std::sqrt(k * k + h * h);
  elements[2] = 2.0 * std::asin(std::sqrt(q * q + p * p));
  elements[3] = perihelion - node;
  elements[4] = node;
  elements[5] = lambda - perihelion;
}
