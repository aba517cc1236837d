#ifndef CELKIT_TOOLS_ICBUILD_INPUT_H
#define CELKIT_TOOLS_ICBUILD_INPUT_H

// icbuild's standard input and ephemeris, as every way of running it reads them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "celkit/constants.h"
#include "celkit/ephemeris_file.h"
#include "celkit/textio.h"

namespace icbuild {

/// The lines before the small bodies: date, centre, Earth-Moon switch, format, count.
struct Head {
  double epoch;
  std::int32_t centre;
  bool earth_moon_barycentre;
  celkit::text::Format format;
  std::int32_t small_bodies;
};

/// Reads the head; the text facility ends the program on a value it cannot read.
inline Head read_head(celkit::text::Reader& in) {
  // A braced list is evaluated in order, so the lines are read in order.
  return Head{in.read_double(), in.read_int(), in.read_logical(), in.read_format(), in.read_int()};
}

/// The next small body's elements, a e i omega Omega M, the angles turned from degrees to
/// radians by icbuild's factor.
inline std::array<double, 6> read_small_body(celkit::text::Reader& in) {
  std::array<double, 6> elem;
  in.read(elem);
  for (std::size_t j = 2; j < 6; ++j) elem[j] = elem[j] * celkit::degree_pi14;
  return elem;
}

/// The ephemeris of --ephemeris (one file, or kernels and text constants files together), or
/// QOREPH in the current folder where none was given. Throws celkit::Error.
inline celkit::Ephemeris open_ephemeris(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return celkit::Ephemeris("QOREPH");
  if (files.size() == 1) return celkit::Ephemeris(files.front());
  return celkit::Ephemeris(files);
}

}  // namespace icbuild

#endif
