#ifndef CELKIT_EPHGEN_TRAJECTORY_H
#define CELKIT_EPHGEN_TRAJECTORY_H

// The model's motion, integrated by Bulirsch-Stoer extrapolation (Boost.Odeint): from a state
// at one date to the first date wanted, then forward with dense output, so that a run of
// increasing dates is served by the integrator's own steps and interpolants.

#include <memory>

#include "solar_system.h"

namespace celkit::ephgen {

/// The integrator's relative tolerance per step; with the absolute tolerance below it keeps
/// the integration error of the default century far below a metre (measured: README).
inline constexpr double kRelativeTolerance = 1e-15;
inline constexpr double kAbsoluteTolerance = 1e-17;

class Trajectory {
 public:
  /// Starts from `state` at `epoch` and integrates to `first` (either direction); dates are
  /// days from J2000 (JD 2451545.0, TDB). `tolerance_scale` multiplies both tolerances (1 for
  /// the file; smaller to measure the integration error).
  Trajectory(const State& state, double epoch, double first, double tolerance_scale = 1.0);
  ~Trajectory();
  Trajectory(const Trajectory&) = delete;
  Trajectory& operator=(const Trajectory&) = delete;

  /// The state at `t` (days from J2000). `t` must not come before `first` nor before the
  /// previous call's date (the integration runs forward only); such a `t` throws
  /// std::logic_error.
  State at(double t);

 private:
  struct Stepper;
  std::unique_ptr<Stepper> stepper_;
};

}  // namespace celkit::ephgen

#endif
