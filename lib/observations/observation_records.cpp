/*
 * Scans a file of 80-column observation records in order and keeps those that have C in column 15
 * and the wanted name within the first 12 columns. Each one kept becomes a date and two angles in
 * radians at the same index of the three output arrays. On entry count is the room in those
 * arrays; after a normal end it is the number of records stored.
 */
#include "celkit/constants.h"
#include "celkit/records.h"
#include "celkit/utilities.h"
#include "text/fixed_fields.h"

namespace {

constexpr int kWidth = 80;        // columns of an observation record
constexpr int kDesignation = 12;  // columns searched for the body's name
constexpr int kNameLength = 7;    // characters of the body-name field
constexpr int kFileLength = 30;   // characters of the file-name field

}  // namespace

void read_mpc(const char* file, const char* name, double* times, double* ra, double* dec, std::int32_t& count) {
  using celkit::detail::fixed_field;
  using celkit::detail::LineRead;
  char path[kFileLength + 1];
  const auto f = celkit::detail::open_named(file, kFileLength, path);
  if (!f) {
    count = 0;
    return;
  }
  const std::int32_t used = length(name, kNameLength);

  char line[kWidth];
  std::int32_t k = 0;
  // number advances for skipped records too, so that the source passed to fixed_field gives the
  // position in the file, not the index k.
  for (long number = 1; k < count; ++number) {
    const LineRead r = celkit::detail::read_record(f.get(), line, kWidth);
    if (r == LineRead::end_of_file) break;
    if (r == LineRead::failure) {
      celkit::detail::report_read_failure();
      return;
    }
    if (line[14] != 'C' || !celkit::detail::contains(line, kDesignation, name, used)) continue;

    const celkit::detail::RecordSource source{path, number, "read_mpc"};
    const double year = fixed_field(line, 16, 4, 0, source);
    const double month = fixed_field(line, 21, 2, 0, source);
    const double day = fixed_field(line, 24, 8, 5, source);
    const double hours = fixed_field(line, 33, 2, 0, source);
    const double minutes = fixed_field(line, 36, 2, 0, source);
    const double seconds = fixed_field(line, 39, 5, 2, source);
    const double degrees = fixed_field(line, 46, 2, 0, source);
    const double arcminutes = fixed_field(line, 49, 2, 0, source);
    const double arcseconds = fixed_field(line, 52, 5, 2, source);

    times[k] = jd(year, month, day);
    // Twelve hours make a half turn: 6 h 30 min is 6.5 / 12 of pi.
    ra[k] = ((minutes / 60.0 + hours) + seconds / 3600.0) / 12.0 * celkit::pi10;
    const double d = ((arcminutes / 60.0 + degrees) + arcseconds / 3600.0) * celkit::degree9;
    // The sign is taken from its own column because a degrees field of 00 cannot carry it: -00 30
    // 00 gives d of half a degree, then negated.
    dec[k] = line[44] == '-' ? -d : d;
    ++k;
  }
  count = k;
}
