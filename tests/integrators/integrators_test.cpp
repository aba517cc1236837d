#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <limits>

#include "celkit/integrators.h"

// The integrators' step counts, time bookkeeping, exactness on polynomials, the guards against
// calls that could not end, and de_adc's step control.

namespace {

using Integrator = void (*)(double&, double*, double*, const double&, const double&, de_accel);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the callbacks below saw; reset by each test.
int g_calls = 0;
double g_clock_error = 0.0;        // largest |t - y[0]| seen by clock_accel
std::array<double, 36> g_accel{};  // the constant y'' of const_accel
std::array<double, 36> g_rate{};   // lambda of exp_accel: y'' = lambda^2 y

void reset() {
  g_calls = 0;
  g_clock_error = 0.0;
  g_accel.fill(0.0);
}

// y'' = 0; component 0 starts with y = t, y' = 1 and so keeps y = t: it tells whether each call
// receives the time of the state it is given.
void clock_accel(const double& t, const double* y, const double*, double* a) {
  ++g_calls;
  if (numeq > 0) g_clock_error = std::max(g_clock_error, std::fabs(t - y[0]));
  for (int i = 0; i < numeq; ++i) a[i] = 0.0;
}

void const_accel(const double&, const double*, const double*, double* a) {
  ++g_calls;
  for (int i = 0; i < numeq; ++i) a[i] = g_accel[i];
}

void oscillator(const double&, const double* y, const double*, double* a) {
  ++g_calls;
  a[0] = -y[0];
}

void exp_accel(const double&, const double* y, const double*, double* a) {
  ++g_calls;
  for (int i = 0; i < numeq; ++i) a[i] = g_rate[i] * g_rate[i] * y[i];
}

// de_adc with its step given by value, for the tables of fixed-step integrators.
void adc_by_value(double& t, double* y, double* yp, const double& h, const double& tend, de_accel f) {
  double step = h;
  de_adc(t, y, yp, step, tend, f);
}

// How each multistep integrator begins: start-up de_rk4 steps, and the accelerations its
// formulas use; de_rk4 itself has neither.
struct Method {
  const char* name;
  Integrator run;
  int start_steps, accelerations;
  // Callbacks of a call of `steps` steps: four per de_rk4 step, the older accelerations of the
  // start-up, two per predictor-corrector step.
  int calls(int steps) const {
    if (start_steps == 0) return 4 * steps;
    return 4 * start_steps + (accelerations - 1) + 2 * (steps - start_steps);
  }
  // Steps of a call that ends at its first end test.
  int fewest_steps() const { return start_steps == 0 ? 1 : start_steps + 2; }
};
constexpr Method kRk4{"de_rk4", de_rk4, 0, 0};
constexpr Method kAda{"de_ada", de_ada, 3, 4};
constexpr Method kHam{"de_ham", de_ham, 3, 3};
constexpr Method kPcm{"de_pcm", de_pcm, 1, 1};
constexpr Method kFixed[] = {kRk4, kAda, kHam, kPcm};

// t + k h by repeated addition, as the integrators form their times.
double after(double t, double h, int k) {
  for (int i = 0; i < k; ++i) t += h;
  return t;
}

struct StepCase {
  Method m;
  double tend_in_steps;  // tend = t + this many h; NaN for a tend that is not a number
  int steps;
  const char* why;
};
const StepCase kSteps[] = {
    {kRk4, 0.0, 1, "tend = t: one step"},
    {kRk4, -3.0, 1, "tend before t: one step"},
    {kRk4, 2.5, 3, "the last step is not shortened"},
    {kRk4, 3.0, 3, "a tend on the grid is reached, not passed"},
    {kRk4, kNaN, 1, "tend not a number: one step"},
    {kAda, 0.0, 5, "start-up, first step and one main step"},
    {kAda, 7.5, 8, "the last step is not shortened"},
    {kAda, kNaN, 5, "tend not a number: ends after the first main step"},
    {kHam, -1.0, 5, "start-up, first step and one main step"},
    {kHam, 7.5, 8, "the last step is not shortened"},
    {kPcm, 0.0, 3, "one de_rk4 step, first step and one main step"},
    {kPcm, 3.5, 4, "the last step is not shortened"},
    {kPcm, kNaN, 3, "tend not a number: ends after the first main step"},
};

TEST(Integrators, StepCountsCallbacksAndTimes) {
  numeq = 2;
  const double t0 = 10.0, h = 0.25;  // both exact in binary: the tends fall where the table says
  for (const auto& c : kSteps) {
    reset();
    double t = t0;
    double y[2] = {t0, 3.0}, yp[2] = {1.0, -2.0};
    c.m.run(t, y, yp, h, t0 + c.tend_in_steps * h, clock_accel);
    const double want = after(t0, h, c.steps);
    EXPECT_EQ(t, want) << c.m.name << ": " << c.why;
    EXPECT_EQ(g_calls, c.m.calls(c.steps)) << c.m.name << ": " << c.why;
    // Every stage or predicted state lies on the clock line, to far less than a step (de_ham's
    // predictions, with the single-precision 4/3, lie about 1e-8 off it).
    EXPECT_LT(g_clock_error, 1e-6) << c.m.name << ": " << c.why;
    EXPECT_NEAR(y[1], 3.0 - 2.0 * (want - t0), 1e-8) << c.m.name << ": " << c.why;
    EXPECT_EQ(yp[1], -2.0) << c.m.name << ": " << c.why;
  }
}

TEST(Integrators, ZeroEquationsAdvanceOnlyTheTime) {
  numeq = 0;
  for (const auto& m : kFixed) {
    reset();
    double t = 0.0, y[1] = {7.0}, yp[1] = {8.0};
    m.run(t, y, yp, 0.25, 2.0, clock_accel);
    EXPECT_EQ(t, 2.0) << m.name;
    EXPECT_EQ(g_calls, m.calls(8)) << m.name << ": the callback is still called";
    EXPECT_EQ(y[0], 7.0) << m.name;
    EXPECT_EQ(yp[0], 8.0) << m.name;
  }
}

TEST(Rk4, UnacceleratedStepIsExact) {
  numeq = 3;
  reset();
  double t = 0.5, y[3] = {1.0, -2.0, 0.3}, yp[3] = {0.7, 0.01, -5.0};
  const double h = 0.3;
  const double want[3] = {y[0] + h * yp[0], y[1] + h * yp[1], y[2] + h * yp[2]};
  de_rk4(t, y, yp, h, 0.0, const_accel);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(y[i], want[i]) << "component " << i;
  EXPECT_EQ(yp[0], 0.7);
  EXPECT_EQ(yp[1], 0.01);
  EXPECT_EQ(yp[2], -5.0);
}

TEST(Rk4, OscillatorStep) {
  numeq = 1;
  double t = 0.0, y = 1.0, yp = 0.0;
  de_rk4(t, &y, &yp, 0.1, 0.0, oscillator);
  EXPECT_NEAR(y, std::cos(0.1), 1e-7);
  EXPECT_NEAR(yp, -std::sin(0.1), 1e-7);
}

// Global error of de_rk4 on y'' = -y over [0, 10]: halving h divides it by 2^4 = 16. A third
// stage that took its position from k2 instead of k1 would divide it by about 8 only.
TEST(Rk4, FourthOrderOnTheOscillator) {
  numeq = 1;
  const auto error = [](double h) {
    double t = 0.0, y = 1.0, yp = 0.0;
    de_rk4(t, &y, &yp, h, 10.0, oscillator);
    return std::hypot(y - std::cos(t), yp + std::sin(t));
  };
  const double order = std::log2(error(0.1) / error(0.05));
  EXPECT_NEAR(order, 4.0, 0.1);
}

// y'' = c reproduced by every fixed-step integrator: y = y0 + v0 s + c s^2/2, y' = v0 + c s.
// Component 0 has c = 0. de_ham holds 4/3 in single precision, which leaves errors of about 1e-9
// of the distance travelled instead of rounding errors; it is checked at that level.
TEST(Integrators, ConstantAccelerationIsExact) {
  numeq = 3;
  const double t0 = 0.3, h = 0.1, tend = 3.0;
  const double y0[3] = {1.0, -2.0, 0.5}, v0[3] = {1.25, 0.5, -3.0}, acc[3] = {0.0, -0.5, 2.0};
  for (const auto& m : kFixed) {
    reset();
    std::copy_n(acc, 3, g_accel.begin());
    double t = t0, y[3], yp[3];
    std::copy_n(y0, 3, y);
    std::copy_n(v0, 3, yp);
    m.run(t, y, yp, h, tend, const_accel);
    ASSERT_GE(t, tend) << m.name;
    const double s = t - t0;
    const double tolerance = m.run == de_ham ? 1e-8 : 1e-13;
    for (int i = 0; i < 3; ++i) {
      const double want_y = y0[i] + v0[i] * s + acc[i] * s * s / 2.0;
      const double want_v = v0[i] + acc[i] * s;
      EXPECT_NEAR(y[i], want_y, tolerance * (std::fabs(want_y) + std::fabs(y0[i]) + 1.0)) << m.name << " y" << i;
      EXPECT_NEAR(yp[i], want_v, tolerance * (std::fabs(want_v) + std::fabs(v0[i]) + 1.0)) << m.name << " y'" << i;
    }
  }
}

// All 36 components are integrated, the last as well as the first.
TEST(Integrators, ThirtySixEquations) {
  numeq = 36;
  for (const auto& m : kFixed) {
    reset();
    double t = 0.0, y[36], yp[36];
    for (int i = 0; i < 36; ++i) {
      g_accel[i] = 0.25 * i;
      y[i] = i;
      yp[i] = -1.0;
    }
    m.run(t, y, yp, 0.5, 4.0, const_accel);
    const double s = t;
    const double tolerance = m.run == de_ham ? 1e-8 : 1e-13;
    for (int i : {0, 17, 35}) {
      EXPECT_NEAR(y[i], i - s + 0.125 * i * s * s, tolerance * (1.0 + i + s * s * i + s)) << m.name << " y" << i;
      EXPECT_NEAR(yp[i], -1.0 + 0.25 * i * s, tolerance * (1.0 + i * s)) << m.name << " y'" << i;
    }
  }
}

// Calls that the steps could never end, or that would work beyond the 36-value arrays, return at
// once with nothing changed and no callback made.
struct RefusedCase {
  std::int32_t n;
  double h, tend;
  const char* why;
};
const RefusedCase kRefused[] = {
    {-1, 0.1, 1.0, "a negative equation count"},
    {2, 0.0, 1.0, "zero step with tend after t"},
    {2, -0.1, 1.0, "negative step with tend after t"},
    {2, kNaN, 1.0, "a step that is not a number, with tend after t"},
};

TEST(Integrators, RefusedCallsChangeNothing) {
  const Method all[] = {kRk4, kAda, kHam, kPcm, {"de_adc", adc_by_value, 3, 4}};
  local_err = {1e-6, 1e-9};
  for (const auto& m : all) {
    for (const auto& c : kRefused) {
      reset();
      numeq = c.n;
      double t = 0.0, y[2] = {1.0, 2.0}, yp[2] = {3.0, 4.0};
      m.run(t, y, yp, c.h, c.tend, clock_accel);
      EXPECT_EQ(t, 0.0) << m.name << ": " << c.why;
      EXPECT_EQ(g_calls, 0) << m.name << ": " << c.why;
      EXPECT_EQ(y[0], 1.0) << m.name << ": " << c.why;
      EXPECT_EQ(yp[1], 4.0) << m.name << ": " << c.why;
    }
  }
  // de_adc's ratio test needs at least one position.
  reset();
  numeq = 0;
  double t = 0.0, h = 0.1, y[1] = {1.0}, yp[1] = {1.0};
  de_adc(t, y, yp, h, 1.0, clock_accel);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(h, 0.1);
  EXPECT_EQ(g_calls, 0);
}

// More equations than the 36-value work arrays hold is a failure, not a call with nothing to
// do: t and every component the caller gave come back NaN, and no callback is made.
TEST(Integrators, MoreEquationsThanTheArraysHoldGiveNaN) {
  const Method all[] = {kRk4, kAda, kHam, kPcm, {"de_adc", adc_by_value, 3, 4}};
  local_err = {1e-6, 1e-9};
  for (const std::int32_t n : {37, 39}) {
    for (const auto& m : all) {
      reset();
      numeq = n;
      double t = 0.0, y[40], yp[40];
      std::fill(std::begin(y), std::end(y), 1.0);
      std::fill(std::begin(yp), std::end(yp), 2.0);
      m.run(t, y, yp, 0.1, 1.0, clock_accel);
      EXPECT_TRUE(std::isnan(t)) << m.name << " N " << n;
      EXPECT_EQ(g_calls, 0) << m.name << " N " << n;
      for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(std::isnan(y[i])) << m.name << " N " << n << " y" << i;
        EXPECT_TRUE(std::isnan(yp[i])) << m.name << " N " << n << " y'" << i;
      }
      EXPECT_EQ(y[n], 1.0) << m.name << ": nothing past the N components is written";
      EXPECT_EQ(yp[n], 2.0) << m.name << ": nothing past the N components is written";
    }
  }
}

// Steps that do not move t forward end the call after the first step that could end it, where
// the step loop would otherwise never reach tend.
struct StuckCase {
  double t0, h, tend;
  const char* why;
};
const StuckCase kStuck[] = {
    {0.0, -0.1, -0.05, "negative step, tend before t but after t + h"},
    {2451545.0, 1e-10, 2451546.0, "a step below half the spacing of doubles at t"},
};

TEST(Integrators, StepsThatDoNotAdvanceEndTheCall) {
  numeq = 1;
  for (const auto& m : kFixed) {
    for (const auto& c : kStuck) {
      reset();
      double t = c.t0, y[1] = {1.0}, yp[1] = {0.0};
      m.run(t, y, yp, c.h, c.tend, clock_accel);
      const int steps = m.fewest_steps();
      EXPECT_EQ(t, after(c.t0, c.h, steps)) << m.name << ": " << c.why;
      EXPECT_EQ(g_calls, m.calls(steps)) << m.name << ": " << c.why;
    }
  }
}

// de_adc: exponential components y = e^(lambda t) keep the relative difference between
// corrected and predicted position the same at every step, about (3/8)(lambda h)^5:
// 3.1e-6 at lambda h = 0.1, 1.1e-7 at 0.05, 1.2e-9 at 0.02 and 3.7e-11 at 0.01.
// A component held at 1 (lambda = 0) has the ratio 0; one held at 0 has 0/0, not a number.
struct ControlCase {
  std::array<double, 3> rates;  // lambda per component; NaN marks a component held at 0
  double h, upper, lower, want_h;
  double tolerance;  // relative, of the exponentials at the end
  const char* why;
};
const ControlCase kControl[] = {
    {{1.0, 0.0, kNaN},
     0.1,
     1e-6,
     0.0,
     0.05,
     1e-6,
     "one component above the first bound halves h although the others are at 0"},
    {{1.0, 2.0, kNaN},
     0.01,
     1e-3,
     1e-10,
     0.01,
     1e-6,
     "one component above the second bound prevents doubling: h unchanged"},
    {{1.0, 2.0, kNaN},
     0.01,
     1e-3,
     1e-8,
     0.02,
     1e-6,
     "all at or below the second bound double h, once: at 0.02 the second is above it"},
    // The start-up steps at 0.4, 0.2 and 0.1 are never tested and stay in the result.
    {{1.0, 0.0, kNaN}, 0.4, 1e-6, 0.0, 0.05, 1e-3, "three halvings from 0.4"},
};

TEST(Adc, HalvesAndDoubles) {
  numeq = 3;
  const double tend = 3.0;
  for (const auto& c : kControl) {
    reset();
    local_err = {c.upper, c.lower};
    double t = 0.0, h = c.h, y[3], yp[3];
    for (int i = 0; i < 3; ++i) {
      const bool zero = std::isnan(c.rates[i]);
      g_rate[i] = zero ? 0.0 : c.rates[i];
      y[i] = zero ? 0.0 : 1.0;
      yp[i] = zero ? 0.0 : g_rate[i];
    }
    de_adc(t, y, yp, h, tend, exp_accel);
    EXPECT_EQ(h, c.want_h) << c.why;
    // The last restart may come shortly before tend, and its start-up and first step, four steps
    // with no end test, may pass it before the main step that ends the call.
    EXPECT_GE(t, tend) << c.why;
    EXPECT_LE(t, tend + 5.0 * c.want_h) << c.why;
    for (int i = 0; i < 3; ++i) {
      if (std::isnan(c.rates[i])) {
        EXPECT_EQ(y[i], 0.0) << c.why;
      } else {
        EXPECT_NEAR(y[i] / std::exp(c.rates[i] * t), 1.0, c.tolerance) << c.why << " component " << i;
      }
    }
  }
}

// Problems the step control never accepts: unaccelerated motion at or below any second bound
// doubles h at every try, a first bound below every ratio halves it at every try. Each try is a
// start-up and a first step (four steps of the current h, which become the restart point) and a
// rejected main step.
TEST(Adc, EndlessDoublingEndsAtTheEnd) {
  numeq = 1;
  reset();
  local_err = {1.0, 1e-12};
  double t = 0.0, h = 1.0, y = 1.0, yp = 0.5;
  de_adc(t, &y, &yp, h, 100.0, clock_accel);
  // Restart points 4, 12, 28, 60, 124 with h = 2, 4, 8, 16, 32: 124 is not before tend.
  EXPECT_EQ(t, 124.0);
  EXPECT_EQ(h, 32.0);
  EXPECT_NEAR(y, 1.0 + 0.5 * 124.0, 1e-12);
  EXPECT_EQ(yp, 0.5);
  EXPECT_EQ(g_calls, 5 * kAda.calls(5));
}

TEST(Adc, EndlessHalvingIsBounded) {
  numeq = 1;
  reset();
  local_err = {-1.0, -2.0};  // every ratio is above the first bound
  double t = 0.0, h = 1.0, y = 1.0, yp = 0.0;
  de_adc(t, &y, &yp, h, 100.0, const_accel);
  // The first try and 64 restarts, 65 halvings; the restart points approach 8 from below.
  EXPECT_EQ(h, std::ldexp(1.0, -65));
  EXPECT_EQ(g_calls, 65 * kAda.calls(5));
  EXPECT_GT(t, 7.999);
  EXPECT_LE(t, 8.0);
  EXPECT_EQ(y, 1.0);
}

TEST(Adc, RejectedStepAtTheEndReturnsTheRestartPoint) {
  numeq = 1;
  reset();
  local_err = {-1.0, -2.0};
  double t = 0.0, h = 0.5, y = 1.0, yp = 0.0;
  de_adc(t, &y, &yp, h, 0.0, const_accel);
  EXPECT_EQ(t, 2.0) << "start-up and first step: 4 h";
  EXPECT_EQ(h, 0.25);
  EXPECT_EQ(g_calls, kAda.calls(5));
}

}  // namespace
