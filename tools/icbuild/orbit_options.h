#ifndef CELKIT_ICBUILD_ORBIT_OPTIONS_H
#define CELKIT_ICBUILD_ORBIT_OPTIONS_H

// icbuild's options for small bodies from an orbit file, propagated from their own epochs:
//   --orbits FILE               the minor planets' or comets' one-line orbits, or a CSV
//   --orbit-format KIND         mpc, mpc-comet or csv (default: told by the content)
//   --propagation KIND          nbody (default) or two-body
//   --axes KIND                 legacy (default, icbuild's), ecliptic or equatorial
// With none of them icbuild runs as it always has.

#include <optional>
#include <string>
#include <vector>

#include "celkit/orbits.h"

namespace icbuild {

struct OrbitOptions {
  std::string file;  // empty: no orbit file
  celkit::OrbitFormat format = celkit::OrbitFormat::automatic;
  celkit::Propagation propagation = celkit::Propagation::nbody;
  celkit::Axes axes = celkit::Axes::legacy;
};

/// Takes the options above out of `args`, leaving the others in order. Nothing when none was
/// given; a message for a value that is missing or unknown.
std::optional<OrbitOptions> take_orbit_options(std::vector<std::string>& args, std::string& fault);

/// The whole run with orbit options: reads the standard input as icbuild always does, the
/// orbit file, and writes every body at once: the large bodies, the orbits with a GM among
/// them, then the small bodies of the input followed by those of the file, all on the axes
/// asked. Returns the exit status (1 with a line on standard error for any fault).
int run_with_orbits(const OrbitOptions& options);

}  // namespace icbuild

#endif
