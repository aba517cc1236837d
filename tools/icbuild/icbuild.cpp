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
#include <optional>
#include <string>
#include <vector>

#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "celkit/initial_conditions.h"
#include "celkit/textio.h"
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

/// The library's degree-to-radian factor, 3.14159265358979 / 180 (slightly below pi/180).
constexpr double kDegree = 0.017453292519943278;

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

int run() {
  text::Reader in;
  const double epoch = in.read_double();
  const std::int32_t centre = in.read_int();
  const bool embflag = in.read_logical();
  const text::Format outfmt = in.read_format();
  const std::int32_t nsmall = in.read_int();

  std::optional<celkit::Ephemeris> ephemeris;
  try {
    ephemeris.emplace("QOREPH");
  } catch (const celkit::Error& fault) {
    stop_as_the_reader(fault, [] {
      const char name[6] = {'G', 'M', 'S', ' ', ' ', ' '};
      double value;
      findvals(name, 1, &value);  // loads the header, as the first query of a run
    });
  }

  celkit::InitialConditionsBuilder bodies(*ephemeris, epoch, static_cast<celkit::Body>(centre), embflag);
  std::copy(bodies.masses().begin(), bodies.masses().end(), masses);
  celkit::InitialConditionsWriter out(outfmt, stdout);
  out.head(bodies.result());
  for (std::size_t row = 0; row < bodies.result().large_bodies; ++row) {
    try {
      bodies.add_large_body();
    } catch (const celkit::Error& fault) {
      stop_as_the_reader(fault, [&] {
        const auto target = static_cast<std::int32_t>(bodies.large_body(row));
        std::array<double, 6> unused;
        pleph(epoch, target, centre, unused.data());
      });
    }
    out.large_body(bodies.result(), row);
  }

  out.small_count(nsmall);
  std::array<double, 6> elem;
  for (std::int32_t k = 0; k < nsmall; ++k) {
    in.read(elem);
    for (int j = 2; j < 6; ++j) elem[j] = elem[j] * kDegree;
    out.small_body(bodies.small_body_state(elem));
  }
  return 0;
}

}  // namespace icbuild

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string fault;
  const auto orbit_options = icbuild::take_orbit_options(args, fault);
  if (!fault.empty()) {
    std::fprintf(stderr, "icbuild: %s\n", fault.c_str());
    return 2;
  }
  if (orbit_options) return icbuild::run_with_orbits(*orbit_options);
  return icbuild::run();
}
