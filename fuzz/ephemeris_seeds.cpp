// Writes the seed corpus of the ephemeris target from the ephemeris tests' own files: the
// standard test file, the file without nutations and librations, the standard file cut short
// (one data record, no data record), the uneven-span file whose Sun block ends a record of
// 1500 doubles (its header now refused), the standard span with that record, and records of a
// quarter day from a start at midday. Built by fuzz/CMakeLists.txt as ephemeris_seeds; run in fuzz/corpus/ephemeris.

#include "ephem/ephem_test_support.h"

int main() {
  using namespace ephem_test;
  write_ephemeris(standard_header(), "standard");
  write_ephemeris(header_without_angles(), "without_angles");
  write_ephemeris(standard_header(), "one_record", 1);
  write_ephemeris(standard_header(), "header_only", 0);
  ew::Header uneven = standard_header();
  uneven.last = uneven.first + 56.0;
  uneven.blocks[10].start = 1500 - 3 * 8 * 2 + 1;
  write_ephemeris(uneven, "uneven_span");
  ew::Header long_record = standard_header();
  long_record.blocks[10].start = 1500 - 3 * 8 * 2 + 1;
  write_ephemeris(long_record, "long_record");
  ew::Header quarter_day = standard_header();
  quarter_day.first = 2451545.0;
  quarter_day.last = 2451546.0;
  quarter_day.step = 0.25;
  write_ephemeris(quarter_day, "quarter_day");
  return 0;
}
