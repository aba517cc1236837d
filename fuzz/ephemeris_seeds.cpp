// Writes the seed corpus of the ephemeris target from the ephemeris tests' own files: the
// standard test file, the file without nutations and librations, the standard file cut short
// (one data record, no data record), and the uneven-span file whose Sun block ends a record of
// 1500 doubles. Built by fuzz/CMakeLists.txt as ephemeris_seeds; run in fuzz/corpus/ephemeris.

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
  return 0;
}
