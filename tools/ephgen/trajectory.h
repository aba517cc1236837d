#ifndef CELKIT_EPHGEN_TRAJECTORY_H
#define CELKIT_EPHGEN_TRAJECTORY_H

// The model's motion, integrated by Bulirsch-Stoer extrapolation (Boost.Odeint): from a state
// at one date to the first date wanted, then forward with dense output, so that a run of
// increasing dates is served by the integrator's own steps and interpolants.

#include <memory>

#include "solar_system.h"

namespace celkit::ephgen {

/// The integrator's tolerances per step: relative and absolute (AU, AU/day). With them the
/// default century changes by at most 2.5 m when they are halved (README).
inline constexpr double kRelativeTolerance = 1e-15;
inline constexpr double kAbsoluteTolerance = 1e-17;

class Trajectory {
 public:
  /// fine: the file's integration, the state in extended precision (in double the rounding
  /// of the steps builds up to a kilometre for Mercury over a century); coarse: in double at
  /// 100 times the tolerances, some five times quicker, for the fit's first iterations.
  enum Precision { fine, coarse };

  /// Starts from `state` at `epoch` and integrates to `first` (either direction); dates are
  /// days from J2000 (JD 2451545.0, TDB). `tolerance_scale` multiplies both tolerances (1 for
  /// the file; smaller to measure the integration error).
  Trajectory(const State& state, double epoch, double first, Precision precision = fine, double tolerance_scale = 1.0);
  ~Trajectory();
  Trajectory(const Trajectory&) = delete;
  Trajectory& operator=(const Trajectory&) = delete;

  /// The state at `t` (days from J2000). `t` must not come before `first` nor before the
  /// previous call's date (the integration runs forward only); such a `t` throws
  /// std::logic_error.
  State at(double t);

 private:
  struct Stepper;
  template <typename Real>
  struct Run;
  std::unique_ptr<Stepper> stepper_;
};

}  // namespace celkit::ephgen

#endif
