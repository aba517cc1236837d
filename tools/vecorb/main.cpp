// vecorb: heliocentric state vectors and masses on standard input, orbital elements in
// degrees on standard output.
//
// Input, each item a free-form read starting on a new line: the number of bodies n; then per
// body its gravitational parameter m, its position and its velocity.
// Output: n as a free-form line; per body one line of a, e, i, omega, Omega, M, the angles
// reduced by nula2pi and given in degrees, under "(6(1x,f22.16))".

#include <array>
#include <cstdint>

#include "celkit/textio.h"
#include "celkit/utilities.h"
#include "command_line.h"
#include "e1_new.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr celkit::tool::Program kProgram{
    "vecorb", "usage: vecorb < INPUT > OUTPUT\n",
    "Turns heliocentric state vectors into osculating elements, body by body.\n"
    "\n"
    "Standard input, each item starting on a new line (notes may follow a value):\n"
    "  n, the number of bodies\n"
    "  n times: the gravitational parameter m (AU^3/day^2), the position (AU) and the\n"
    "  velocity (AU/day)\n"
    "Standard output: n, then per body one line a (AU), e, i, omega, Omega, M\n"
    "(degrees, in [0, 360)) under (6(1x,f22.16)).\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Example:\n"
    "  vecorb < examples/vecorb.in\n"};

}  // namespace

int main(int argc, char** argv) {
  celkit::tool::parse_command_line(kProgram, argc, argv);
  celkit::text::Reader in;
  celkit::text::Writer out;
  static const celkit::text::Format format("(6(1x,f22.16))");
  const std::int32_t n = in.read_int();
  out.write_free(n);
  for (std::int32_t body = 0; body < n; ++body) {
    const double m = in.read_double();
    std::array<double, 3> r, v;
    in.read(r);
    in.read(v);
    std::array<double, 6> el;
    e1_new(r.data(), v.data(), el.data(), m);
    for (int k = 2; k < 6; ++k) el[k] = nula2pi(el[k]) * kDegreesPerRadian;
    out.write(format, el);
  }
  return 0;
}
