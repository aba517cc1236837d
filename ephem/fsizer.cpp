// Record length of the ephemeris file: fsizer1, fsizer2, fsizer3.

#include <unistd.h>

#include <cstdio>
#include <limits>

#include "celkit/ephemeris.h"
#include "reader.h"
#include "ephem_layout.h"

namespace {

namespace layout = celkit::ephem_layout;
using celkit::ephem_detail::set_file_name;

// fsizer2's own copy of header record 1; nothing else reads it.
ephhdr_record own_numeric{};
chrhdr_record own_text{};
layout::ExtraTable own_extra{};

}  // namespace

void fsizer2(std::int32_t& nrecl, std::int32_t& ksize, std::int32_t& nrfile, char* namfil) {
  nrecl = 4;
  nrfile = 12;
  set_file_name(namfil);
  const int fd = celkit::ephem_detail::open_file(namfil);
  celkit::ephem_detail::read_record1(fd, own_numeric, own_text, own_extra);
  ::close(fd);
  // Twice the doubles of a record. A table whose record does not fit 32 bits gives the
  // nearest value that does; the header check of `state` refuses it either way.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() / 2;
  const std::int64_t doubles = layout::record_doubles(own_numeric.ipt, own_extra);
  ksize = static_cast<std::int32_t>(2 * (doubles > kLimit ? kLimit : doubles < -kLimit ? -kLimit : doubles));
}

void fsizer1(std::int32_t& nrecl, std::int32_t& ksize, std::int32_t& nrfile, char* namfil) {
  set_file_name(namfil);
  nrecl = 4;
  nrfile = 12;
  // Plain files carry no record length, so the inquiry always comes back without one.
  constexpr std::int32_t kReported = 0;
  std::printf(" INQUIRE STATEMENT PROBABLY DID NOT WORK\n");
  ksize = kReported / nrecl;
}

void fsizer3(std::int32_t& nrecl, std::int32_t& ksize, std::int32_t& nrfile, char* namfil) {
  nrecl = 1;
  nrfile = 12;
  set_file_name(namfil);
  ksize = 2036;
}
