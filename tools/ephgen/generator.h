#ifndef CELKIT_EPHGEN_GENERATOR_H
#define CELKIT_EPHGEN_GENERATOR_H

// The ephemeris file ephgen writes: its span, its header and its data records, each record
// the Chebyshev interpolants over 32 days of the planets and the Sun (integrated, or straight
// from the theories), the Moon and the nutations (from their theories).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ephem_writer.h"
#include "solar_system.h"

namespace celkit::ephgen {

/// Days per data record.
inline constexpr double kRecordDays = 32.0;

/// The span of dates the planetary theory is made for, 1000 to 3000 AD (J2000 +- 1000 Julian
/// years); ephgen takes no date outside it.
inline constexpr double kFirstUsableDate = 2086295.0;
inline constexpr double kLastUsableDate = 2816795.0;

/// The dates a file covers: from 0h (a date ending in .5) on or before the first date asked for,
/// a whole number of records up to or beyond the last.
struct Span {
  double first = 0.0;
  double last = 0.0;
  std::int64_t records = 0;
};
Span covering(double start, double end);

/// Where the planets and the Sun come from: the model of solar_system.h integrated from a state
/// fitted to the theories, or the theories themselves.
enum class Source { integration, theories };

/// The header: titles (naming the source), constants, span, block table. An integrated file's
/// constants include the asteroids' GMs and the heliocentric states at J2000 that its
/// integration starts them from (`asteroids`, AU and AU/day; asteroids_at_j2000() when not
/// given).
celkit::ephem_writer::Header header(const Span& span, Source source);
celkit::ephem_writer::Header header(const Span& span, Source source,
                                    const std::array<std::array<double, 6>, kAsteroids>& asteroids);

/// The dates the initial state of an integrated file is fitted over: the file's span, widened
/// about its middle to at least kShortestFit days (a shorter arc leaves the outer planets'
/// orbits loose), within the usable dates.
inline constexpr double kShortestFit = 4400.0;
inline constexpr double kFitStep = 4.0;  // days between fit dates
struct FitWindow {
  double first = 0.0;
  double last = 0.0;
};
FitWindow fit_window(const Span& span);

/// What generate tells as it goes: after each iteration of the fit, its number; after each
/// record, the number of records written and the total.
struct Progress {
  std::function<void(int)> fit;
  std::function<void(std::int64_t, std::int64_t)> records;
};

/// Writes the file at `path`, telling `progress` (those of its functions that are set). Throws
/// std::runtime_error when the file cannot be written (found before the fit, after the short
/// integration that brings the asteroids to J2000).
void generate(const Span& span, Source source, const std::string& path, const Progress& progress = {});

}  // namespace celkit::ephgen

#endif
