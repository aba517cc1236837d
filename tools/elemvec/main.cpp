// elemvec: orbital elements and masses on standard input, heliocentric state vectors on
// standard output.
//
// Input, each item a free-form read starting on a new line: a number (read, not used); the
// output format (a whole line); the number of bodies n; then per body its gravitational
// parameter m and its six elements a, e, i, omega, Omega, M (angles in degrees).
// Output: n as a free-form line; per body m, the position and the velocity, three writes with
// the output format.

#include <array>
#include <cstdint>

#include "celkit/constants.h"
#include "celkit/textio.h"
#include "command_line.h"
#include "pv1.h"

namespace {

// Semi-major axes up to this (single-precision) threshold are the central body: zero state.
constexpr double kSmallestA = 1e-16f;

constexpr celkit::tool::Program kProgram{
    "elemvec", "usage: elemvec < INPUT > OUTPUT\n",
    "Turns osculating elements into heliocentric state vectors, body by body.\n"
    "\n"
    "Standard input, each item starting on a new line (notes may follow a value):\n"
    "  a number (an epoch; read, not used)\n"
    "  the output format, e.g. (3(1x,e24.16))\n"
    "  n, the number of bodies\n"
    "  n times: the gravitational parameter m (AU^3/day^2), then a (AU), e, i, omega,\n"
    "  Omega, M (degrees); a = 0 gives the zero state of the centre\n"
    "Standard output: n, then per body m, the position (AU), the velocity (AU/day).\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Example:\n"
    "  elemvec < examples/elemvec.in\n"};

}  // namespace

int main(int argc, char** argv) {
  celkit::tool::parse_command_line(kProgram, argc, argv);
  celkit::text::Reader in;
  celkit::text::Writer out;
  in.read_double();  // a leading number the input carries; only its readability matters
  const celkit::text::Format format = in.read_format();
  const std::int32_t n = in.read_int();
  out.write_free(n);
  for (std::int32_t body = 0; body < n; ++body) {
    const double m = in.read_double();
    std::array<double, 6> el;
    in.read(el);
    for (int k = 2; k < 6; ++k) el[k] *= celkit::degree_pi14;
    std::array<double, 3> r{}, v{};
    if (el[0] > kSmallestA) pv1(el.data(), r.data(), v.data(), m);
    out.write(format, {m});
    out.write(format, r);
    out.write(format, v);
  }
  return 0;
}
