// The record reader: state, with the header load on its first call, and the global records
// ephhdr, chrhdr and stcomx.

#include <sys/stat.h>
#ifdef CELKIT_FUZZ
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "celkit/ephemeris.h"
#include "reader.h"
#include "ephem_layout.h"

ephhdr_record ephhdr{};
chrhdr_record chrhdr{};
stcomx_record stcomx{};

// C programs see these records as structs of plain arrays (celkit/ephemeris.h): the sizes and
// offsets below are those of that C view, which must stay the layout of the C++ records.
static_assert(sizeof(ephhdr_record) == 400 * 8 + 3 * 8 + 8 + 8 + 4 + 4 + 13 * 3 * 4 + 4);
static_assert(offsetof(ephhdr_record, au) == 403 * 8 && offsetof(ephhdr_record, ipt) == 405 * 8 + 8);
static_assert(sizeof(chrhdr_record) == (400 + 42) * 6 && offsetof(chrhdr_record, ttl) == 400 * 6);
static_assert(sizeof(stcomx_record) == 8 + 6 * 8 && offsetof(stcomx_record, sunstate) == 8);

namespace {

namespace layout = celkit::ephem_layout;
using celkit::ephem_detail::file_fault;

// The open file, as found on the first call.
struct OpenFile {
  bool first = true;
  std::int32_t nrecl = 0;
  std::int32_t ksize = 0;
  std::int32_t nrfile = 0;
  std::array<char, 80> namfil{};
  std::int64_t irecsz = 0;   // record length in bytes
  std::int32_t ncoeffs = 0;  // doubles per data record
  int fd = -1;
};
OpenFile file;
layout::ExtraTable extra_blocks{};  // blocks 14 and 15, which only the record length needs here

std::array<double, layout::kMaxRecordDoubles> buf{};
std::int32_t nrl = 0;  // record in buf, 0 = none

[[noreturn]] void out_of_range(double jed) {
  std::printf("%s\n", celkit::ephem_detail::out_of_range_line(jed, ephhdr).c_str());
  celkit::ephem_detail::stop();
}

[[noreturn]] void read_error(const double* jed2) {
  std::printf("%s\n", celkit::ephem_detail::read_error_line(jed2).c_str());
  celkit::ephem_detail::stop();
}

// Refuses a header that would make the reader read or write outside its buffers, or loop on
// a span it cannot divide into records.
void check_header() {
  if (const auto fault = celkit::ephem_detail::header_fault(ephhdr, extra_blocks, file.ncoeffs))
    file_fault("%s", fault.text);
}

// The first-call step: find the record length, open the file for the run, load the header.
void load_header() {
  file.first = false;
  fsizer2(file.nrecl, file.ksize, file.nrfile, file.namfil.data());
  if (file.nrecl == 0) std::printf("  ***** FSIZER IS NOT WORKING *****\n");
  file.ncoeffs = file.ksize / 2;
  file.irecsz = std::int64_t{file.nrecl} * file.ksize;
  file.fd = celkit::ephem_detail::open_file(file.namfil.data());
  celkit::ephem_detail::read_record1(file.fd, ephhdr, chrhdr, extra_blocks);
  check_header();
  // The header records hold the first 400 constants; ncon counts those held.
  if (ephhdr.ncon > layout::kMaxConstants) ephhdr.ncon = layout::kMaxConstants;
  struct stat st {};
  if (::fstat(file.fd, &st) == 0 && st.st_size < 2 * file.irecsz)
    file_fault("%s", celkit::ephem_detail::size_fault(st.st_size, file.irecsz).c_str());
  if (!celkit::ephem_detail::read_at(file.fd, ephhdr.cvals.data(), layout::kRecord2Bytes, file.irecsz))
    file_fault("cannot read header record 2: %s", std::strerror(errno != 0 ? errno : EIO));
  nrl = 0;
}

}  // namespace

#ifdef CELKIT_FUZZ
void celkit::ephem_detail::fuzz_reset() {
  if (file.fd >= 0) ::close(file.fd);
  file = OpenFile{};
  nrl = 0;
  extra_blocks = {};
  ephhdr = ephhdr_record{};
  chrhdr = chrhdr_record{};
  stcomx = stcomx_record{};
}
#endif

void celkit::ephem_detail::load_header_once() {
  constexpr std::array<double, 2> kZeroDate{0.0, 0.0};
  std::array<std::int32_t, 12> requests{};
  std::array<double, 66> states;
  std::array<double, 4> nutations;
  state_at(kZeroDate.data(), requests.data(), states.data(), nutations.data());
}

void celkit::ephem_detail::state_at(const double* jed2, const std::int32_t* requests, double* states,
                                    double* nutations) {
  if (file.first) load_header();
  if (jed2[0] == 0.0) return;

  const auto place = celkit::ephem_detail::locate(jed2, ephhdr.ss);
  if (place.outcome == celkit::ephem_detail::RecordPlace::outside_span) out_of_range(jed2[0] + jed2[1]);
  if (place.outcome == celkit::ephem_detail::RecordPlace::no_record) read_error(jed2);
  const std::int32_t nr = place.record;
  std::array<double, 2> t{place.t, 0.0};

  if (nr != nrl) {
    nrl = nr;
    const auto bytes = static_cast<std::size_t>(file.ncoeffs) * sizeof(double);
    if (!celkit::ephem_detail::read_at(file.fd, buf.data(), bytes, std::int64_t{nr - 1} * file.irecsz))
      read_error(jed2);
  }

  double aufac = 1.0;
  if (stcomx.kmflag != 0) {
    t[1] = ephhdr.ss[2] * 86400.0;
  } else {
    t[1] = ephhdr.ss[2];
    aufac = 1.0 / ephhdr.au;
  }
  celkit::ephem_detail::evaluate_record(ephhdr, buf.data(), t.data(), aufac, stcomx.baryflag != 0, requests, states,
                                        nutations, stcomx.sunstate.data());
}

void state(const double* jed2, const std::int32_t* requests, double* states, double* nutations) {
  celkit::ephem_detail::state_at(jed2, requests, states, nutations);
}
