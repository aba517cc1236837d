/*
 * Finds orbital elements from three observed directions and the Sun's position at each date, by
 * Gauss's method. Each pass solves for the middle distance, derives the outer two from it,
 * corrects the dates for light time and improves the coefficients c1 and c3 through
 * sector-to-triangle ratios. Once c1 and c3 settle, the first and third heliocentric positions and
 * the last ratio give the elements. If one of the iterations runs out of steps, the function
 * returns through not_a_number instead.
 */
#include <cmath>
#include <cstdio>

#include "celkit/preliminary_orbits.h"
#include "celkit/utilities.h"
#include "preliminary_orbit.h"

namespace {

using celkit::detail::dot;

// w must not overlap u or v, since its components are written while the inputs are still being
// read.
void cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

}  // namespace

void e3(const double* times, const double* ra, const double* dec, const double* sun_x, const double* sun_y,
        const double* sun_z, double* elements) {
  using namespace celkit::detail;
  constexpr double kSixth = 0.1666666716337204;      // 1/6 in single precision
  constexpr double kTenNinths = 1.1111111640930176;  // 10/9 in single precision
  const double cos_eps = std::cos(kObliquity);
  const double sin_eps = std::sin(kObliquity);

  // Directions, the Sun, and the triple product of the directions.
  double l[3][3], sun[3][3];
  for (int j = 0; j < 3; ++j) {
    l[j][0] = std::cos(dec[j]) * std::cos(ra[j]);
    l[j][1] = std::cos(dec[j]) * std::sin(ra[j]);
    l[j][2] = std::sin(dec[j]);
    sun[j][0] = sun_x[j];
    sun[j][1] = sun_y[j];
    sun[j][2] = sun_z[j];
  }
  double u[3];
  cross(l[2], l[0], u);
  // u is perpendicular to the first and third directions, so a dot product with it removes both
  // outer distances. d nears zero when the three directions lie almost in one plane, and A and B
  // both divide by it.
  const double d = dot(u, l[1]);
  if (std::fabs(d) < kTolerance) std::fputs(" The orbit must be determined by four observations.\n", stdout);

  const double d1 = dot(u, sun[0]), d2 = dot(u, sun[1]), d3 = dot(u, sun[2]);
  const double c2 = dot(l[1], sun[1]);
  const double sun2 = dot(sun[1], sun[1]);

  // Ratios from the observed times.
  const double tau = celkit::gauss_k * (times[2] - times[0]);
  double tau1 = celkit::gauss_k * (times[2] - times[1]);
  double tau3 = celkit::gauss_k * (times[1] - times[0]);
  double a1 = tau1 / tau, a3 = tau3 / tau;
  const double b = tau1 * tau3 * kSixth;
  // First guess c = a + b / r2^3, the leading terms of the series in the time intervals. With
  // equal intervals a1 = a3 = 0.5, and b1 = b3 = tau1^2 / 4.
  double b1 = (a1 + 1.0) * b, b3 = (a3 + 1.0) * b;
  const double big_a = -(a1 * d1 - d2 + a3 * d3) / d;

  // The components by which the outer distances are solved: the largest (signed) of U and L3.
  const int n = max(u[0], u[1], u[2]) - 1;
  const int m = max(l[2][0], l[2][1], l[2][2]) - 1;

  // Heliocentric distance implied by a middle distance rho.
  auto distance = [&](double rho) { return std::sqrt(rho * rho - 2.0 * c2 * rho + sun2); };

  double rho[3] = {0.0, big_a, 0.0};
  double r[3][3], len[3];
  double t[3];
  double eta2 = 0.0, tau2 = 0.0;
  double c1_prev = 0.0, c3_prev = 0.0;
  for (int pass = 0;; ++pass) {
    if (pass == kPasses) return not_a_number(elements);
    const double big_b = (b1 * d1 + b3 * d3) / d;

    // Middle distance: rho - A + B / r(rho)^3 = 0 by Newton's method.
    double x = rho[1];
    for (int step = 0;; ++step) {
      if (step == kNewtonSteps) return not_a_number(elements);
      const double rr = distance(x);
      const double f = x - big_a + big_b / (rr * rr * rr);
      // The derivative follows from r^2 = rho^2 - 2 c2 rho + sun2, whose half derivative is rho -
      // c2.
      const double df = 1.0 - 3.0 * big_b * (x - c2) / (rr * rr * rr * rr * rr);
      const double next = x - f / df;
      const bool settled = std::fabs(next - x) < kTolerance;
      x = next;
      if (settled) break;
    }
    rho[1] = x;
    if (rho[1] < 0.0) std::fputs(" Observations does not correspond with circular orbit.\n", stdout);

    const double r2 = distance(rho[1]);
    const double r2_cubed = r2 * r2 * r2;
    const double c1 = a1 + b1 / r2_cubed;
    const double c3 = a3 + b3 / r2_cubed;

    // Outer distances from c1 rho1 L1 + c3 rho3 L3 = V.
    double v[3], vl3[3];
    for (int j = 0; j < 3; ++j) v[j] = rho[1] * l[1][j] + c1 * sun[0][j] - sun[1][j] + c3 * sun[2][j];
    cross(v, l[2], vl3);
    // The product with L3 removes rho3 and leaves V x L3 = -c1 rho1 u, so one component gives
    // rho1. The next line puts it back into V to get rho3.
    rho[0] = -vl3[n] / (c1 * u[n]);
    rho[2] = (v[m] - c1 * rho[0] * l[0][m]) / (c3 * l[2][m]);

    for (int j = 0; j < 3; ++j) {
      for (int c = 0; c < 3; ++c) r[j][c] = rho[j] * l[j][c] - sun[j][c];
      len[j] = std::sqrt(dot(r[j], r[j]));
      // The correction starts from the observed times in every pass, so it does not add up from
      // pass to pass.
      t[j] = times[j] - kLightTime * rho[j];
    }
    tau1 = celkit::gauss_k * (t[2] - t[1]);
    tau2 = celkit::gauss_k * (t[2] - t[0]);
    tau3 = celkit::gauss_k * (t[1] - t[0]);
    a1 = tau1 / tau2;
    a3 = tau3 / tau2;

    // Sector-to-triangle ratios of the pairs (r2, r3), (r1, r3), (r1, r2).
    const double h[3] = {sector_h(tau1, r[1], len[1], r[2], len[2]), sector_h(tau2, r[0], len[0], r[2], len[2]),
                         sector_h(tau3, r[0], len[0], r[1], len[1])};
    // Hansen's continued fraction, evaluated by repeated substitution from 1. With h = 0 it stays
    // at 1, and the ratio eta is 1 as well.
    double xs[3] = {1.0, 1.0, 1.0};
    for (int step = 0;; ++step) {
      if (step == kFractionSteps) return not_a_number(elements);
      bool settled = true;
      for (int j = 0; j < 3; ++j) {
        const double next = 1.0 + kElevenNinths * h[j] / xs[j];
        settled = settled && std::fabs(next - xs[j]) < kTolerance;
        xs[j] = next;
      }
      if (settled) break;
    }
    double eta[3];
    for (int j = 0; j < 3; ++j) eta[j] = 1.0 + kTenNinths * h[j] / xs[j];
    eta2 = eta[1];

    // Sector areas are proportional to the time intervals, and dividing each by its eta gives the
    // triangle area. c1 is therefore (tau1 / eta[0]) / (tau2 / eta[1]), and c3 follows likewise.
    const double c1_new = a1 * eta[1] / eta[0];
    const double c3_new = a3 * eta[1] / eta[2];
    const double len2_cubed = len[1] * len[1] * len[1];
    // Written back as b, so that a + b / r2^3 reproduces the new coefficient at this r2 while the
    // next pass can still vary r2 in its Newton solution.
    b1 = (c1_new - a1) * len2_cubed;
    b3 = (c3_new - a3) * len2_cubed;
    if (std::fabs(c1_new - c1_prev) < kTolerance && std::fabs(c3_new - c3_prev) < kTolerance) break;
    c1_prev = c1_new;
    c3_prev = c3_new;
  }

  // Elements from the first and third positions.
  const double* r1 = r[0];
  const double* r3 = r[2];
  const double k13 = dot(r1, r3) / (len[0] * len[0]);
  double w[3];
  // w is the part of r3 perpendicular to r1, so it points in the orbit plane toward the motion
  // from r1 to r3.
  for (int c = 0; c < 3; ++c) w[c] = r3[c] - k13 * r1[c];
  const double wlen = std::sqrt(dot(w, w));
  const double sin_sigma = wlen / len[2];
  const double cos_sigma = k13 * len[0] / len[2];

  // Twice the triangle area times eta is twice the sector area, which equals sqrt(p) tau2.
  const double ratio = len[0] * len[2] * sin_sigma * eta2 / tau2;
  const double p = ratio * ratio;
  const double q1 = p / len[0] - 1.0;
  const double q3 = p / len[2] - 1.0;
  // q1 = es cos v and q3 = es cos(v + sigma); dividing them eliminates es and leaves tan v.
  const double v = std::atan2(cos_sigma - q3 / q1, sin_sigma);
  const double es = q1 / std::cos(v);
  if (std::fabs(es) > 1.0) std::fputs(" Impossible to derivate eliptical elements.\n", stdout);

  const double sigma = std::atan2(wlen, k13 * len[0]);
  const MeanAnomalies mean = mean_anomalies(es, v, sigma);
  const double mean_anomaly = mean.m1 + (equinox - t[0]) * mean.dm / (times[2] - times[0]);

  // Perihelion direction P and the direction Q a quarter turn ahead, equatorial.
  const double cv = std::cos(v), sv = std::sin(v);
  double pp[3], qq[3];
  for (int c = 0; c < 3; ++c) {
    const double rhat = r1[c] / len[0];
    const double what = w[c] / wlen;
    pp[c] = cv * rhat - sv * what;
    qq[c] = sv * rhat + cv * what;
  }
  const double pe = pp[2] * cos_eps - pp[1] * sin_eps;
  const double qe = qq[2] * cos_eps - qq[1] * sin_eps;
  // pe and qe are the components of P and Q along the ecliptic pole, sin i sin omega and sin i cos
  // omega, so their arctangent is omega.
  const double omega = nula2pi(std::atan2(pe, qe));
  const double co = std::cos(omega), so = std::sin(omega);
  // P cos omega - Q sin omega points to the node. Its equatorial y is sin(node) cos eps, so x is
  // multiplied by cos eps to match.
  const double node = nula2pi(std::atan2(pp[1] * co - qq[1] * so, (pp[0] * co - qq[0] * so) * cos_eps));
  // tan i; a retrograde orbit gives a negative arctangent, lifted by a half turn into [0, pi).
  double incl = std::atan(-std::sin(node) * pe / (so * (pp[0] * so + qq[0] * co)));
  if (incl < 0.0) incl += std::numbers::pi;

  store_elements(p, es, incl, omega, node, mean_anomaly, elements);
}
