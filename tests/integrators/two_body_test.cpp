#include <gtest/gtest.h>

#include <cmath>

#include "celkit/integrators.h"

// Each integrator on the two-body problem, a = 1 AU, e = 0.5, against the Kepler solution.

namespace {

using Integrator = void (*)(double&, double*, double*, const double&, const double&, de_accel);

constexpr double kSqrtMu = 0.017202098902128322;  // AU^1.5/day, the Sun's, as the element routines use
constexpr double kMu = kSqrtMu * kSqrtMu;
constexpr double kA = 1.0, kE = 0.5, kIncl = 0.4, kPeri = 1.0, kNode = 2.0;
const double kPeriod = 2.0 * M_PI * kA * std::sqrt(kA) / kSqrtMu;  // days

// Position and velocity on the test orbit at mean anomaly m: Kepler's equation by Newton's
// method, then the orbit-plane vectors turned by the perihelion, the inclination and the node.
void kepler_state(double m, double* r, double* v) {
  double ecc = m;
  for (int k = 0; k < 50; ++k) {
    const double step = (ecc - kE * std::sin(ecc) - m) / (1.0 - kE * std::cos(ecc));
    ecc -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  const double b = kA * std::sqrt(1.0 - kE * kE);
  const double rate = kSqrtMu / (kA * std::sqrt(kA)) / (1.0 - kE * std::cos(ecc));
  const double xp = kA * (std::cos(ecc) - kE), yp = b * std::sin(ecc);
  const double vxp = -kA * rate * std::sin(ecc), vyp = b * rate * std::cos(ecc);
  const double cw = std::cos(kPeri), sw = std::sin(kPeri), cn = std::cos(kNode), sn = std::sin(kNode);
  const double ci = std::cos(kIncl), si = std::sin(kIncl);
  const double p[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
  const double q[3] = {-sw * cn - cw * sn * ci, cw * cn * ci - sw * sn, cw * si};
  for (int i = 0; i < 3; ++i) {
    r[i] = xp * p[i] + yp * q[i];
    v[i] = vxp * p[i] + vyp * q[i];
  }
}

void gravity(const double&, const double* y, const double*, double* a) {
  const double r2 = y[0] * y[0] + y[1] * y[1] + y[2] * y[2];
  const double f = -kMu / (r2 * std::sqrt(r2));
  for (int i = 0; i < 3; ++i) a[i] = f * y[i];
}

// Distance from the Kepler position after integrating from perihelion over `orbits` periods;
// the comparison is made at the time the integrator reached.
template <class Run>
double position_error(Run run, double orbits) {
  numeq = 3;
  double r[3], v[3], want_r[3], want_v[3];
  kepler_state(0.0, r, v);
  double t = 0.0;
  run(t, r, v, orbits * kPeriod);
  kepler_state(kSqrtMu / (kA * std::sqrt(kA)) * t, want_r, want_v);
  return std::hypot(r[0] - want_r[0], r[1] - want_r[1], r[2] - want_r[2]);
}

double fixed_step_error(Integrator integrate, double orbits, int steps_per_orbit) {
  const double h = kPeriod / steps_per_orbit;
  return position_error([&](double& t, double* r, double* v, double tend) { integrate(t, r, v, h, tend, gravity); },
                        orbits);
}

struct OrderCase {
  const char* name;
  Integrator run;
  double orbits;
  int steps_per_orbit;  // the coarser of the two runs
  double order;
  const char* why;
};
const OrderCase kOrders[] = {
    {"de_rk4", de_rk4, 10, 2000, 4, "fourth order"},
    {"de_ada", de_ada, 10, 2000, 4, "fourth order"},
    {"de_pcm", de_pcm, 10, 4000, 2, "second order"},
    {"de_ham", de_ham, 1, 800, 4, "fourth order while its truncation error dominates"},
    // The single-precision 4/3 in de_ham's predictor leaves an energy drift proportional to h
    // (about 1e-9 of the energy per orbit at 4000 steps an orbit), whose phase error grows with
    // the square of the time: over ten orbits it hides the fourth order and the error halves
    // with h (1.5e-6 AU at 3200 steps an orbit, 7e-7 at 6400).
    {"de_ham", de_ham, 10, 3200, 1, "ten orbits: the first-order error of the rounded 4/3"},
};

TEST(TwoBody, ErrorFallsAtTheOrderOfEachIntegrator) {
  for (const auto& c : kOrders) {
    const double coarse = fixed_step_error(c.run, c.orbits, c.steps_per_orbit);
    const double fine = fixed_step_error(c.run, c.orbits, 2 * c.steps_per_orbit);
    EXPECT_NEAR(std::log2(coarse / fine), c.order, 0.25)
        << c.name << " over " << c.orbits << " orbits, " << c.why << ": errors " << coarse << ", " << fine;
  }
}

// de_adc against its bounds. The ratio it tests grows as h^5, so bounds 1000 times tighter give
// steps 1000^(1/5) = 4 times shorter and, for a fourth-order method, an error about
// 1000^(4/5) = 250 times smaller. The first h is a sensible one: the start-up steps are never
// tested, and a far too long first step would leave its error in the result whatever the bounds.
TEST(TwoBody, AdcErrorFollowsItsBounds) {
  const auto adc_error = [](double upper, double& h) {
    local_err = {upper, upper / 100.0};
    return position_error([&](double& t, double* r, double* v, double tend) { de_adc(t, r, v, h, tend, gravity); },
                          10.0);
  };
  double h_loose = 0.01, h_tight = 0.01;
  const double loose = adc_error(1e-9, h_loose);
  const double tight = adc_error(1e-12, h_tight);
  EXPECT_LT(tight, 1e-7);
  EXPECT_GT(loose / tight, 60.0) << loose << " " << tight;
  EXPECT_LT(loose / tight, 1000.0) << loose << " " << tight;
  // Both end at perihelion; the tighter bounds leave a step about 4 times shorter there.
  EXPECT_EQ(h_loose / h_tight, 4.0) << h_loose << " " << h_tight;
}

}  // namespace
