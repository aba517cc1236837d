#ifndef CELKIT_EPHGEN_INITIAL_STATE_FIT_H
#define CELKIT_EPHGEN_INITIAL_STATE_FIT_H

// The state at J2000 from which the model's integration follows the theories best: the nine
// bodies' heliocentric positions and velocities (54 parameters) fitted by least squares to the
// theories' positions at many dates, so that the theories' truncated periodic terms average out.
//
// The targets, all heliocentric on ICRF axes (reference_theories.h): Mercury to Neptune from
// VSOP87, the Earth-Moon barycentre from VSOP87's Earth and ELP 2000-82B's Moon, Pluto from
// libnova's series for it. Gauss-Newton with
// each body's partial derivatives from its own two-body motion about the Sun (the other bodies
// move it little), and the residuals from a full integration of the model at each iteration.
// The asteroids of the model are not fitted: they start from their own states at J2000
// (asteroids.h), held fixed relative to the Sun.

#include <functional>
#include <vector>

#include "solar_system.h"

namespace celkit::ephgen {

/// Position (AU) after `dt` days of two-body motion from the state `s` (position, AU; velocity,
/// AU/day) about a centre of parameter `mu` (AU^3/day^2). Meant for ellipses (negative energy);
/// any dt, forward or back.
std::array<double, 3> two_body_position(const std::array<double, 6>& s, double mu, double dt);

/// The dates a fit over `first` to `last` (JD) uses: both ends and evenly between, at most
/// `step` days apart.
std::vector<double> fit_dates(double first, double last, double step);

/// The range of dates of libnova's series for Pluto (the published series it follows is made for
/// 1885 to 2099; outside it departs by minutes of arc): Pluto is fitted at the dates within it
/// only, which a span of 1950 to 2050 lies within.
inline constexpr double kPlutoSeriesFirst = 2409542.5;  // 1885-01-01 0h
inline constexpr double kPlutoSeriesLast = 2488069.5;   // 2100-01-01 0h

/// The theories' target positions at one date (AU): [b - 1] for body b = 1 to 9, heliocentric.
using Targets = std::array<std::array<double, 3>, kBodies - 1>;
Targets targets_at(double jd);

/// The theories' heliocentric states at one date: [b - 1] for body b = 1 to 9, positions (AU)
/// as targets_at gives them, velocities (AU/day) by five-point central differences of them
/// (steps of 0.25 day).
std::array<std::array<double, 6>, kBodies - 1> theory_states(double jd);

/// The outcome of a fit.
struct FittedStart {
  State at_j2000;            // the barycentric state of the whole model at J2000
  int iterations = 0;        // integrations run
  double last_change = 0.0;  // the last iteration's largest RMS change of a body's positions, km
};

/// Fits the state at J2000 to the theories at `dates` (JD, increasing), the asteroids at
/// asteroids_at_j2000(). Stops when an
/// iteration integrated as finely as the file moves no body's fitted positions by more than
/// 5 km RMS, or after 12 iterations.
/// `progress` (if set) is called after each iteration with its number.
FittedStart fit_initial_state(const std::vector<double>& dates, const std::function<void(int)>& progress = {});

/// The same with the targets at `dates` given (targets_at of each) and the asteroids'
/// heliocentric states at J2000 (AU, AU/day).
std::vector<Targets> targets_at(const std::vector<double>& dates);
FittedStart fit_initial_state(const std::vector<double>& dates, const std::vector<Targets>& targets,
                              const std::array<std::array<double, 6>, kAsteroids>& asteroids,
                              const std::function<void(int)>& progress = {});

/// The model's positions at `dates` (JD, increasing) from a state at J2000, as the fit compares
/// them with the targets (heliocentric), AU; integrated as the file is, or coarsely (see
/// Trajectory).
std::vector<Targets> model_positions(const State& at_j2000, const std::vector<double>& dates, bool coarse = false);

}  // namespace celkit::ephgen

#endif
