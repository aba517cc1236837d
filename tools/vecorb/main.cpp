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
#include "e1_new.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

int main() {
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
