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
#include "pv1.h"

namespace {

// Semi-major axes up to this (single-precision) threshold are the central body: zero state.
constexpr double kSmallestA = 1e-16f;

}  // namespace

int main() {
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
