#ifndef CELKIT_LIB_PRELIMINARY_ORBIT_H
#define CELKIT_LIB_PRELIMINARY_ORBIT_H

// Steps shared by the orbit determinations from two and from three observations; not
// installed.

#include <cmath>
#include <limits>
#include <numbers>

#include "celkit/constants.h"
#include "celkit/utilities.h"

namespace celkit::detail {

constexpr double kLightTime = 0.005706;               // days per AU
constexpr double kTolerance = 1e-13;                  // every convergence test
constexpr double kElevenNinths = 1.2222222222222223;  // continued-fraction tail
constexpr double kObliquity = 0.409099609;            // radians

// Step limits of the loops, far beyond what converging input needs: the continued fraction
// converges at the rate (X - 1)/X, slow only for arcs near 180 degrees; Newton's method
// quadratically; the passes of the three-observation method in dozens for long arcs.
constexpr int kFractionSteps = 5000;
constexpr int kNewtonSteps = 200;
constexpr int kPasses = 1000;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

inline double dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

/// The quantity h of the sector-to-triangle ratio of two positions ri, rj (lengths li, lj)
/// separated by the reduced time tau.
inline double sector_h(double tau, const double* ri, double li, const double* rj, double lj) {
  const double kappa = std::sqrt(2.0 * (dot(ri, rj) + li * lj));
  return tau * tau / (kappa * kappa * (kappa / 3.0 + (li + lj) / 2.0));
}

/// Mean anomalies of two positions: m1 of the first, at true anomaly v (signed eccentricity
/// es), and dm, the advance to the second, an arc sigma further. dm gets a whole turn when the
/// arc wraps the eccentric anomaly past +-pi (through aphelion): the motion runs forward.
struct MeanAnomalies {
  double m1, dm;
};
inline MeanAnomalies mean_anomalies(double es, double v, double sigma) {
  const double g = std::sqrt((1.0 - es) / (1.0 + es));
  const double e1 = 2.0 * std::atan(g * std::tan(v / 2.0));
  const double e2 = 2.0 * std::atan(g * std::tan((sigma + v) / 2.0));
  const double m1 = e1 - es * std::sin(e1);
  const double m2 = e2 - es * std::sin(e2);
  double dm = m2 - m1;
  if (dm < 0.0) dm += 2.0 * std::numbers::pi;
  return {m1, dm};
}

/// Stores a, e, i, omega, Omega, M; a negative signed eccentricity measured v from aphelion,
/// so omega and M turn by half a turn.
inline void store_elements(double p, double es, double i, double omega, double node, double m, double* elements) {
  if (es < 0.0) {
    omega = nula2pi(omega + pi10);
    m = nula2pi(pi10 + m);
  }
  elements[0] = p / (1.0 - es * es);
  elements[1] = std::fabs(es);
  elements[2] = i;
  elements[3] = omega;
  elements[4] = node;
  elements[5] = m;
}

inline void not_a_number(double* elements) {
  for (int j = 0; j < 6; ++j) elements[j] = kNotANumber;
}

}  // namespace celkit::detail

#endif
