#include "trajectory.h"

#include <boost/numeric/odeint.hpp>
#include <stdexcept>
#include <variant>

namespace celkit::ephgen {

namespace odeint = boost::numeric::odeint;

namespace {

// The coarse integration's tolerances, times the fine one's.
constexpr double kCoarseScale = 100.0;
// A first step of a few days; the extrapolation adapts it at once.
constexpr double kFirstStep = 2.0;

}  // namespace

// One dense-output run in the precision Real.
template <typename Real>
struct Trajectory::Run {
  using Vector = std::array<Real, 6 * kModelBodies>;
  using Dense = odeint::bulirsch_stoer_dense_out<Vector, Real, Vector, Real>;

  static void system(const Vector& x, Vector& rate, Real /*t*/) { motion(x, rate); }
  // The same motion in reversed time, s = -t: the stepper runs forward in s, which it does far
  // better than backward in t (its step control shrinks negative steps needlessly).
  static void reversed_system(const Vector& x, Vector& rate, Real /*s*/) {
    motion(x, rate);
    for (Real& r : rate) r = -r;
  }

  Run(const State& state, double epoch, double first, double scale)
      // Interpolation errors enter the step control: the dense output serves the file.
      : dense(kAbsoluteTolerance * scale, kRelativeTolerance * scale, 1.0, 1.0, 0.0, true),
        first(first),
        previous(first) {
    for (std::size_t i = 0; i < state.size(); ++i) start[i] = state[i];
    if (first != epoch) {
      // To the first date, ending on it by the interpolant; backward as forward in reversed time.
      const Real direction = first > epoch ? 1.0 : -1.0;
      const Real target = direction * first;
      dense.initialize(start, direction * epoch, kFirstStep);
      do {
        if (direction > 0.0) dense.do_step(system);
        else dense.do_step(reversed_system);
      } while (dense.current_time() < target);
      dense.calc_state(target, start);
    }
    dense.initialize(start, first, kFirstStep);
  }

  State at(double t) {
    if (t < previous) throw std::logic_error("Trajectory::at: dates must not decrease");
    previous = t;
    Vector x = start;
    if (stepped || t != first) {
      while (!stepped || dense.current_time() < t) {
        dense.do_step(system);
        stepped = true;
      }
      dense.calc_state(t, x);
    }
    State out;
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = static_cast<double>(x[i]);
    return out;
  }

  Dense dense;
  double first;
  double previous;
  bool stepped = false;
  Vector start{};
};

struct Trajectory::Stepper {
  template <typename Real>
  Stepper(std::in_place_type_t<Run<Real>> type, const State& state, double epoch, double first, double scale)
      : run(type, state, epoch, first, scale) {}
  std::variant<Run<long double>, Run<double>> run;
};

Trajectory::Trajectory(const State& state, double epoch, double first, Precision precision, double tolerance_scale)
    : stepper_(precision == fine ? std::make_unique<Stepper>(std::in_place_type<Run<long double>>, state, epoch, first,
                                                             tolerance_scale)
                                 : std::make_unique<Stepper>(std::in_place_type<Run<double>>, state, epoch, first,
                                                             tolerance_scale * kCoarseScale)) {}

Trajectory::~Trajectory() = default;

State Trajectory::at(double t) {
  return std::visit([t](auto& run) { return run.at(t); }, stepper_->run);
}

}  // namespace celkit::ephgen
