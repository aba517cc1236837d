#include "initial_state_fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "asteroids.h"
#include "reference_theories.h"
#include "trajectory.h"

namespace celkit::ephgen {

namespace {

constexpr double kMetreInAu = 1e-3 / kAu;
// The fit's schedule: coarse integrations while an iteration moves a body by more than 20 km
// RMS; done when one as fine as the file's moves none by more than 5 km. Each iteration shrinks
// the change some 40 to 140 times (measured), so the state is then within some 0.1 km of the
// least-squares solution.
constexpr double kCoarseUntil = 20.0;  // km
constexpr double kConverged = 5.0;     // km
constexpr int kMostIterations = 12;
constexpr std::size_t kPluto = 9;

using Vector6 = std::array<double, 6>;

// A theory's position at jd (km) in AU.
std::array<double, 3> au(const Vec3& km) { return {km[0] / kAu, km[1] / kAu, km[2] / kAu}; }

// The model's barycentric state from the fitted bodies' heliocentric states and the asteroids'.
State model_state(const std::array<Vector6, kBodies - 1>& fitted, const std::array<Vector6, kAsteroids>& asteroids) {
  std::array<Vector6, kModelBodies - 1> all{};
  std::copy(fitted.begin(), fitted.end(), all.begin());
  std::copy(asteroids.begin(), asteroids.end(), all.begin() + (kBodies - 1));
  return barycentric(all);
}

// Body b's partial derivatives of its positions at `dates` by its heliocentric state at J2000,
// from two-body motion (central differences), rows 3k to 3k + 2 for date k.
Eigen::MatrixXd two_body_partials(const Vector6& s, int b, const std::vector<double>& dates) {
  const double mu = kGm[0] + kGm[static_cast<std::size_t>(b)];
  const double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  const double v = std::sqrt(s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
  Eigen::MatrixXd j(3 * static_cast<Eigen::Index>(dates.size()), 6);
  for (int p = 0; p < 6; ++p) {
    const double delta = 1e-6 * (p < 3 ? r : v);
    Vector6 plus = s, minus = s;
    plus[static_cast<std::size_t>(p)] += delta;
    minus[static_cast<std::size_t>(p)] -= delta;
    for (std::size_t k = 0; k < dates.size(); ++k) {
      const double dt = dates[k] - j2000;
      const auto hi = two_body_position(plus, mu, dt), lo = two_body_position(minus, mu, dt);
      for (std::size_t c = 0; c < 3; ++c) j(static_cast<Eigen::Index>(3 * k + c), p) = (hi[c] - lo[c]) / (2.0 * delta);
    }
  }
  return j;
}

}  // namespace

// The f and g functions of the eccentric anomaly's change.
std::array<double, 3> two_body_position(const std::array<double, 6>& s, double mu, double dt) {
  const double r0 = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  const double v2 = s[3] * s[3] + s[4] * s[4] + s[5] * s[5];
  const double a = 1.0 / (2.0 / r0 - v2 / mu);
  const double n = std::sqrt(mu / (a * a * a));
  const double sigma = (s[0] * s[3] + s[1] * s[4] + s[2] * s[5]) / std::sqrt(mu * a);  // e sin E0
  const double c0 = 1.0 - r0 / a;                                                      // e cos E0
  // n dt = dE - c0 sin dE + sigma (1 - cos dE), solved for the part of dE beyond whole turns
  // (a century is hundreds of Mercury's) by Newton's method.
  constexpr double kTurn = 6.283185307179586;
  const double m = n * dt;
  const double reduced = m - kTurn * std::round(m / kTurn);
  double de = reduced;
  for (int k = 0; k < 50; ++k) {
    const double f = de - c0 * std::sin(de) + sigma * (1.0 - std::cos(de)) - reduced;
    const double df = 1.0 - c0 * std::cos(de) + sigma * std::sin(de);
    const double step = f / df;
    de -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  const double f = 1.0 - a / r0 * (1.0 - std::cos(de));
  const double g = (reduced - de + std::sin(de)) / n;
  return {f * s[0] + g * s[3], f * s[1] + g * s[4], f * s[2] + g * s[5]};
}

std::vector<double> fit_dates(double first, double last, double step) {
  const auto intervals = static_cast<std::size_t>(std::max(1.0, std::ceil((last - first) / step)));
  std::vector<double> dates(intervals + 1);
  for (std::size_t k = 0; k <= intervals; ++k)
    dates[k] = k == intervals ? last : first + (last - first) * static_cast<double>(k) / static_cast<double>(intervals);
  return dates;
}

std::array<Vector6, kBodies - 1> theory_states(double jd) {
  constexpr double h = 0.25;  // days
  const Targets at = targets_at(jd);
  const Targets m2 = targets_at(jd - 2 * h), m1 = targets_at(jd - h), p1 = targets_at(jd + h),
                p2 = targets_at(jd + 2 * h);
  std::array<Vector6, kBodies - 1> out{};
  for (std::size_t b = 0; b < kBodies - 1; ++b)
    for (std::size_t c = 0; c < 3; ++c) {
      out[b][c] = at[b][c];
      out[b][3 + c] = (m2[b][c] - 8.0 * m1[b][c] + 8.0 * p1[b][c] - p2[b][c]) / (12.0 * h);
    }
  return out;
}

Targets targets_at(double jd) {
  Targets t{};
  for (int b : {1, 2, 4, 5, 6, 7, 8, 9}) t[static_cast<std::size_t>(b - 1)] = au(reference_heliocentric(b, jd));
  t[2] = au(reference_emb_heliocentric(jd));
  return t;
}

std::vector<Targets> model_positions(const State& at_j2000, const std::vector<double>& dates, bool coarse) {
  std::vector<Targets> out(dates.size());
  Trajectory path(at_j2000, 0.0, dates.front() - j2000, coarse ? Trajectory::coarse : Trajectory::fine);
  for (std::size_t k = 0; k < dates.size(); ++k) {
    const State x = path.at(dates[k] - j2000);
    for (std::size_t b = 1; b < kBodies; ++b)
      for (std::size_t c = 0; c < 3; ++c) out[k][b - 1][c] = x[6 * b + c] - x[c];
  }
  return out;
}

std::vector<Targets> targets_at(const std::vector<double>& dates) {
  std::vector<Targets> targets(dates.size());
  for (std::size_t k = 0; k < dates.size(); ++k) targets[k] = targets_at(dates[k]);
  return targets;
}

FittedStart fit_initial_state(const std::vector<double>& dates, const std::function<void(int)>& progress) {
  return fit_initial_state(dates, targets_at(dates), asteroids_at_j2000(), progress);
}

FittedStart fit_initial_state(const std::vector<double>& dates, const std::vector<Targets>& targets,
                              const std::array<Vector6, kAsteroids>& asteroids,
                              const std::function<void(int)>& progress) {
  // The starting guess: the theories' states at J2000.
  std::array<Vector6, kBodies - 1> state = theory_states(j2000);
  // Each body's dates: all of them, but Pluto's within its series' range (all of them where that
  // holds fewer than two, which leave its six parameters loose).
  std::array<std::vector<std::size_t>, kBodies - 1> used;
  for (std::size_t b = 0; b < kBodies - 1; ++b)
    for (std::size_t k = 0; k < dates.size(); ++k)
      if (b + 1 != kPluto || (dates[k] >= kPlutoSeriesFirst && dates[k] <= kPlutoSeriesLast)) used[b].push_back(k);
  if (used[kPluto - 1].size() < 2) used[kPluto - 1] = used[0];
  // The partials change little as the state is corrected: formed and factorised once.
  std::vector<Eigen::ColPivHouseholderQR<Eigen::MatrixXd>> solvers;
  std::vector<Eigen::MatrixXd> partials;
  for (int b = 1; b < kBodies; ++b) {
    std::vector<double> its_dates;
    for (const std::size_t k : used[static_cast<std::size_t>(b - 1)]) its_dates.push_back(dates[k]);
    partials.push_back(two_body_partials(state[static_cast<std::size_t>(b - 1)], b, its_dates));
    solvers.emplace_back(partials.back());
  }

  FittedStart fit;
  for (fit.iterations = 1;; ++fit.iterations) {
    // Far from the solution a coarse integration shows the way as well and sooner.
    const bool coarse = fit.iterations == 1 || fit.last_change > kCoarseUntil;
    const std::vector<Targets> model = model_positions(model_state(state, asteroids), dates, coarse);
    fit.last_change = 0.0;
    for (std::size_t b = 0; b < kBodies - 1; ++b) {
      Eigen::VectorXd residual(3 * static_cast<Eigen::Index>(used[b].size()));
      for (std::size_t row = 0; row < used[b].size(); ++row)
        for (std::size_t c = 0; c < 3; ++c)
          residual(static_cast<Eigen::Index>(3 * row + c)) = targets[used[b][row]][b][c] - model[used[b][row]][b][c];
      const Eigen::VectorXd step = solvers[b].solve(residual);
      for (std::size_t p = 0; p < 6; ++p) state[b][p] += step(static_cast<Eigen::Index>(p));
      const double rms = (partials[b] * step).norm() / std::sqrt(static_cast<double>(used[b].size()));
      fit.last_change = std::max(fit.last_change, rms / kMetreInAu * 1e-3);
    }
    if (progress) progress(fit.iterations);
    if ((!coarse && fit.last_change < kConverged) || fit.iterations == kMostIterations) break;
  }
  fit.at_j2000 = model_state(state, asteroids);
  return fit;
}

}  // namespace celkit::ephgen
