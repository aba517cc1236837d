// Initial conditions of a Solar-System N-body integration: the Sun and the planets from an
// ephemeris on ecliptic axes of the date, small bodies from their elements, all referred to
// one centre; and their text as icbuild writes it.

#include "celkit/initial_conditions.h"

#include <cmath>
#include <stdexcept>

#include "celkit/body_names.h"
#include "celkit/constants.h"
#include "celkit/elements.h"
#include "celkit/precession.h"
#include "celkit/rotations.h"
#include "large_bodies.h"

namespace celkit {

namespace {

using detail::kEarthRow;
using detail::kLargeBodies;

// The header constants of the gravitational parameters, by body code: entry k - 1 for code k
// (11 the Sun's; 12 is the Earth-Moon mass ratio).
constexpr std::array<const char*, 12> kConstantNames{"GM1", "GM2", "GMB", "GM4",  "GM5", "GM6",
                                                     "GM7", "GM8", "GM9", "GM10", "GMS", "EMRAT"};
constexpr std::size_t kEmrat = 11;
constexpr std::size_t kEarthMoonMass = 2;  // GMB, at body code 3

// The date of the mean obliquity: Julian centuries from J2000.
double centuries(double jed) { return (jed - celkit::j2000) / celkit::days_per_century; }

}  // namespace

InitialConditionsBuilder::InitialConditionsBuilder(const Ephemeris& ephemeris, double jed, Body centre,
                                                   bool earth_moon_barycentre)
    : ephemeris_(&ephemeris),
      jed_(jed),
      centre_(centre),
      turn_(-eps_earth(centuries(jed))),
      large_codes_(detail::kLargeBodyOrder) {
  // Masses by body code 1 to 13, a missing constant counting as 0; 13 the Earth-Moon
  // barycentre's, and 3 the Earth's alone when the Earth is written.
  auto& masses = masses_;
  for (std::size_t k = 0; k < kConstantNames.size(); ++k)
    masses[k] = ephemeris.constant(kConstantNames[k]).value_or(0.0);
  masses[12] = masses[kEarthMoonMass];
  if (!earth_moon_barycentre) {
    large_codes_[kEarthRow] = Body::earth;
    masses[kEarthMoonMass] = masses[kEarthMoonMass] / (1.0 / masses[kEmrat] + 1.0);
  }
  for (const Body code : large_codes_) {
    ic_.names.emplace_back(body_name(code));
    ic_.gm.push_back(masses[static_cast<std::size_t>(code) - 1]);
  }
  ic_.k_gauss = std::sqrt(ic_.gm[0]);
  ic_.large_bodies = kLargeBodies;
  ic_.jed = jed;
  ic_.centre = centre;
  ic_.states.reserve(6 * kLargeBodies);
}

void InitialConditionsBuilder::add_large_body() {
  const std::size_t row = large_bodies_done();
  if (row >= kLargeBodies) throw std::logic_error("initial conditions: every large body is there");
  const auto state = ephemeris_->state(jed_, large_codes_[row], centre_);
  std::array<double, 6> turned;
  rotat1(state.data(), turned.data(), turn_);
  rotat1(state.data() + 3, turned.data() + 3, turn_);
  ic_.states.insert(ic_.states.end(), turned.begin(), turned.end());
}

std::array<double, 6> InitialConditionsBuilder::small_body_state(std::span<const double, 6> elements) const {
  if (large_bodies_done() == 0) throw std::logic_error("initial conditions: small bodies need the Sun's state");
  std::array<double, 6> state;
  pv(elements.data(), state.data(), state.data() + 3);
  // The elements give heliocentric states; the Sun's state relative to the centre, on the same
  // axes as the planets', refers them to the centre. It is zero for the heliocentric centre,
  // where adding it is left out so that the pv states stay exactly as computed (signed zeros
  // included).
  if (centre_ != Body::sun) {
    const double* sun = ic_.states.data();  // the first row
    for (int j = 0; j < 6; ++j) state[j] = state[j] + sun[j];
  }
  return state;
}

void InitialConditionsBuilder::add_small_bodies(std::span<const double> elements) {
  if (elements.size() % 6 != 0)
    throw std::invalid_argument("initial conditions: small-body elements come in rows of 6");
  if (large_bodies_done() < kLargeBodies)
    throw std::logic_error("initial conditions: small bodies follow every large body");
  const std::size_t n = elements.size() / 6;
  ic_.names.reserve(ic_.names.size() + n);
  ic_.gm.reserve(ic_.gm.size() + n);
  ic_.states.reserve(ic_.states.size() + 6 * n);
  for (std::size_t k = 0; k < n; ++k) {
    const auto state = small_body_state(elements.subspan(6 * k).first<6>());
    ic_.names.push_back(std::to_string(ic_.names.size() - ic_.large_bodies + 1));
    ic_.gm.push_back(0.0);
    ic_.states.insert(ic_.states.end(), state.begin(), state.end());
  }
}

InitialConditions initial_conditions(const Ephemeris& ephemeris, double jed, Body centre, bool earth_moon_barycentre,
                                     std::span<const double> small_body_elements) {
  if (small_body_elements.size() % 6 != 0)
    throw std::invalid_argument("initial conditions: small-body elements come in rows of 6");
  InitialConditionsBuilder builder(ephemeris, jed, centre, earth_moon_barycentre);
  while (builder.large_bodies_done() < kLargeBodies) builder.add_large_body();
  builder.add_small_bodies(small_body_elements);
  return builder.take();
}

void InitialConditionsWriter::head(const InitialConditions& ic) {
  static const text::Format k_gauss("('# k_gauss = ', e22.16)");
  out_.write(k_gauss, {ic.k_gauss});
  out_.write_free(static_cast<std::int32_t>(ic.large_bodies));
}

void InitialConditionsWriter::large_body(const InitialConditions& ic, std::size_t row) {
  const std::span<const double> state(ic.states.data() + 6 * row, 6);
  out_.write(format_, {ic.gm[row]});
  out_.write(format_, state.first(3));
  out_.write(format_, state.last(3));
}

void InitialConditionsWriter::small_count(std::int32_t n) { out_.write_free(n); }

void InitialConditionsWriter::small_body(std::span<const double, 6> state) {
  out_.write(format_, state.first<3>());
  out_.write(format_, state.last<3>());
  out_.write_free("0");
  out_.write_free("0.0");
}

void write_initial_conditions(const InitialConditions& ic, const text::Format& format, std::FILE* out) {
  const text::ErrorsAsExceptions errors_throw;  // a library call never ends its caller
  InitialConditionsWriter writer(format, out);
  writer.head(ic);
  for (std::size_t row = 0; row < ic.large_bodies; ++row) writer.large_body(ic, row);
  const std::size_t rows = ic.states.size() / 6;
  writer.small_count(static_cast<std::int32_t>(rows - ic.large_bodies));
  for (std::size_t row = ic.large_bodies; row < rows; ++row)
    writer.small_body(std::span<const double, 6>(ic.states.data() + 6 * row, 6));
}

}  // namespace celkit
