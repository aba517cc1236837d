#include "integrator_steps.h"

// The integrators' global records and the Runge-Kutta-Nystrom integrator, which also starts
// the multistep integrators.

std::int32_t numeq = 0;
local_err_bounds local_err = {0.0, 0.0};

namespace celkit::detail {

void rkn_step(const std::int32_t n, double& t, double* y, double* yp, const double h, const de_accel f) {
  Vec k1, k2, k3, k4, ys, yps;
  const double th = t + 0.5 * h;
  const double tn = t + h;
  const double h2 = h / 2.0, hh8 = h * h / 8.0, hh2 = h * h / 2.0, hh6 = h * h / 6.0, h6 = h / 6.0;

  f(t, y, yp, k1.data());
  for (std::int32_t i = 0; i < n; ++i) {
    ys[i] = y[i] + h2 * yp[i] + hh8 * k1[i];
    yps[i] = yp[i] + h2 * k1[i];
  }
  f(th, ys.data(), yps.data(), k2.data());
  // The third stage takes its position from k1, like the second: with k2 the method would be
  // of third order only.
  for (std::int32_t i = 0; i < n; ++i) {
    ys[i] = y[i] + h2 * yp[i] + hh8 * k1[i];
    yps[i] = yp[i] + h2 * k2[i];
  }
  f(th, ys.data(), yps.data(), k3.data());
  for (std::int32_t i = 0; i < n; ++i) {
    ys[i] = y[i] + h * yp[i] + hh2 * k3[i];
    yps[i] = yp[i] + h * k3[i];
  }
  f(tn, ys.data(), yps.data(), k4.data());
  for (std::int32_t i = 0; i < n; ++i) {
    y[i] = y[i] + h * yp[i] + hh6 * (k1[i] + k2[i] + k3[i]);
    yp[i] = yp[i] + h6 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
  }
  t = tn;
}

}  // namespace celkit::detail

void de_rk4(double& t, double* y, double* yp, const double& h, const double& tend, const de_accel f) {
  using namespace celkit::detail;
  const std::int32_t n = numeq;
  // Copies, so that a caller passing one variable for two arguments does not move the goal.
  const double step = h, end = tend;
  if (!runnable(n, 0, t, y, yp, step, end)) return;
  for (;;) {
    const double before = t;
    rkn_step(n, t, y, yp, step, f);
    if (finished(t, before, end)) return;
  }
}
