#ifndef CELKIT_EPHGEN_GENERATOR_H
#define CELKIT_EPHGEN_GENERATOR_H

// The ephemeris file ephgen writes: its span, its header and its data records, each record
// the Chebyshev interpolants of the theories over 32 days.

#include <cstdint>
#include <functional>
#include <string>

#include "ephem_writer.h"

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

/// The header: titles, constants, span, block table.
celkit::ephem_writer::Header header(const Span& span);

/// Writes the file at `path`; `progress` (if set) is called after each record with the number
/// of records written and the total. Throws std::runtime_error when the file cannot be written.
void generate(const Span& span, const std::string& path,
              const std::function<void(std::int64_t, std::int64_t)>& progress = {});

}  // namespace celkit::ephgen

#endif
