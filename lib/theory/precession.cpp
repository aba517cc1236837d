/*
 * Computes an angle eps from t, and three precession angles from a start t0 and a step dt, which
 * preces then applies to a vector in place.
 */
#include "celkit/precession.h"

#include "celkit/constants.h"
#include "celkit/rotations.h"
#include "celkit/utilities.h"

namespace {}  // namespace

double eps_earth(const double& t) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double s = 21.448 - 46.815 * t - 0.00059 * t2 + 0.001813 * t3;
  return hmsh(23.0, 26.0, s) * celkit::degree_pi14;
}

void preces_angle(const double& t0, const double& dt, double& zeta, double& z, double& theta) {
  const double t02 = t0 * t0;
  const double dt2 = dt * dt;
  const double dt3 = dt2 * dt;
  const double common = (2306.2181 + 1.39656 * t0 - 0.000139 * t02) * dt;
  zeta = (common + (0.30188 - 0.000344 * t0) * dt2 + 0.017998 * dt3) * celkit::arcsecond10;
  z = (common + (1.09468 + 0.000066 * t0) * dt2 + 0.018203 * dt3) * celkit::arcsecond10;
  theta = ((2004.3109 - 0.8533 * t0 - 0.000217 * t02) * dt - (0.42665 + 0.000217 * t0) * dt2 - 0.041833 * dt3) *
          celkit::arcsecond10;
}

// zeta and z differ from the dt2 term on, so they cannot be swapped.
void preces(double* v, const double& zeta, const double& z, const double& theta) {
  // About z by zeta, about y by theta, about z by z_A, each through a temporary.
  double a[3], b[3];
  rotat3(v, a, zeta);
  rotat2(a, b, theta);
  rotat3(b, v, z);
}
