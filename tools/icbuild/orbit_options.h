#ifndef CELKIT_ICBUILD_ORBIT_OPTIONS_H
#define CELKIT_ICBUILD_ORBIT_OPTIONS_H

// icbuild's options for small bodies from an orbit file, propagated from their own epochs:
//   --orbits FILE               the minor planets' or comets' one-line orbits, or a CSV
//   --orbit-format KIND         mpc, mpc-comet or csv (default: told by the content)
//   --propagation KIND          nbody (default) or two-body
//   --axes KIND                 legacy (default, icbuild's), ecliptic or equatorial
// With none of them icbuild runs as it always has.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "celkit/initial_conditions.h"
#include "celkit/orbits.h"
#include "celkit/textio.h"

namespace icbuild {

struct OrbitOptions {
  bool given = false;  // any of the options above
  std::string file;    // empty: no orbit file
  celkit::OrbitFormat format = celkit::OrbitFormat::automatic;
  celkit::Propagation propagation = celkit::Propagation::nbody;
  celkit::Axes axes = celkit::Axes::legacy;
};

/// The command line's options of this kind, for celkit::tool::parse_command_line.
inline constexpr std::string_view kOrbitOptionNames[] = {"--orbits", "--orbit-format", "--propagation", "--axes"};

/// Sets the option `name` (one of kOrbitOptionNames) to `value` in `options`. Returns a message
/// for a value it does not know, else an empty text.
std::string set_orbit_option(std::string_view name, std::string_view value, OrbitOptions& options);

/// How the whole set is written: with the format read from the input.
using WriteAll = std::function<void(const celkit::InitialConditions&, const celkit::text::Format&)>;

/// The whole run with orbit options: reads the standard input as icbuild always does, the
/// orbit file, and writes every body at once with `write`: the large bodies, the orbits with a
/// GM among them, then the small bodies of the input followed by those of the file, all on the
/// axes asked. The ephemeris is `files` (as --ephemeris gives them) or else QOREPH. Returns the
/// exit status (1 with a line on standard error for any fault).
int run_with_orbits(const OrbitOptions& options, const std::vector<std::filesystem::path>& files,
                    const WriteAll& write);

}  // namespace icbuild

#endif
