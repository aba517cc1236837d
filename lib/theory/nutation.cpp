/*
 * Evaluates a short trigonometric series for two small angles and applies such a pair to a vector.
 * nutate_angle turns t into five arguments, then sums sines into dpsi and cosines into deps, both
 * in radians. nutate takes them with the angle eps and turns its vector in place.
 */
#include "celkit/nutation.h"

#include <cmath>

#include "celkit/constants.h"
#include "celkit/rotations.h"

double nutate_anglepar = 0.0;

namespace {

// A fundamental argument, arcseconds: constant, T, T^2 and T^3 coefficients, each held in
// single precision.
struct Polynomial {
  float c0, c1, c2, c3;
  // The sum runs in double precision on coefficients already rounded to float. The result is in
  // radians, not reduced to one turn: kMoonNode at t = 0 gives 450160.28 arcseconds, about 125.04
  // degrees.
  double at(double t) const { return (c0 + c1 * t + c2 * (t * t) + c3 * (t * t * t)) * celkit::arcsecond10; }
};

constexpr Polynomial kMoonAnomaly = {485866.72f, 1717915904.0f, 31.31f, 0.064f};
constexpr Polynomial kSunAnomaly = {1287099.8f, 129596520.0f, -0.577f, -0.012f};
constexpr Polynomial kMoonLatitude = {335778.66f, 1739527296.0f, -13.257f, 0.011f};
constexpr Polynomial kElongation = {1072261.2f, 1602961664.0f, -6.891f, 0.019f};
constexpr Polynomial kMoonNode = {450160.28f, -6962890.5f, 7.455f, 0.008f};

}  // namespace

void nutate_angle(const double& t, double& dpsi, double& deps) {
  const double l = kMoonAnomaly.at(t);
  const double lp = kSunAnomaly.at(t);
  const double f = kMoonLatitude.at(t);
  const double d = kElongation.at(t);
  const double node = kMoonNode.at(t);
  nutate_anglepar = d;

  const double two_node = 2.0 * node;
  const double solar = 2.0 * f - 2.0 * d + 2.0 * node;  // 2F - 2D + 2 Omega
  const double lunar = 2.0 * f + 2.0 * node;            // 2F + 2 Omega
  const double solar_lp = lp + 2.0 * f - 2.0 * d + 2.0 * node;
  const double lunar_node = 2.0 * f + node;
  const double lunar_l = l + 2.0 * f + 2.0 * node;

  // Amplitudes in arcseconds, single precision, in the order of the series.
  const double psi = -17.20f * std::sin(node) - 1.32f * std::sin(solar) - 0.23f * std::sin(lunar) +
                     0.21f * std::sin(two_node) + 0.14f * std::sin(lp) + 0.07f * std::sin(l) -
                     0.05f * std::sin(solar_lp) - 0.04f * std::sin(lunar_node) - 0.03f * std::sin(lunar_l);
  // Takes the arguments of psi except l alone, which has no term here.
  const double eps = 9.20f * std::cos(node) + 0.57f * std::cos(solar) + 0.10f * std::cos(lunar) -
                     0.09f * std::cos(two_node) + 0.01f * std::cos(lp) + 0.02f * std::cos(solar_lp) +
                     0.02f * std::cos(lunar_node) + 0.01f * std::cos(lunar_l);
  dpsi = psi * celkit::arcsecond10;
  deps = eps * celkit::arcsecond10;
}

// The first turn reads v and the last overwrites it. deps enters only there, in eps + deps.
void nutate(double* v, const double& eps, const double& dpsi, const double& deps) {
  double ecliptic[3], shifted[3];
  rotat1(v, ecliptic, -eps);
  rotat3(ecliptic, shifted, dpsi);
  rotat1(shifted, v, eps + deps);
}
