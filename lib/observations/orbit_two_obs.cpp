#include <cmath>

#include "celkit/preliminary_orbits.h"
#include "celkit/utilities.h"
#include "preliminary_orbit.h"

double equinox = 0.0;

void e2(const double* times, const double* distance, const double* ra, const double* dec, const double* sun_x,
        const double* sun_y, const double* sun_z, double* elements) {
  using namespace celkit::detail;
  // The obliquity of the ecliptic frame, as these two doubles.
  constexpr double kCosObliquity = 0.9174793552628311;
  constexpr double kSinObliquity = 0.3977833991841537;
  constexpr double kTenNinths = 1.1111111111111112;

  // Heliocentric ecliptic positions.
  double r[2][3], len[2];
  for (int j = 0; j < 2; ++j) {
    const double x = distance[j] * (std::cos(dec[j]) * std::cos(ra[j])) - sun_x[j];
    const double y = distance[j] * (std::cos(dec[j]) * std::sin(ra[j])) - sun_y[j];
    const double z = distance[j] * std::sin(dec[j]) - sun_z[j];
    r[j][0] = x;
    r[j][1] = y * kCosObliquity + z * kSinObliquity;
    r[j][2] = -y * kSinObliquity + z * kCosObliquity;
    len[j] = std::sqrt(dot(r[j], r[j]));
  }
  const double* r1 = r[0];
  const double* r2 = r[1];

  const double t1 = times[0] - kLightTime * distance[0];
  const double t2 = times[1] - kLightTime * distance[1];
  const double tau = celkit::gauss_k * (t2 - t1);

  // Orbital plane: the normal r1 x r2 / (r1 r2) = s (sin i sin Omega, -sin i cos Omega, cos i).
  const double prod = len[0] * len[1];
  const double nx = (r1[1] * r2[2] - r1[2] * r2[1]) / prod;
  const double m = (r1[0] * r2[2] - r1[2] * r2[0]) / prod;
  const double nz = (r1[0] * r2[1] - r1[1] * r2[0]) / prod;
  const double s = std::sqrt(nx * nx + m * m + nz * nz);
  // The cosine of the arc, so that arcs beyond 90 degrees keep their quadrant.
  const double cos_sigma = dot(r1, r2) / prod;
  const double sigma = std::atan2(s, cos_sigma);
  const double incl = std::atan2(std::sqrt(nx * nx + m * m), nz);
  const double node = nula2pi(std::atan2(nx, m));

  // Sector-to-triangle ratio.
  const double h = sector_h(tau, r1, len[0], r2, len[1]);
  double x = 1.0;
  for (int step = 0;; ++step) {
    if (step == kFractionSteps) return not_a_number(elements);
    const double next = 1.0 + kElevenNinths * h / x;
    const bool settled = std::fabs(next - x) < kTolerance;
    x = next;
    if (settled) break;
  }
  const double eta = 1.0 + kTenNinths * h / x;

  // Shape, and the true anomaly of the first position.
  const double ratio = eta * prod * s / tau;
  const double p = ratio * ratio;
  const double q1 = p / len[0] - 1.0;
  const double q2 = p / len[1] - 1.0;
  const double v = std::atan2(cos_sigma - q2 / q1, s);
  const double es = q1 / std::cos(v);

  const MeanAnomalies mean = mean_anomalies(es, v, sigma);
  const double mean_anomaly = mean.m1 + mean.dm / (times[1] - times[0]) * (equinox - t1);

  const double u1 = std::atan2(r1[2], (r1[0] * m + r1[1] * nx) / s);
  const double omega = nula2pi(u1 - v);
  store_elements(p, es, incl, omega, node, mean_anomaly, elements);
}
