#include "asteroids.h"

#include <cmath>
#include <span>

#include "celkit/bulk_conversions.h"
#include "celkit/rotations.h"
#include "initial_state_fit.h"
#include "trajectory.h"

namespace celkit::ephgen {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// The obliquity that turns the ecliptic of J2000 to the file's equator, as for the theories.
constexpr double kObliquity = 84381.448 / 3600.0 * kDegree;

}  // namespace

std::array<std::array<double, 6>, kAsteroids> asteroids_at_epoch() {
  std::array<double, 6 * kAsteroids> elements{}, states{};
  for (std::size_t k = 0; k < kAsteroids; ++k) {
    const AsteroidElements& el = kAsteroidElements[k];
    // The library's order: a, e, i, argument of perihelion, node, mean anomaly.
    const double set[6] = {
        el.a, el.e, el.i * kDegree, el.perihelion * kDegree, el.node * kDegree, el.mean_anomaly * kDegree};
    for (std::size_t p = 0; p < 6; ++p) elements[6 * k + p] = set[p];
  }
  states_from_elements(elements, states, kGms);
  std::array<std::array<double, 6>, kAsteroids> out{};
  for (std::size_t k = 0; k < kAsteroids; ++k) {
    rotat1(&states[6 * k], &out[k][0], kObliquity);
    rotat1(&states[6 * k + 3], &out[k][3], kObliquity);
  }
  return out;
}

std::array<std::array<double, 6>, kAsteroids> asteroids_at_j2000() {
  std::array<std::array<double, 6>, kModelBodies - 1> heliocentric{};
  const auto planets = theory_states(kAsteroidEpoch);
  const auto asteroids = asteroids_at_epoch();
  for (std::size_t b = 0; b < planets.size(); ++b) heliocentric[b] = planets[b];
  for (std::size_t k = 0; k < kAsteroids; ++k) heliocentric[kBodies - 1 + k] = asteroids[k];
  // Coarse: the asteroids' pull on the planets does not notice their metres.
  Trajectory path(barycentric(heliocentric), kAsteroidEpoch - j2000, 0.0, Trajectory::coarse);
  const State x = path.at(0.0);
  std::array<std::array<double, 6>, kAsteroids> out{};
  for (std::size_t k = 0; k < kAsteroids; ++k)
    for (std::size_t c = 0; c < 6; ++c) out[k][c] = x[6 * (kBodies + k) + c] - x[c];
  return out;
}

}  // namespace celkit::ephgen
