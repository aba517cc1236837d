// Small bodies' states at a date: Keplerian motion about the Sun, or integration as test
// particles through the Sun and planets of an ephemeris file, under the model that file was
// integrated with.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "celkit/error.h"
#include "celkit/orbits.h"

namespace celkit {

namespace {

// The bodies of the model in the file's block order, with their header constants.
constexpr std::array<Body, 9> kPlanets{Body::mercury, Body::venus,   Body::earth_moon_barycentre,
                                       Body::mars,    Body::jupiter, Body::saturn,
                                       Body::uranus,  Body::neptune, Body::pluto};
constexpr std::array<const char*, 10> kGmNames{"GMS", "GM1", "GM2", "GMB", "GM4", "GM5", "GM6", "GM7", "GM8", "GM9"};

// Orbits integrated together share their steps; more in a block means fewer ephemeris lookups
// per orbit, fewer means less waiting on the block's closest approach.
constexpr std::size_t kBlock = 32;
// Gragg-Bulirsch-Stoer: modified midpoint rules of these numbers of substeps, extrapolated.
constexpr std::array<int, 6> kSubsteps{2, 4, 6, 8, 10, 12};
constexpr std::size_t kLevels = kSubsteps.size();

struct Model {
  std::array<double, 10> gm{};    // scaled
  std::array<bool, 10> direct{};  // pulls the small bodies directly
  double gm_sun = 0.0;
  double light_squared = 0.0;  // c^2, AU^2/day^2
  bool relativity = true;
};

// The heliocentric positions of the nine planets at a date given in two parts.
using Planets = std::array<std::array<double, 3>, 9>;

void planets_at(const Ephemeris& eph, double jd1, double jd2, Planets& out) {
  for (std::size_t p = 0; p < 9; ++p) {
    const auto s = eph.state(jd1, jd2, kPlanets[p], Body::sun);
    out[p] = {s[0], s[1], s[2]};
  }
}

// Velocities and accelerations of `count` particles (rows of six) about the Sun.
void motion(const Model& m, const Planets& planets, const double* y, double* rate, std::size_t count) {
  // The Sun's own acceleration toward the planets, which the heliocentric axes carry.
  std::array<double, 3> sun_acc{};
  std::array<double, 9> direct_gm{};
  for (std::size_t p = 0; p < 9; ++p) {
    const auto& rp = planets[p];
    const double gm = m.gm[p + 1];
    direct_gm[p] = m.direct[p + 1] ? gm : 0.0;
    if (gm == 0.0) continue;
    const double d2 = rp[0] * rp[0] + rp[1] * rp[1] + rp[2] * rp[2];
    const double f = gm / (d2 * std::sqrt(d2));
    for (int c = 0; c < 3; ++c) sun_acc[static_cast<std::size_t>(c)] += f * rp[static_cast<std::size_t>(c)];
  }
  for (std::size_t k = 0; k < count; ++k) {
    const double* r = y + 6 * k;
    const double* v = r + 3;
    double* out = rate + 6 * k;
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const double rr = std::sqrt(r2);
    const double sun = -m.gm_sun / (r2 * rr);
    double a[3] = {sun * r[0] - sun_acc[0], sun * r[1] - sun_acc[1], sun * r[2] - sun_acc[2]};
    for (std::size_t p = 0; p < 9; ++p) {
      if (direct_gm[p] == 0.0) continue;
      const double d[3] = {planets[p][0] - r[0], planets[p][1] - r[1], planets[p][2] - r[2]};
      const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      const double f = direct_gm[p] / (d2 * std::sqrt(d2));
      for (int c = 0; c < 3; ++c) a[c] += f * d[c];
    }
    if (m.relativity) {
      // The Sun's first post-Newtonian term, as on the planets of the file.
      const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
      const double f = m.gm_sun / (m.light_squared * r2 * rr);
      const double along_r = f * (4.0 * m.gm_sun / rr - v2), along_v = f * 4.0 * rv;
      for (int c = 0; c < 3; ++c) a[c] += along_r * r[c] + along_v * v[c];
    }
    for (int c = 0; c < 3; ++c) {
      out[c] = v[c];
      out[3 + c] = a[c];
    }
  }
}

// Integrates a block of particles, all at `epoch`, to `jd`, in place.
void integrate_block(const Ephemeris& eph, const Model& m, double tolerance, double epoch, double jd, double* y,
                     std::size_t count) {
  const std::size_t n = 6 * count;
  std::vector<double> z0(n), z1(n), f(n), f0(n);
  std::array<std::vector<double>, kLevels> table;
  for (auto& row : table) row.resize(n);
  Planets planets;
  const double span = jd - epoch;
  double done = 0.0;  // days integrated so far
  double h = std::copysign(std::min(std::fabs(span), 4.0), span);
  bool have_f0 = false;
  while (done != span) {
    if (std::fabs(span - done) <= std::fabs(h) * (1.0 + 1e-12)) h = span - done;
    if (!have_f0) {
      planets_at(eph, epoch, done, planets);
      motion(m, planets, y, f0.data(), count);
      have_f0 = true;
    }
    double err = 0.0;
    std::size_t level = 0;
    for (; level < kLevels; ++level) {
      // The modified midpoint rule with kSubsteps[level] substeps.
      const int steps = kSubsteps[level];
      const double hs = h / steps;
      for (std::size_t i = 0; i < n; ++i) {
        z0[i] = y[i];
        z1[i] = y[i] + hs * f0[i];
      }
      for (int s = 1; s < steps; ++s) {
        planets_at(eph, epoch, done + s * hs, planets);
        motion(m, planets, z1.data(), f.data(), count);
        for (std::size_t i = 0; i < n; ++i) {
          const double next = z0[i] + 2.0 * hs * f[i];
          z0[i] = z1[i];
          z1[i] = next;
        }
      }
      planets_at(eph, epoch, done + h, planets);
      motion(m, planets, z1.data(), f.data(), count);
      // Extrapolation to zero substep in powers of the substep squared (Aitken-Neville): row
      // `level` of the tableau replaces the previous row in place.
      std::array<double, kLevels> denominator{};
      for (std::size_t k = 1; k <= level; ++k) {
        const double ratio = static_cast<double>(kSubsteps[level]) / kSubsteps[level - k];
        denominator[k] = ratio * ratio - 1.0;
      }
      for (std::size_t i = 0; i < n; ++i) {
        double old = table[0][i];
        table[0][i] = 0.5 * (z0[i] + z1[i] + hs * f[i]);
        for (std::size_t k = 1; k <= level; ++k) {
          const double saved = table[k][i];
          table[k][i] = table[k - 1][i] + (table[k - 1][i] - old) / denominator[k];
          old = saved;
        }
      }
      // table[level] holds the best estimate, table[level - 1] the one of one order less.
      if (level >= 2) {
        err = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
          const double* best = &table[level][6 * k];
          const double* next = &table[level - 1][6 * k];
          const double scale_r = tolerance * std::sqrt(best[0] * best[0] + best[1] * best[1] + best[2] * best[2]);
          const double scale_v = tolerance * std::sqrt(best[3] * best[3] + best[4] * best[4] + best[5] * best[5]);
          for (int c = 0; c < 6; ++c) err = std::max(err, std::fabs(best[c] - next[c]) / (c < 3 ? scale_r : scale_v));
        }
        if (err <= 1.0) break;
      }
    }
    if (level < kLevels) {
      // Accepted at this level.
      std::copy(table[level].begin(), table[level].end(), y);
      done += h;
      have_f0 = false;
      const double grow =
          level + 1 < kLevels ? 1.8 : std::clamp(0.9 * std::pow(std::max(err, 1e-30), -1.0 / 11.0), 0.5, 1.8);
      h = std::copysign(std::fabs(h) * grow, span);
    } else {
      h *= std::clamp(0.9 * std::pow(err, -1.0 / 11.0), 0.1, 0.7);
    }
    // The exact end, or a refusal to crawl (a collision with a planet).
    if (std::fabs(h) < 1e-9 && done != span)
      throw Error("nbody: the step size fell below 1e-9 days (a close approach to a planet?)");
  }
}

void check_inside(const Ephemeris& eph, double date, const std::string& what) {
  if (!(date >= eph.start() && date <= eph.end())) {
    char text[160];
    std::snprintf(text, sizeof text, " %.2f lies outside the ephemeris file's span %.2f to %.2f", date, eph.start(),
                  eph.end());
    throw Error("nbody: " + what + text + " (" + eph.path().string() + ")");
  }
}

Model model_of(const Ephemeris& eph, const NbodyModel& options) {
  Model m;
  for (std::size_t b = 0; b < 10; ++b) {
    const auto gm = eph.constant(kGmNames[b]);
    if (!gm) throw Error("nbody: the ephemeris file " + eph.path().string() + " has no constant " + kGmNames[b]);
    m.gm[b] = *gm * options.gm_scale[b];
    m.direct[b] = !options.left_out[b];
  }
  m.gm_sun = m.gm[0];
  const auto au = eph.constant("AU");
  if (!au || !(*au > 0.0)) throw Error("nbody: the ephemeris file " + eph.path().string() + " has no constant AU");
  const double light = 299792.458 * 86400.0 / *au;
  m.light_squared = light * light;
  m.relativity = options.relativity;
  return m;
}

// Integrates every orbit's equatorial heliocentric state from its epoch to jd, in place.
void integrate(const Orbits& orbits, double jd, const Ephemeris& eph, const NbodyModel& options,
               std::vector<double>& states) {
  const Model m = model_of(eph, options);
  // Blocks of orbits that share their epoch.
  std::vector<std::size_t> order(orbits.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return orbits.epochs[a] < orbits.epochs[b]; });
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // [first, last) in `order`
  for (std::size_t k = 0; k < order.size();) {
    std::size_t end = k + 1;
    while (end < order.size() && end - k < kBlock && orbits.epochs[order[end]] == orbits.epochs[order[k]]) ++end;
    blocks.emplace_back(k, end);
    k = end;
  }
  const unsigned hardware = std::max(1U, std::thread::hardware_concurrency());
  const unsigned threads = std::max(
      1U, std::min<unsigned>(options.threads ? options.threads : hardware, static_cast<unsigned>(blocks.size())));
  const bool progress = options.progress && orbits.size() > 10000 && isatty(2);
  std::atomic<std::size_t> next{0}, finished{0};
  std::mutex guard;
  std::string fault;
  int shown = -1;
  auto work = [&]() {
    std::vector<double> y;
    for (;;) {
      const std::size_t b = next++;
      if (b >= blocks.size()) return;
      const auto [first, last] = blocks[b];
      y.resize(6 * (last - first));
      for (std::size_t k = first; k < last; ++k) std::copy_n(&states[6 * order[k]], 6, &y[6 * (k - first)]);
      try {
        integrate_block(eph, m, options.tolerance, orbits.epochs[order[first]], jd, y.data(), last - first);
      } catch (const std::exception& e) {
        const std::lock_guard lock(guard);
        if (fault.empty()) fault = e.what();
        next = blocks.size();
        return;
      }
      for (std::size_t k = first; k < last; ++k) std::copy_n(&y[6 * (k - first)], 6, &states[6 * order[k]]);
      const std::size_t total = finished += last - first;
      if (progress) {
        const int percent = static_cast<int>(100 * total / orbits.size());
        const std::lock_guard lock(guard);
        if (percent != shown) {
          shown = percent;
          std::fprintf(stderr, "\rnbody: %zu of %zu orbits (%d%%)", total, orbits.size(), percent);
          std::fflush(stderr);
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  if (progress) std::fputc('\n', stderr);
  if (!fault.empty()) throw Error(fault);
}

}  // namespace

std::vector<double> orbit_states(const Orbits& orbits, double jd, const Ephemeris* eph, const StateOptions& options) {
  if (options.centre != Body::sun && options.centre != Body::barycentre)
    throw Error("orbit states: the centre must be the Sun or the barycentre");
  if (options.centre == Body::barycentre && eph == nullptr)
    throw Error("orbit states: the barycentre needs an ephemeris");
  if (options.propagation == Propagation::nbody && eph == nullptr)
    throw Error("orbit states: nbody propagation needs an ephemeris");
  if (!std::isfinite(jd)) throw Error("orbit states: the date is not finite");
  if (orbits.axes == Axes::legacy) throw Error("orbit states: elements are taken on the ecliptic or equatorial axes");
  double gm_sun = k2;
  if (eph != nullptr) {
    const auto gms = eph->constant("GMS");
    if (!gms) throw Error("orbit states: the ephemeris file " + eph->path().string() + " has no constant GMS");
    gm_sun = *gms;
  }
  std::vector<double> states;
  if (options.propagation == Propagation::two_body) {
    states = two_body_states(orbits, jd, gm_sun);
    turn_axes(states, orbits.axes, Axes::equatorial, jd);
  } else {
    check_inside(*eph, jd, "the date");
    for (std::size_t k = 0; k < orbits.size(); ++k)
      check_inside(*eph, orbits.epochs[k], "orbit " + orbits.names[k] + ": epoch");
    states = two_body_states(orbits, orbits.epochs, gm_sun);
    turn_axes(states, orbits.axes, Axes::equatorial, jd);  // no date enters between these axes
    integrate(orbits, jd, *eph, options.model, states);
  }
  if (options.centre == Body::barycentre) {
    const auto sun = eph->state(jd, Body::sun, Body::barycentre);
    for (std::size_t k = 0; k < states.size(); k += 6)
      for (std::size_t c = 0; c < 6; ++c) states[k + c] += sun[c];
  }
  turn_axes(states, Axes::equatorial, options.axes, jd);
  return states;
}

}  // namespace celkit
