/*
 * Plugs two sets of formulas into the shared multistep engine, which does the start-up, the
 * modifiers and the end test. Each struct states how many start-up steps and past accelerations
 * its formulas reach back to, so these constants must change together with the formulas. The
 * caller's h is never altered.
 */
#include "integrator_steps.h"

// Hamming's modified predictor-corrector (de_ham) and the midpoint-trapezoidal pair (de_pcm),
// both with fixed step.

namespace {

struct Hamming {
  static constexpr int start_steps = 3;
  // Three derivatives suffice, d(0) to d(2), although predict reaches back to the state x(3); that
  // state is why three start-up steps are needed.
  static constexpr int accelerations = 3;
  // 112/121, 9/121 and 4/3, each the nearest single-precision number.
  static constexpr double predictor_mod = 0.9256198406219482;
  static constexpr double corrector_mod = 0.07438016682863235;
  static constexpr double four_thirds = 1.3333333730697632;

  template <class X, class D>
  static double predict(const double h, const X& x, const D& d) {
    return x(3) + four_thirds * h * (2.0 * d(0) - d(1) + 2.0 * d(2));
  }
  template <class X, class D>
  static double correct(const double h, const X& x, const D& d, const double dnew) {
    // The state weights sum to one, (9 - 1) / 8, so a constant solution is reproduced exactly
    // apart from rounding.
    return (9.0 * x(0) - x(2)) / 8.0 + 3.0 * h / 8.0 * (dnew + 2.0 * d(0) - d(1));
  }
};

struct Midpoint {
  static constexpr int start_steps = 1;
  // Only the current acceleration is used, so the engine's loop over older accelerations does not
  // run.
  static constexpr int accelerations = 1;
  // 4/5 and 1/5, each the nearest single-precision number.
  static constexpr double predictor_mod = 0.800000011920929;
  static constexpr double corrector_mod = 0.20000000298023224;

  template <class X, class D>
  static double predict(const double h, const X& x, const D& d) {
    return x(1) + 2.0 * h * d(0);
  }
  template <class X, class D>
  static double correct(const double h, const X& x, const D& d, const double dnew) {
    return x(0) + h / 2.0 * (d(0) + dnew);
  }
};

}  // namespace

void de_ham(double& t, double* y, double* yp, const double& h, const double& tend, const de_accel f) {
  celkit::detail::fixed_step<Hamming>(t, y, yp, h, tend, f);
}

void de_pcm(double& t, double* y, double* yp, const double& h, const double& tend, const de_accel f) {
  celkit::detail::fixed_step<Midpoint>(t, y, yp, h, tend, f);
}
