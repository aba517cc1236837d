#ifndef CELKIT_BODY_NAMES_H
#define CELKIT_BODY_NAMES_H

#include <optional>
#include <string>
#include <string_view>

#include "celkit/api.h"
#include "celkit/ephemeris_file.h"

// Bodies by name (library celkit_ephem): the one table of names that every face accepts, the
// C++ functions, the Python functions and celkit-plot alike.
//
//   celkit::body_from_name("Earth-Moon barycentre")   // Body::earth_moon_barycentre
//   celkit::body_from_name("SSB")                     // Body::barycentre
//   celkit::body_name(celkit::Body::earth_moon_barycentre)   // "earth_moon_barycentre"
//
// Names are compared without regard to case, and a blank, a hyphen and an underscore count as
// the same character. Each body has its own name (body_name) and may have other names too:
//   mercury, venus, earth, mars, jupiter, saturn, uranus, neptune, pluto, moon, sun
//   barycentre                the Solar-System barycentre; also barycenter, ssb,
//                             solar system barycentre, solar system barycenter
//   earth_moon_barycentre     also earth-moon barycenter, emb

namespace celkit {

/// The name the kit gives a body in its output and messages.
///
/// Given:
///   body   a body
/// Returns:
///   its own name, lower case with underscores: "mercury" ... "pluto", "moon", "sun",
///   "barycentre", "earth_moon_barycentre".
/// Notes:
///   1. A value outside the enumeration gives an empty view.
[[nodiscard]] CELKIT_API std::string_view body_name(Body body) noexcept;

/// The body a name stands for.
///
/// Given:
///   name   a body's own name or another name of it (see the top of this header), in any case,
///          with blanks, hyphens or underscores between its words
/// Returns:
///   the body; nothing for a name the table does not hold (leading or trailing blanks, doubled
///   blanks and the empty name are not names).
[[nodiscard]] CELKIT_API std::optional<Body> body_from_name(std::string_view name) noexcept;

/// The bodies' own names in code order, separated by ", ": the list a message offers when a
/// name is not known.
[[nodiscard]] CELKIT_API std::string body_names();

}  // namespace celkit

#endif
