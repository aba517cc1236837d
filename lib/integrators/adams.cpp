/*
 * Gives the shared multistep engine its fourth-order Adams formulas, which the engine applies once
 * to y' with the accelerations and once to y with y'. The fixed-step call leaves its checks to
 * fixed_step; the controlled call makes them itself, then passes the error bounds and the caller's
 * h, which the engine halves or doubles when it drops a step.
 */
#include "integrator_steps.h"

// Adams-Bashforth-Moulton predictor-corrector of fourth order with Milne's modifiers, with
// fixed (de_ada) and controlled (de_adc) step.

namespace {

struct Adams {
  static constexpr int start_steps = 3;
  static constexpr int accelerations = 4;
  // 251/270 and 19/270, each the nearest single-precision number.
  static constexpr double predictor_mod = 0.9296296238899231;
  static constexpr double corrector_mod = 0.07037036865949631;

  template <class X, class D>
  static double predict(const double h, const X& x, const D& d) {
    return x(0) + h / 24.0 * (55.0 * d(0) - 59.0 * d(1) + 37.0 * d(2) - 9.0 * d(3));
  }
  template <class X, class D>
  static double correct(const double h, const X& x, const D& d, const double dnew) {
    return x(0) + h / 24.0 * (9.0 * dnew + 19.0 * d(0) - 5.0 * d(1) + d(2));
  }
};

}  // namespace

void de_ada(double& t, double* y, double* yp, const double& h, const double& tend, const de_accel f) {
  celkit::detail::fixed_step<Adams>(t, y, yp, h, tend, f);
}

void de_adc(double& t, double* y, double* yp, double& h, const double& tend, const de_accel f) {
  using namespace celkit::detail;
  const std::int32_t n = numeq;
  const double end = tend;
  // At least one equation is required: with none, no error could exceed the lower bound, and the
  // engine would keep dropping steps and doubling h.
  if (!runnable(n, 1, t, y, yp, h, end)) return;
  const StepControl control{local_err.upper, local_err.lower};
  multistep<Adams>(n, t, y, yp, h, end, f, &control);
}
