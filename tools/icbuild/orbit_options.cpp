// icbuild with small bodies from an orbit file (see orbit_options.h).

#include "orbit_options.h"

#include <array>
#include <cstdio>
#include <exception>

#include "celkit/error.h"
#include "celkit/initial_conditions.h"
#include "celkit/textio.h"

namespace icbuild {

namespace {

// The library's degree-to-radian factor, as icbuild converts the input's elements.
constexpr double kDegree = 0.017453292519943278;

}  // namespace

std::optional<OrbitOptions> take_orbit_options(std::vector<std::string>& args, std::string& fault) {
  OrbitOptions options;
  bool any = false;
  std::vector<std::string> rest;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& name = args[k];
    if (name != "--orbits" && name != "--orbit-format" && name != "--propagation" && name != "--axes") {
      rest.push_back(name);
      continue;
    }
    any = true;
    if (k + 1 >= args.size()) {
      fault = name + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++k];
    if (name == "--orbits") {
      options.file = value;
    } else if (name == "--orbit-format") {
      if (value == "mpc") options.format = celkit::OrbitFormat::mpc;
      else if (value == "mpc-comet") options.format = celkit::OrbitFormat::mpc_comet;
      else if (value == "csv") options.format = celkit::OrbitFormat::csv;
      else fault = "--orbit-format takes mpc, mpc-comet or csv, not " + value;
    } else if (name == "--propagation") {
      if (value == "nbody") options.propagation = celkit::Propagation::nbody;
      else if (value == "two-body") options.propagation = celkit::Propagation::two_body;
      else fault = "--propagation takes nbody or two-body, not " + value;
    } else {
      if (value == "legacy") options.axes = celkit::Axes::legacy;
      else if (value == "ecliptic") options.axes = celkit::Axes::ecliptic;
      else if (value == "equatorial") options.axes = celkit::Axes::equatorial;
      else fault = "--axes takes legacy, ecliptic or equatorial, not " + value;
    }
    if (!fault.empty()) return std::nullopt;
  }
  args = rest;
  if (!any) return std::nullopt;
  return options;
}

int run_with_orbits(const OrbitOptions& options) {
  namespace text = celkit::text;
  text::Reader in;
  const double epoch = in.read_double();
  const std::int32_t centre = in.read_int();
  const bool embflag = in.read_logical();
  const text::Format outfmt = in.read_format();
  const std::int32_t nsmall = in.read_int();
  std::vector<double> elements;
  std::array<double, 6> elem;
  for (std::int32_t k = 0; k < nsmall; ++k) {
    in.read(elem);
    for (std::size_t j = 2; j < 6; ++j) elem[j] = elem[j] * kDegree;
    elements.insert(elements.end(), elem.begin(), elem.end());
  }
  try {
    const celkit::Ephemeris ephemeris("QOREPH");
    const celkit::Orbits orbits = options.file.empty() ? celkit::Orbits{} : celkit::read_orbits(options.file, options.format);
    celkit::StateOptions state_options;
    state_options.propagation = options.propagation;
    state_options.axes = options.axes;
    // The input's bodies as icbuild makes them, on its axes; then every row turned together.
    celkit::InitialConditions ic =
        celkit::initial_conditions(ephemeris, epoch, static_cast<celkit::Body>(centre), embflag, elements);
    celkit::turn_axes(ic.states, celkit::Axes::legacy, options.axes, epoch);
    celkit::InitialConditions from_file =
        celkit::initial_conditions(ephemeris, epoch, static_cast<celkit::Body>(centre), embflag, orbits, state_options);
    // The large bodies (and the massive orbits among them) from the file's run; then the
    // input's small bodies, then the file's.
    celkit::InitialConditions all = from_file;
    const std::size_t large = from_file.large_bodies;
    all.names.resize(large);
    all.gm.resize(large);
    all.states.resize(6 * large);
    for (std::size_t row = ic.large_bodies; row < ic.names.size(); ++row) {
      all.names.push_back(ic.names[row]);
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
    celkit::write_initial_conditions(all, outfmt, stdout);
  } catch (const std::exception& fault) {
    std::fflush(stdout);
    std::fprintf(stderr, "icbuild: %s\n", fault.what());
    return 1;
  }
  return 0;
}

}  // namespace icbuild
