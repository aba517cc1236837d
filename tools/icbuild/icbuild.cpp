// icbuild: initial conditions of a Solar-System N-body integration.
//
// Reads on standard input a date, a centre code, the Earth-Moon switch, an output format and
// the elements of any number of small bodies; writes on standard output the Sun and nine
// planets from the ephemeris file QOREPH (current directory), turned from the file's
// equatorial axes to ecliptic axes by the mean obliquity of the date, with their gravitational
// parameters, then the small bodies' state vectors. Every body, small ones included, is
// referred to the centre read; the small bodies' elements are heliocentric, so the Sun's state
// relative to that centre is added to theirs.
//
// The work is celkit's initial conditions, body by body: each body is written as soon as it is
// known and each small body as soon as it is read, so a fault leaves every line before it
// written and the memory used does not grow with the number of small bodies.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "celkit/constants.h"
#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "celkit/initial_conditions.h"
#include "celkit/initial_conditions_files.h"
#include "celkit/textio.h"
#include "command_line.h"
#include "input.h"
#include "orbit_options.h"

/// Gravitational parameters by body code: entry k - 1 for code k. Entries 1 to 12 hold the
/// header constants GM1 to GM10, GMS and EMRAT (11 the Sun's, 12 the Earth-Moon mass ratio),
/// entry 13 the Earth-Moon barycentre's; entry 3 becomes the Earth's alone when the Earth is
/// written. In the units of the ephemeris header.
extern "C" {
double masses[13];
}

namespace icbuild {

namespace text = celkit::text;

/// Ends the run as the ephemeris reader does for the same fault. The object throws where the
/// reader stops; asked the same of the same file, the reader writes its own line, on its own
/// stream, and ends the program with status 1. `query` asks it.
template <class Query>
[[noreturn]] void stop_as_the_reader(const celkit::Error& fault, Query&& query) {
  query();
  // Only a file changed between the two readings gets here.
  std::fflush(stdout);
  std::fprintf(stderr, "icbuild: %s\n", fault.what());
  std::exit(1);
}

/// Ends the run with one line naming the fault: for files the C reader does not read (kernels,
/// or a file named by --ephemeris), which has no line of its own for them.
[[noreturn]] void stop_with(const celkit::Error& fault) {
  std::fflush(stdout);
  std::fprintf(stderr, "icbuild: %s\n", fault.what());
  std::exit(1);
}

constexpr celkit::tool::Program kProgram{
    "icbuild", "usage: icbuild [OPTION]... < INPUT > OUTPUT\n",
    "Writes the initial conditions of a Solar-System N-body integration: the Sun and\n"
    "nine planets from the ephemeris QOREPH in the current folder, on ecliptic axes,\n"
    "with their gravitational parameters, then small bodies' states.\n"
    "\n"
    "Standard input, each item starting on a new line (notes may follow a value):\n"
    "  the date (JED); the centre: 11 heliocentric, 12 barycentric, or a body code\n"
    "  T: the Earth-Moon barycentre as the third planet; F: the Earth alone\n"
    "  the output format, e.g. (3(1x,e25.16)); (3(1x,e26.17)) keeps every bit\n"
    "  n, then n small bodies: a (AU), e, i, omega, Omega, M (degrees)\n"
    "\n"
    "Options:\n"
    "  --format LAYOUT  csv or npz (to --output or standard output), or the pairs\n"
    "                   pl_tp, pl_tp_g1, big_small (into the folder --output)\n"
    "  --output PATH    file or folder of --format\n"
    "  --ephemeris PATH the ephemeris instead of QOREPH (the kit's layout or a .bsp\n"
    "                   kernel; repeated: kernels and a text constants file together)\n"
    "  --orbits FILE    more small bodies: one-line orbits, comets or CSV, each at\n"
    "                   its own epoch (--orbit-format mpc|mpc-comet|csv), moved\n"
    "                   by --propagation nbody|two-body, on --axes legacy|ecliptic|\n"
    "                   equatorial\n"
    "  --help, --version\n"
    "Example:\n"
    "  icbuild < examples/icbuild.in > icbuild.out\n"};

/// Another layout than icbuild's text: its name (empty: the text) and its file or folder.
struct Layout {
  std::string name;
  std::string path;
};

/// Writes `ic` in `layout`; a fault of the writing ends the program with one line and status 1.
void write_layout(const celkit::InitialConditions& ic, const Layout& layout) {
  try {
    if (!layout.path.empty()) {
      celkit::write_initial_conditions_file(ic, layout.name, layout.path);
    } else if (layout.name == "csv") {
      celkit::write_initial_conditions_csv(ic, stdout);
    } else {
      celkit::write_initial_conditions_npz(ic, stdout);
    }
  } catch (const celkit::Error& fault) {
    std::fprintf(stderr, "icbuild: %s\n", fault.what());
    std::exit(1);
  }
}

int run(const Layout& layout, const std::vector<std::filesystem::path>& files) {
  // Without --ephemeris: QOREPH in the current folder, whose faults the C reader words as
  // before, unless it is a kernel.
  const bool as_before = files.empty();
  text::Reader in;
  // Named locals rather than a structured binding, which the reader's fallback below captures.
  const Head head = read_head(in);
  const double epoch = head.epoch;
  const std::int32_t centre = head.centre;
  const bool embflag = head.earth_moon_barycentre;
  const text::Format& outfmt = head.format;
  const std::int32_t nsmall = head.small_bodies;

  std::optional<celkit::Ephemeris> ephemeris;
  try {
    ephemeris.emplace(open_ephemeris(files));
  } catch (const celkit::Error& fault) {
    if (!as_before || celkit::is_kernel_file("QOREPH")) stop_with(fault);
    stop_as_the_reader(fault, [] {
      const char name[6] = {'G', 'M', 'S', ' ', ' ', ' '};
      double value;
      findvals(name, 1, &value);  // loads the header, as the first query of a run
    });
  }

  celkit::InitialConditionsBuilder bodies(*ephemeris, epoch, static_cast<celkit::Body>(centre), embflag);
  std::copy(bodies.masses().begin(), bodies.masses().end(), masses);
  const auto add_large_body = [&](std::size_t row) {
    try {
      bodies.add_large_body();
    } catch (const celkit::Error& fault) {
      if (!as_before || ephemeris->is_kernel()) stop_with(fault);
      stop_as_the_reader(fault, [&] {
        const auto target = static_cast<std::int32_t>(bodies.large_body(row));
        std::array<double, 6> unused;
        // A first part of exactly 0.0 only loads the header, so the date 0.0, outside every
        // file, is asked as 1 - 1 to get the reader's line for it.
        const std::array<double, 2> date{epoch == 0.0 ? 1.0 : epoch, epoch == 0.0 ? -1.0 : 0.0};
        dpleph(date.data(), target, centre, unused.data());
      });
    }
  };

  if (!layout.name.empty()) {
    // The whole set first, then the file.
    for (std::size_t row = 0; row < bodies.result().large_bodies; ++row) add_large_body(row);
    std::vector<double> elements;
    for (std::int32_t k = 0; k < nsmall; ++k) {
      const auto elem = read_small_body(in);
      elements.insert(elements.end(), elem.begin(), elem.end());
    }
    bodies.add_small_bodies(elements);
    write_layout(bodies.result(), layout);
    return 0;
  }

  celkit::InitialConditionsWriter out(outfmt, stdout);
  // Kernels carry no constants: a first line says where the GMs came from.
  if (ephemeris->is_kernel()) std::printf("# constants: %s\n", ephemeris->constants_source().c_str());
  out.head(bodies.result());
  for (std::size_t row = 0; row < bodies.result().large_bodies; ++row) {
    add_large_body(row);
    out.large_body(bodies.result(), row);
  }

  out.small_count(nsmall);
  for (std::int32_t k = 0; k < nsmall; ++k) {
    out.small_body(bodies.small_body_state(read_small_body(in)));
  }
  return 0;
}

}  // namespace icbuild

int main(int argc, char** argv) {
  icbuild::Layout layout;
  std::vector<std::filesystem::path> files;
  icbuild::OrbitOptions orbits;
  const auto& orbit_names = icbuild::kOrbitOptionNames;
  for (const auto& [name, value] : celkit::tool::parse_command_line(icbuild::kProgram, argc, argv,
                                                                    {{"--format", true},
                                                                     {"--output", true},
                                                                     {"--ephemeris", true},
                                                                     {orbit_names[0], true},
                                                                     {orbit_names[1], true},
                                                                     {orbit_names[2], true},
                                                                     {orbit_names[3], true}})) {
    if (std::find(std::begin(orbit_names), std::end(orbit_names), name) != std::end(orbit_names)) {
      if (const std::string fault = icbuild::set_orbit_option(name, value, orbits); !fault.empty())
        celkit::tool::refuse_arguments(icbuild::kProgram, fault);
    } else if (name == "--ephemeris") {
      if (value.empty()) celkit::tool::refuse_arguments(icbuild::kProgram, "--ephemeris wants a file name");
      files.emplace_back(value);
    } else {
      (name == "--format" ? layout.name : layout.path) = value;
    }
  }
  if (!layout.name.empty() && !celkit::is_initial_conditions_layout(layout.name))
    celkit::tool::refuse_arguments(icbuild::kProgram,
                                   "unknown layout '" + layout.name + "': csv, npz, pl_tp, pl_tp_g1 or big_small");
  if (layout.name.empty() && !layout.path.empty())
    celkit::tool::refuse_arguments(icbuild::kProgram, "--output goes with --format");
  if (layout.path.empty() && layout.name != "csv" && layout.name != "npz" && !layout.name.empty())
    celkit::tool::refuse_arguments(icbuild::kProgram,
                                   "--format " + layout.name + " writes two files: give --output FOLDER");
  if (orbits.given) {
    return icbuild::run_with_orbits(orbits, files,
                                    [&](const celkit::InitialConditions& ic, const icbuild::text::Format& format) {
                                      if (layout.name.empty()) celkit::write_initial_conditions(ic, format, stdout);
                                      else icbuild::write_layout(ic, layout);
                                    });
  }
  return icbuild::run(layout, files);
}
