#ifndef CELKIT_EPHEM_KERNEL_CONSTANTS_H
#define CELKIT_EPHEM_KERNEL_CONSTANTS_H

// Constants for kernels, which carry none (not installed): the `NAME = value` text files that
// accompany kernels, and a built-in table where none is given.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace celkit::kernel {

using Constants = std::vector<std::pair<std::string, double>>;

/// True where `bytes` look like a text constants file: they hold "\begindata", or their first
/// line with text is a `NAME = value` assignment, and no byte is 0.
bool is_text_constants(std::span<const unsigned char> bytes);

/// The assignments `NAME = value` or `NAME = ( value ... )` of a text constants file, in file
/// order; only lines between "\begindata" and "\begintext" where the file has such markers.
/// Values may have a D exponent (1.5D+03). An assignment of several values keeps the first;
/// one whose value is not a number (a quoted text) is left out.
Constants parse_text_constants(std::string_view text);

/// GMs (km^3/s^2) of the current public planetary ephemerides, as published in the text
/// constants file that accompanies them: BODY1_GM to BODY10_GM (1 to 9 the planetary systems'
/// barycentres, 3 the Earth-Moon system, 10 the Sun), BODY399_GM (Earth) and BODY301_GM (Moon).
std::span<const std::pair<const char*, double>> builtin_constants();

/// The constants the kit's own files carry, from kernel constants: AU (km; from "AU" where
/// given, else 149597870.7, the astronomical unit by definition), EMRAT (BODY399_GM /
/// BODY301_GM), and GM1, GM2, GMB, GM4 to GM9, GMS in AU^3/day^2; a GM that `source` lacks is
/// left out.
Constants kit_constants(const Constants& source);

/// The value of `name` in `constants` (first occurrence).
std::optional<double> find(const Constants& constants, std::string_view name);

}  // namespace celkit::kernel

#endif
