// icbuild with small bodies from an orbit file (see orbit_options.h).

#include "orbit_options.h"

#include <cstdio>
#include <exception>

#include "celkit/constants.h"
#include "celkit/error.h"
#include "celkit/initial_conditions.h"
#include "celkit/textio.h"
#include "input.h"

namespace icbuild {

// Returns an empty string on success, otherwise the message with which main refuses the arguments.
// The last branch takes any name not matched before it as --axes, so callers must pass only names
// from kOrbitOptionNames, as main does.
std::string set_orbit_option(std::string_view name, std::string_view value, OrbitOptions& options) {
  // Any one of these options, even without --orbits, makes main call run_with_orbits.
  options.given = true;
  const std::string text(value);
  if (name == "--orbits") {
    if (text.empty()) return "--orbits wants a file name";
    options.file = text;
  } else if (name == "--orbit-format") {
    if (text == "mpc") options.format = celkit::OrbitFormat::mpc;
    else if (text == "mpc-comet") options.format = celkit::OrbitFormat::mpc_comet;
    else if (text == "csv") options.format = celkit::OrbitFormat::csv;
    else return "--orbit-format takes mpc, mpc-comet or csv, not " + text;
  } else if (name == "--propagation") {
    if (text == "nbody") options.propagation = celkit::Propagation::nbody;
    else if (text == "two-body") options.propagation = celkit::Propagation::two_body;
    else return "--propagation takes nbody or two-body, not " + text;
  } else {
    if (text == "legacy") options.axes = celkit::Axes::legacy;
    else if (text == "ecliptic") options.axes = celkit::Axes::ecliptic;
    else if (text == "equatorial") options.axes = celkit::Axes::equatorial;
    else return "--axes takes legacy, ecliptic or equatorial, not " + text;
  }
  return {};
}

// Computes the input's bodies and the orbit file's in two separate sets, then joins them into one
// before writing, so a fault up to that point leaves no partial table.
int run_with_orbits(const OrbitOptions& options, const std::vector<std::filesystem::path>& files,
                    const WriteAll& write) {
  namespace text = celkit::text;
  text::Reader in;
  const auto [epoch, centre, embflag, outfmt, nsmall] = read_head(in);
  std::vector<double> elements;
  // All of standard input is read before the ephemeris is opened, six numbers per body in one flat
  // list.
  for (std::int32_t k = 0; k < nsmall; ++k) {
    const auto elem = read_small_body(in);
    elements.insert(elements.end(), elem.begin(), elem.end());
  }
  try {
    const celkit::Ephemeris ephemeris = open_ephemeris(files);
    // Without --orbits the set is empty, and the second computation below supplies just the large
    // bodies.
    const celkit::Orbits orbits =
        options.file.empty() ? celkit::Orbits{} : celkit::read_orbits(options.file, options.format);
    celkit::StateOptions state_options;
    state_options.propagation = options.propagation;
    state_options.axes = options.axes;
    // The input's bodies as icbuild makes them, on its axes; then every row turned together.
    celkit::InitialConditions ic =
        celkit::initial_conditions(ephemeris, epoch, static_cast<celkit::Body>(centre), embflag, elements);
    // The second set is asked for options.axes directly, so this turn must come before the rows
    // are joined.
    celkit::turn_axes(ic.states, celkit::Axes::legacy, options.axes, epoch);
    celkit::InitialConditions from_file =
        celkit::initial_conditions(ephemeris, epoch, static_cast<celkit::Body>(centre), embflag, orbits, state_options);
    // The large bodies (and the massive orbits among them) from the file's run; then the
    // input's small bodies, then the file's.
    celkit::InitialConditions all = from_file;
    // Massive orbits can make this larger than ic.large_bodies. With 10 large bodies and 2 massive
    // orbits it is 12, so 72 state values are kept and the file's small bodies start at row 12.
    const std::size_t large = from_file.large_bodies;
    all.names.resize(large);
    all.gm.resize(large);
    all.states.resize(6 * large);
    // Starts from this set's own count: in that example, starting at 12 would lose the input's
    // first two bodies.
    for (std::size_t row = ic.large_bodies; row < ic.names.size(); ++row) {
      all.names.push_back(ic.names[row]);
      // The input gives no mass, but the entry is needed to keep gm in step with names and states.
      all.gm.push_back(0.0);
      all.states.insert(all.states.end(), ic.states.begin() + static_cast<std::ptrdiff_t>(6 * row),
                        ic.states.begin() + static_cast<std::ptrdiff_t>(6 * row + 6));
    }
    for (std::size_t row = large; row < from_file.names.size(); ++row) {
      all.names.push_back(from_file.names[row]);
      all.gm.push_back(from_file.gm[row]);
      all.states.insert(all.states.end(), from_file.states.begin() + static_cast<std::ptrdiff_t>(6 * row),
                        from_file.states.begin() + static_cast<std::ptrdiff_t>(6 * row + 6));
    }
    write(all, outfmt);
  } catch (const std::exception& fault) {
    // Puts out whatever was already written before the message appears.
    std::fflush(stdout);
    std::fprintf(stderr, "icbuild: %s\n", fault.what());
    return 1;
  }
  return 0;
}

}  // namespace icbuild
