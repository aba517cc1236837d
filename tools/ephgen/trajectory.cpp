#include "trajectory.h"

#include <boost/numeric/odeint.hpp>
#include <stdexcept>

namespace celkit::ephgen {

namespace odeint = boost::numeric::odeint;

namespace {

// Extended precision throughout the integration: in double, the rounding of some 10^5 steps
// of extrapolation moves Mercury by a kilometre over a century.
using Real = long double;
using Dense = odeint::bulirsch_stoer_dense_out<ExtendedState, Real, ExtendedState, Real>;

void system(const ExtendedState& x, ExtendedState& rate, Real /*t*/) { motion(x, rate); }
// The same motion in reversed time, s = -t: the stepper runs forward in s, which it does far
// better than backward in t (its step control shrinks negative steps needlessly).
void reversed_system(const ExtendedState& x, ExtendedState& rate, Real /*s*/) {
  motion(x, rate);
  for (Real& r : rate) r = -r;
}

// A first step of a few days; the extrapolation adapts it at once.
constexpr Real kFirstStep = 2.0;

ExtendedState extended(const State& x) {
  ExtendedState out;
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = x[i];
  return out;
}

}  // namespace

struct Trajectory::Stepper {
  Dense dense;
  Real first;
  Real previous;
  bool stepped = false;
  ExtendedState start;
};

Trajectory::Trajectory(const State& state, double epoch, double first, double tolerance_scale)
    : stepper_(std::make_unique<Stepper>(Stepper{
          Dense(kAbsoluteTolerance * tolerance_scale, kRelativeTolerance * tolerance_scale, 1.0, 1.0, 0.0,
                true),
          first, first, false,
          extended(state)})) {
  auto& dense = stepper_->dense;
  if (first != epoch) {
    // To the first date by the same stepper, ending on it by its interpolant; backward as
    // forward in reversed time.
    const Real direction = first > epoch ? 1.0 : -1.0;
    const Real target = direction * first;
    dense.initialize(stepper_->start, direction * epoch, kFirstStep);
    do {
      if (direction > 0.0) dense.do_step(system);
      else dense.do_step(reversed_system);
    } while (dense.current_time() < target);
    dense.calc_state(target, stepper_->start);
  }
  dense.initialize(stepper_->start, first, kFirstStep);
}

Trajectory::~Trajectory() = default;

State Trajectory::at(double t) {
  Stepper& s = *stepper_;
  if (t < s.previous) throw std::logic_error("Trajectory::at: dates must not decrease");
  s.previous = t;
  ExtendedState x = s.start;
  if (s.stepped || t != s.first) {
    while (!s.stepped || s.dense.current_time() < t) {
      s.dense.do_step(system);
      s.stepped = true;
    }
    s.dense.calc_state(t, x);
  }
  State out;
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = static_cast<double>(x[i]);
  return out;
}

}  // namespace celkit::ephgen
