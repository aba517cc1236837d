#ifndef CELKIT_LIB_INTEGRATOR_STEPS_H
#define CELKIT_LIB_INTEGRATOR_STEPS_H

// What the five integrators share: the fixed work-array size, the checks that keep a call from
// running without end or outside its arrays, the Runge-Kutta-Nystrom step that starts the
// multistep methods, and the multistep engine itself. Not installed.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "celkit/integrators.h"

namespace celkit::detail {

inline constexpr std::int32_t kMaxEquations = 36;
using Vec = std::array<double, kMaxEquations>;

/// Whether a call may run: N in [min_n, 36], and a positive h when tend lies after t (with
/// h <= 0, or h not a number, the steps would never reach tend). N above 36, more equations
/// than the work arrays hold, is a failure the caller must see: t and the N components of y
/// and y' are set to NaN (t unchanged would look like a call that had nothing to do).
inline bool runnable(std::int32_t n, std::int32_t min_n, double& t, double* y, double* yp, double h, double tend) {
  if (n > kMaxEquations) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    t = kNaN;
    std::fill_n(y, n, kNaN);
    std::fill_n(yp, n, kNaN);
    return false;
  }
  if (n < min_n) return false;
  return !(tend > t) || h > 0.0;
}

/// End test after a step from `before` to `t`: t is not below tend (also when tend is not a
/// number), or the step did not move t forward, so that further steps would never reach tend.
inline bool finished(double t, double before, double tend) { return !(t < tend) || !(t > before); }

/// One classical Runge-Kutta-Nystrom step of h from (t, y, yp); advances all three in place.
void rkn_step(std::int32_t n, double& t, double* y, double* yp, double h, de_accel f);

/// History of a multistep method: the last four states and accelerations, in a ring where step
/// n lives in slot n & 3.
struct History {
  std::array<Vec, 4> y, yp, a;
  static constexpr unsigned slot(unsigned n) { return n & 3u; }
};

/// Component i of a history ring, j steps back from step n: back(j) = x(n - j).
struct Back {
  const std::array<Vec, 4>& ring;
  unsigned n;
  std::int32_t i;
  double operator()(unsigned j) const { return ring[History::slot(n - j)][i]; }
};

/// Bounds of a step-size control; a null pointer means fixed steps.
struct StepControl {
  double upper, lower;
};

/// The predictor-corrector framework shared by de_ada, de_adc, de_ham and de_pcm.
///
/// Method M supplies:
///   start_steps    de_rk4 steps of the start-up
///   accelerations  how many past accelerations a(n), a(n-1), ... its formulas use
///   predictor_mod, corrector_mod   the two modifier constants
///   predict(h, x, d)        x(n+1) predicted; x(j) = x(n-j), d(j) = its derivative at n-j
///   correct(h, x, d, dnew)  x(n+1) corrected, dnew the derivative predicted for n+1
/// and the engine applies each formula to y' (with the accelerations) and to y (with y').
/// With control set, main steps are tested as de_adc describes and h is written back to h_io.
template <class M>
void multistep(std::int32_t n, double& t, double* y, double* yp, double& h_io, double tend, de_accel f,
               const StepControl* control) {
  // Restarts in a row without an accepted main step after which a controlled call gives up.
  constexpr int kMaxFutileRestarts = 64;
  static_assert(M::start_steps + 1 >= M::accelerations && M::start_steps < 4);

  History hist;
  Vec p{}, pp{}, c{}, cp{};  // raw predicted and corrected y and y' of the last step
  Vec pm, pmp, astar;        // modified predictor and the acceleration there
  double h = h_io;
  int futile = 0;

  for (;;) {
    // Start-up from (t, y, yp): states s(0) .. s(start_steps) by single de_rk4 steps.
    double times[4];
    times[0] = t;
    std::copy_n(y, n, hist.y[0].begin());
    std::copy_n(yp, n, hist.yp[0].begin());
    for (int k = 1; k <= M::start_steps; ++k) {
      hist.y[k] = hist.y[k - 1];
      hist.yp[k] = hist.yp[k - 1];
      times[k] = times[k - 1];
      rkn_step(n, times[k], hist.y[k].data(), hist.yp[k].data(), h, f);
    }
    // The older accelerations the first step needs; a(start_steps) itself is its first act.
    for (int k = M::start_steps - M::accelerations + 1; k < M::start_steps; ++k)
      f(times[k], hist.y[k].data(), hist.yp[k].data(), hist.a[k].data());

    // Step count; unsigned, so that it wraps (by a multiple of 4) on a very long run.
    unsigned step = M::start_steps;
    double tn = times[step];
    bool first = true;  // the first step has no predictor modifier, no control, no end test
    for (;;) {
      const unsigned now = History::slot(step);
      const unsigned next = History::slot(step + 1);
      f(tn, hist.y[now].data(), hist.yp[now].data(), hist.a[now].data());

      for (std::int32_t i = 0; i < n; ++i) {
        const Back ys{hist.y, step, i}, yps{hist.yp, step, i}, as{hist.a, step, i};
        const double np = M::predict(h, ys, yps);
        const double npp = M::predict(h, yps, as);
        pm[i] = first ? np : np - M::predictor_mod * (p[i] - c[i]);
        pmp[i] = first ? npp : npp - M::predictor_mod * (pp[i] - cp[i]);
        p[i] = np;
        pp[i] = npp;
      }
      const double tnext = tn + h;
      f(tnext, pm.data(), pmp.data(), astar.data());

      // Corrector; the new state goes into the slot of s(n-3), which only the predictor read.
      bool some_above_upper = false, some_above_lower = false;
      for (std::int32_t i = 0; i < n; ++i) {
        const Back ys{hist.y, step, i}, yps{hist.yp, step, i}, as{hist.a, step, i};
        cp[i] = M::correct(h, yps, as, astar[i]);
        c[i] = M::correct(h, ys, yps, pmp[i]);
        hist.yp[next][i] = cp[i] + M::corrector_mod * (pmp[i] - cp[i]);
        hist.y[next][i] = c[i] + M::corrector_mod * (pm[i] - c[i]);
        if (control != nullptr) {
          const double r = std::fabs((c[i] - p[i]) / c[i]);
          some_above_upper = some_above_upper || r > control->upper;
          some_above_lower = some_above_lower || r > control->lower;
        }
      }

      if (control != nullptr && !first && (some_above_upper || !some_above_lower)) {
        // Drop the step; start again from s(n), which the new state did not overwrite.
        t = tn;
        std::copy_n(hist.y[now].begin(), n, y);
        std::copy_n(hist.yp[now].begin(), n, yp);
        h = some_above_upper ? 0.5 * h : 2.0 * h;
        h_io = h;
        if (!(t < tend) || futile == kMaxFutileRestarts) return;
        ++futile;
        break;
      }

      const double before = tn;
      tn = tnext;
      ++step;
      if (!first) {
        futile = 0;
        if (finished(tn, before, tend)) {
          t = tn;
          std::copy_n(hist.y[next].begin(), n, y);
          std::copy_n(hist.yp[next].begin(), n, yp);
          return;
        }
      }
      first = false;
    }
  }
}

/// A fixed-step call of method M, after the checks every call makes.
template <class M>
void fixed_step(double& t, double* y, double* yp, const double h, const double tend, const de_accel f) {
  const std::int32_t n = numeq;
  double step = h;
  if (!runnable(n, 0, t, y, yp, step, tend)) return;
  multistep<M>(n, t, y, yp, step, tend, f, nullptr);
}

}  // namespace celkit::detail

#endif
