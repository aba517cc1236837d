// Orbits: appending an orbit from either form of elements, with the checks that keep a wrong
// element set from becoming a wrong state.

#include <cmath>
#include <numbers>
#include <string>

#include "catalogue/catalogue_internal.h"
#include "celkit/error.h"
#include "celkit/orbits.h"

namespace celkit {

// Checks sets of orbital elements, brings the two accepted forms to one kind of row, appends it to
// Orbits and words the faults. A set with a and M goes through check_mean_anomaly_form and then
// perihelion_row, which works out q and the time since perihelion; a set with q and tp needs only
// its check and epoch - tp. The checks come before the first push_back, so a refused orbit leaves
// the parallel vectors as they were.
std::string OrbitLineFault::message() const {
  std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": expected " + expected;
  if (cut_short && found.empty()) text += ", found the end of the line";
  else if (cut_short) text += ", found \"" + found + "\" and the end of the line";
  else if (found.empty()) text += ", found a blank field";
  else text += ", found \"" + found + "\"";
  return text;
}

namespace catalogue {

const char* check_mean_anomaly_form(std::span<const double, 6> el) {
  // This must come first: the comparisons below are all false for a NaN, which would then pass as
  // usable.
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(el[static_cast<std::size_t>(k)])) return kFieldNames[static_cast<std::size_t>(k)];
  const double a = el[0], e = el[1];
  if (e < 0.0) return "e";
  // q is found as a (1 - e), which is 0 here whatever a is.
  if (e == 1.0) return "e";
  if (e < 1.0 && a <= 0.0) return "a";
  if (e > 1.0 && a >= 0.0) return "a";
  return nullptr;
}

const char* check_perihelion_form(std::span<const double, 5> el, double tp) {
  for (int k = 0; k < 5; ++k)
    if (!std::isfinite(el[static_cast<std::size_t>(k)])) return kPerihelionFieldNames[static_cast<std::size_t>(k)];
  if (!std::isfinite(tp)) return "tp";
  if (el[0] <= 0.0) return "q";
  if (el[1] < 0.0) return "e";
  return nullptr;
}

std::array<double, 6> perihelion_row(std::span<const double, 6> el) {
  const double a = el[0], e = el[1];
  // The catalogues' mean motions are those of the Sun's GM k^2 alone.
  const double n = std::sqrt(k2 / std::fabs(a * a * a));
  double m = el[5];
  // An M of 350 degrees becomes -10, a perihelion shortly ahead instead of one almost a full turn
  // back. On a hyperbola M does not repeat, so it is kept as it is.
  if (e < 1.0) m = std::remainder(m, 2.0 * std::numbers::pi);  // the nearer perihelion
  // In a checked set a and 1 - e have the same sign, so q is positive: a = -2 and e = 1.5 give q =
  // 1.
  return {a * (1.0 - e), e, el[2], el[3], el[4], m / n};
}

}  // namespace catalogue

namespace {

void check_epoch_and_gm(double epoch, double gm) {
  if (!std::isfinite(epoch)) throw Error("orbit: the epoch is not a finite date");
  // Written as !(gm >= 0.0) so that a NaN fails too.
  if (!(gm >= 0.0) || !std::isfinite(gm)) throw Error("orbit: gm must be finite and not negative");
}

}  // namespace

void Orbits::add_mean_anomaly(std::string name, double epoch, std::span<const double, 6> el, double body_gm) {
  check_epoch_and_gm(epoch, body_gm);
  if (const char* bad = catalogue::check_mean_anomaly_form(el))
    throw Error("orbit " + name + ": " + catalogue::fault_text(bad));
  const auto row = catalogue::perihelion_row(el);
  names.push_back(std::move(name));
  epochs.push_back(epoch);
  elements.insert(elements.end(), row.begin(), row.end());
  gm.push_back(body_gm);
}

void Orbits::add_perihelion(std::string name, double epoch, std::span<const double, 5> el, double tp, double body_gm) {
  check_epoch_and_gm(epoch, body_gm);
  if (const char* bad = catalogue::check_perihelion_form(el, tp))
    throw Error("orbit " + name + ": " + catalogue::fault_text(bad));
  names.push_back(std::move(name));
  epochs.push_back(epoch);
  elements.insert(elements.end(), el.begin(), el.end());
  elements.push_back(epoch - tp);
  gm.push_back(body_gm);
}

namespace catalogue {

std::string fault_text(std::string_view field) {
  if (field == "e") return "an eccentricity of at least 0, not 1 where a is given";
  if (field == "a") return "a > 0 with e < 1, or a < 0 with e > 1";
  if (field == "q") return "a perihelion distance q > 0";
  // The checks name other fields only when their value is not finite.
  return "a finite value of " + std::string(field);
}

}  // namespace catalogue

}  // namespace celkit
