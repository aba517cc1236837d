/*
 * Computes sidereal time in hours and, from it, the shift between an observer on the ellipsoid and
 * the Earth's centre. parcor takes the place from the shared observer array, which must be filled
 * beforehand, and gets the local hour from lst.
 */
#include "celkit/sidereal.h"

#include <cmath>

#include "celkit/constants.h"
#include "celkit/utilities.h"

// Longitude (east positive) and latitude in radians, then height in metres.
double observer[3] = {0.0, 0.0, 0.0};

void lst(const double& date, const double& longitude, double& gmst0, double& gmst, double& lmst) {
  // The last midnight, where the day count ends in .5: 10.7 gives trunc(11.2) - 0.5 = 10.5.
  const double j0 = std::trunc(date + 0.5) - 0.5;
  const double t = (j0 - celkit::j2000) / celkit::days_per_century;
  // The coefficients are single-precision constants; T and the sum stay in double.
  double theta = 6.6973743f + 2400.0513f * t + 0.0000258622f * (t * t) - 1.7e-9f * (t * t * t);
  theta = 24.0 * frac(theta / 24.0);
  if (theta < 0.0) theta = theta + 24.0;
  gmst0 = theta;
  // Not reduced to 24 hours, nor is lmst; parcor reduces the angle itself.
  gmst = (date - j0) * 24.0 * 1.0027379f + theta;
  lmst = gmst + longitude / 15.0;
}

void parcor(const double& date, double* correction) {
  constexpr double kE2 = 0.00669342162244941;         // squared eccentricity of the ellipsoid
  constexpr double kOneMinusE2 = 0.9933065783775505;  // 1 - e^2
  constexpr double kRadius = 6378140.0;               // equatorial radius, metres
  constexpr double kRadiusAu = 4.2663603814549394e-05;

  double gmst0, gmst, lmst;
  lst(date, observer[0] * celkit::degrees_per_radian10, gmst0, gmst, lmst);
  const double theta = nula2pi(lmst / 12.0 * celkit::pi10);

  const double phi = observer[1];
  const double sin_phi = std::sin(phi);
  const double w = std::sqrt(1.0 - kE2 * (sin_phi * sin_phi));
  const double c = 1.0 / w;
  const double s = kOneMinusE2 / w;
  const double u = observer[2] / kRadius;
  const double phi_c = std::atan(std::tan(phi) * (u + s) / (u + c));
  const double rho = (u + c) * std::cos(phi) / std::cos(phi_c);

  // The minus sign points the vector from observer to Earth's centre, in AU.
  const double f = -kRadiusAu * rho;
  correction[0] = f * (std::cos(phi_c) * std::cos(theta));
  correction[1] = f * (std::cos(phi_c) * std::sin(theta));
  correction[2] = f * std::sin(phi_c);
}
