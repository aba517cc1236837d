// The table of body names: every name any face accepts, and each body's own name.

#include "celkit/body_names.h"

#include <array>
#include <cstddef>

namespace celkit {

namespace {

struct Named {
  std::string_view name;  // lower case, words joined by underscores
  Body body;
};

// Each body's own name first, in code order (body_name takes entry code - 1), then the other
// names. Adding a name is adding a row.
constexpr std::array<Named, 19> kNames{{
    {"mercury", Body::mercury},
    {"venus", Body::venus},
    {"earth", Body::earth},
    {"mars", Body::mars},
    {"jupiter", Body::jupiter},
    {"saturn", Body::saturn},
    {"uranus", Body::uranus},
    {"neptune", Body::neptune},
    {"pluto", Body::pluto},
    {"moon", Body::moon},
    {"sun", Body::sun},
    {"barycentre", Body::barycentre},
    {"earth_moon_barycentre", Body::earth_moon_barycentre},
    {"barycenter", Body::barycentre},
    {"ssb", Body::barycentre},
    {"solar_system_barycentre", Body::barycentre},
    {"solar_system_barycenter", Body::barycentre},
    {"earth_moon_barycenter", Body::earth_moon_barycentre},
    {"emb", Body::earth_moon_barycentre},
}};
constexpr std::size_t kOwnNames = 13;

constexpr bool own_names_in_code_order() {
  for (std::size_t k = 0; k < kOwnNames; ++k) {
    if (static_cast<std::size_t>(kNames[k].body) != k + 1) return false;
  }
  return true;
}
static_assert(own_names_in_code_order(), "body_name reads entry code - 1");

// A character of a name as the table writes it: lower case, and '_' for a blank or a hyphen.
constexpr char folded(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c == ' ' || c == '-') return '_';
  return c;
}

constexpr bool same_name(std::string_view given, std::string_view known) {
  if (given.size() != known.size()) return false;
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (folded(given[k]) != known[k]) return false;
  }
  return true;
}

}  // namespace

std::string_view body_name(Body body) noexcept {
  const auto code = static_cast<std::size_t>(body);
  if (code < 1 || code > kOwnNames) return {};
  return kNames[code - 1].name;
}

std::optional<Body> body_from_name(std::string_view name) noexcept {
  for (const Named& known : kNames) {
    if (same_name(name, known.name)) return known.body;
  }
  return std::nullopt;
}

std::string body_names() {
  std::string names;
  for (std::size_t k = 0; k < kOwnNames; ++k) {
    if (k > 0) names.append(", ");
    names.append(kNames[k].name);
  }
  return names;
}

}  // namespace celkit
