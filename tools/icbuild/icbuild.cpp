// icbuild: initial conditions of a Solar-System N-body integration.
//
// Reads on standard input a date, a centre code, the Earth-Moon switch, an output format and
// the elements of any number of small bodies; writes on standard output the Sun and nine
// planets from the ephemeris file QOREPH (current directory), turned from the file's
// equatorial axes to ecliptic axes by the mean obliquity of the date, with their gravitational
// parameters, then the small bodies' state vectors. Every body, small ones included, is
// referred to the centre read; the small bodies' elements are heliocentric, so the Sun's state
// relative to that centre is added to theirs.

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "celkit/elements.h"
#include "celkit/ephemeris.h"
#include "celkit/precession.h"
#include "celkit/rotations.h"
#include "celkit/textio.h"

/// Gravitational parameters by body code: entry k - 1 for code k. Entries 1 to 12 hold the
/// header constants named in `nams` (11 the Sun's, 12 the Earth-Moon mass ratio), entry 13 the
/// Earth-Moon barycentre's; entry 3 becomes the Earth's alone when the Earth is written. In the
/// units of the ephemeris header.
extern "C" {
double masses[13];
}

namespace icbuild {

/// The header constants read into masses 1 to 12, six blank-padded characters each.
constexpr char nams[] =
    "GM1   GM2   GMB   GM4   GM5   GM6   GM7   GM8   GM9   GM10  GMS   EMRAT ";
static_assert(sizeof nams - 1 == 12 * 6);
constexpr std::int32_t kNames = 12;

/// Body codes in output order: the Sun, Mercury, Venus, the Earth-Moon barycentre (the Earth
/// when the switch says so), Mars to Pluto. Entry 11, the Moon, is never written.
std::array<std::int32_t, 11> index{11, 1, 2, 13, 4, 5, 6, 7, 8, 9, 10};
constexpr int kWritten = 10;

constexpr std::int32_t kEarth = 3;
constexpr std::int32_t kSun = 11;
constexpr std::int32_t kEarthMoonRatio = 12;  // body-code slot of "EMRAT" in masses

/// The library's degree-to-radian factor, 3.14159265358979 / 180 (slightly below pi/180).
constexpr double kDegree = 0.017453292519943278;

double& mass(std::int32_t code) { return masses[code - 1]; }

int run() {
  namespace text = celkit::text;
  text::Reader in;
  text::Writer out;
  const double epoch = in.read_double();
  const std::int32_t centre = in.read_int();
  const bool embflag = in.read_logical();
  const text::Format outfmt = in.read_format();
  const std::int32_t nsmall = in.read_int();

  const double t = (epoch - 2451545.0) / 36525.0;
  const double eps = eps_earth(t);

  // The first call into the ephemeris: opens QOREPH and loads its header.
  findvals(nams, kNames, masses);
  static const text::Format head("('# k_gauss = ', e22.16)");
  out.write(head, {std::sqrt(mass(index[0]))});

  masses[12] = mass(kEarth);
  if (!embflag) {
    index[3] = kEarth;
    mass(kEarth) = mass(kEarth) / (1.0 / mass(kEarthMoonRatio) + 1.0);
  }
  out.write_free(kWritten);

  const double turn = -eps;  // equatorial to ecliptic axes
  std::array<double, 6> result;
  std::array<double, 3> pos, vel;
  std::array<double, 3> sun_pos{}, sun_vel{};
  for (int i = 0; i < kWritten; ++i) {
    pleph(epoch, index[i], centre, result.data());
    rotat1(result.data(), pos.data(), turn);
    rotat1(result.data() + 3, vel.data(), turn);
    if (index[i] == kSun) {
      sun_pos = pos;
      sun_vel = vel;
    }
    out.write(outfmt, {mass(index[i])});
    out.write(outfmt, pos);
    out.write(outfmt, vel);
  }
  out.write_free(nsmall);

  // The elements give heliocentric states; the Sun's state relative to the centre, on the same
  // axes as the planets', refers them to the centre. It is zero for the heliocentric centre,
  // where adding it is left out so that the pv states stay exactly as computed (signed zeros
  // included).
  const bool shift = centre != kSun;
  std::array<double, 6> elem;
  for (std::int32_t k = 0; k < nsmall; ++k) {
    in.read(elem);
    for (int j = 2; j < 6; ++j) elem[j] = elem[j] * kDegree;
    pv(elem.data(), pos.data(), vel.data());
    if (shift) {
      for (int j = 0; j < 3; ++j) {
        pos[j] = pos[j] + sun_pos[j];
        vel[j] = vel[j] + sun_vel[j];
      }
    }
    out.write(outfmt, pos);
    out.write(outfmt, vel);
    out.write_free("0");
    out.write_free("0.0");
  }
  return 0;
}

}  // namespace icbuild

int main() { return icbuild::run(); }
