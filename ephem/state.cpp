// The record reader: state, with the header load on its first call, and the global records
// ephhdr, chrhdr and stcomx.

#include <sys/stat.h>
#ifdef CELKIT_FUZZ
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "celkit/ephemeris.h"
#include "reader.h"
#include "ephem_layout.h"

ephhdr_record ephhdr{};
chrhdr_record chrhdr{};
stcomx_record stcomx{};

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
  std::int64_t irecsz = 0;     // record length in bytes
  std::int32_t ncoeffs = 0;    // doubles per data record
  int fd = -1;
};
OpenFile file;

std::array<double, layout::kMaxRecordDoubles> buf{};
std::int32_t nrl = 0;  // record in buf, 0 = none

// Record quotients at or beyond this cannot name a record held in a file (nor fit the 32-bit
// record number); such a date is reported as an unreadable record.
constexpr double kMaxRecordQuotient = 2147483000.0;

// The value in Fortran F12.2 form: right-justified in 12 columns with 2 decimals, twelve
// asterisks when it does not fit.
void f12_2(char (&field)[13], double value) {
  if (std::isnan(value)) {
    std::snprintf(field, sizeof field, "%12s", "NaN");
    return;
  }
  char wide[64];
  const int used = std::snprintf(wide, sizeof wide, "%12.2f", value);
  if (used < 0 || used > 12) {
    std::memset(field, '*', 12);
    field[12] = '\0';
  } else {
    std::memcpy(field, wide, 13);
  }
}

[[noreturn]] void out_of_range(double jed) {
  char date[13], first[13], last[13];
  f12_2(date, jed);
  f12_2(first, ephhdr.ss[0]);
  f12_2(last, ephhdr.ss[1]);
  std::printf(" ***  Requested JED,%s not within ephemeris limits,%s%s  ***\n", date, first, last);
  celkit::ephem_detail::stop();
}

[[noreturn]] void read_error(const double* jed2) {
  char first[13], second[13];
  f12_2(first, jed2[0]);
  f12_2(second, jed2[1]);
  std::printf("%s%s%80s\n", first, second, "ERROR RETURN IN STATE");
  celkit::ephem_detail::stop();
}

// Refuses a header that would make the reader read or write outside its buffers, or loop on
// a span it cannot divide into records.
void check_header() {
  const std::int64_t doubles = layout::record_doubles(ephhdr.ipt);
  if (doubles < layout::kMinRecordDoubles || doubles > layout::kMaxRecordDoubles)
    file_fault("the block table gives records of %lld doubles; a record must hold 400 to 1500",
               static_cast<long long>(doubles));
  if (doubles != file.ncoeffs) file_fault("header record 1 changed while the file was being opened");
  for (int b = 1; b <= layout::kBlocks; ++b) {
    const auto& [start, ncoef, nsub] = ephhdr.ipt[b - 1];
    if (ncoef > layout::kMaxCoefficients)
      file_fault("block %d has %d coefficients per component; at most 18 are readable", b, ncoef);
    if (ncoef <= 0) continue;  // an absent block is never read
    if (nsub < 1) file_fault("block %d has %d sub-intervals", b, nsub);
    const std::int64_t end = std::int64_t{start} - 1 + std::int64_t{layout::components(b)} * ncoef * nsub;
    if (start < 1 || end > doubles)
      file_fault("block %d (doubles %d to %lld) lies outside the record of %lld doubles", b, start,
                 static_cast<long long>(end), static_cast<long long>(doubles));
  }
  if (ephhdr.ncon > layout::kMaxConstants) file_fault("%d constants; at most 400 are readable", ephhdr.ncon);
  const auto& ss = ephhdr.ss;
  if (!(ss[2] > 0.0)) file_fault("days per record %.15g is not positive", ss[2]);
  if (!(ss[0] < ss[1])) file_fault("first date %.15g is not before last date %.15g", ss[0], ss[1]);
}

// The first-call step: find the record length, open the file for the run, load the header.
void load_header() {
  file.first = false;
  fsizer2(file.nrecl, file.ksize, file.nrfile, file.namfil.data());
  if (file.nrecl == 0) std::printf("  ***** FSIZER IS NOT WORKING *****\n");
  file.ncoeffs = file.ksize / 2;
  file.irecsz = std::int64_t{file.nrecl} * file.ksize;
  file.fd = celkit::ephem_detail::open_file(file.namfil.data());
  celkit::ephem_detail::read_record1(file.fd, ephhdr, chrhdr);
  check_header();
  struct stat st {};
  if (::fstat(file.fd, &st) == 0 && st.st_size < 2 * file.irecsz)
    file_fault("holds only %lld bytes, shorter than its two header records of %lld bytes each",
               static_cast<long long>(st.st_size), static_cast<long long>(file.irecsz));
  if (!celkit::ephem_detail::read_at(file.fd, ephhdr.cvals.data(), layout::kRecord2Bytes, file.irecsz))
    file_fault("cannot read header record 2: %s", std::strerror(errno != 0 ? errno : EIO));
  nrl = 0;
}

// Block i (1 to 13) of the record in buf. An absent block reads nothing, so its start, which
// the header check leaves alone, is not used.
celkit::ephem_detail::Block block(int i, double* out) {
  const auto& [start, ncoef, nsub] = ephhdr.ipt[i - 1];
  return {ncoef > 0 ? buf.data() + (start - 1) : buf.data(), ncoef, nsub, out};
}

void interp_block(int i, const double* t, std::int32_t ncomp, std::int32_t level, double* out) {
  const auto b = block(i, out);
  celkit::ephem_detail::interpolate(b.coef, t, b.ncoef, ncomp, b.nsub, level, b.out);
}

}  // namespace

#ifdef CELKIT_FUZZ
void celkit::ephem_detail::fuzz_reset() {
  if (file.fd >= 0) ::close(file.fd);
  file = OpenFile{};
  nrl = 0;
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

  // The date as a whole number plus one half, pjd[0], and a fraction of a day, pjd[3].
  std::array<double, 4> pjd;
  const double s = jed2[0] - 0.5;
  split_value(s, &pjd[0]);
  split_value(jed2[1], &pjd[2]);
  pjd[0] = pjd[0] + pjd[2] + 0.5;
  pjd[1] = pjd[1] + pjd[3];
  split_value(pjd[1], &pjd[2]);
  pjd[0] = pjd[0] + pjd[2];

  const auto& ss = ephhdr.ss;
  if (ss[0] > pjd[0] + pjd[3] || pjd[0] + pjd[3] > ss[1]) out_of_range(jed2[0] + jed2[1]);

  const double quotient = std::trunc((pjd[0] - ss[0]) / ss[2]);
  if (!(std::fabs(quotient) < kMaxRecordQuotient)) read_error(jed2);
  std::int32_t nr = static_cast<std::int32_t>(quotient) + 3;
  if (pjd[0] == ss[1]) nr = nr - 1;  // the last date belongs to the last record
  std::array<double, 2> t;
  t[0] = ((pjd[0] - (ss[0] + (nr - 3) * ss[2])) + pjd[3]) / ss[2];

  if (nr != nrl) {
    nrl = nr;
    const auto bytes = static_cast<std::size_t>(file.ncoeffs) * sizeof(double);
    if (!celkit::ephem_detail::read_at(file.fd, buf.data(), bytes, std::int64_t{nr - 1} * file.irecsz))
      read_error(jed2);
  }

  double aufac = 1.0;
  if (stcomx.kmflag != 0) {
    t[1] = ss[2] * 86400.0;
  } else {
    t[1] = ss[2];
    aufac = 1.0 / ephhdr.au;
  }

  // The Sun, on every call, evaluated together with the first two bodies asked for with their
  // rates (the Earth needs the Earth-Moon barycentre and the Moon).
  double* sun = stcomx.sunstate.data();
  std::array<celkit::ephem_detail::Block, celkit::ephem_detail::kMaxGroup> grouped;
  std::array<bool, 11> done{};
  int count = 0;
  grouped[count++] = block(11, sun);
  for (int i = 1; i <= 10 && count < celkit::ephem_detail::kMaxGroup; ++i) {
    if (requests[i - 1] > 1) {
      grouped[count++] = block(i, states + 6 * (i - 1));
      done[i] = true;
    }
  }
  interpolate_group(grouped.data(), count, t.data());
  for (int j = 0; j < 6; ++j) sun[j] = sun[j] * aufac;

  for (int i = 1; i <= 10; ++i) {
    if (requests[i - 1] == 0) continue;
    double* column = states + 6 * (i - 1);
    if (!done[i]) interp_block(i, t.data(), 3, requests[i - 1], column);
    if (i <= 9 && stcomx.baryflag == 0) {
      for (int j = 0; j < 6; ++j) column[j] = column[j] * aufac - sun[j];
    } else {
      for (int j = 0; j < 6; ++j) column[j] = column[j] * aufac;
    }
  }

  if (requests[10] > 0 && ephhdr.ipt[11][1] > 0) interp_block(12, t.data(), 2, requests[10], nutations);
  if (requests[11] > 0 && ephhdr.ipt[12][1] > 0) interp_block(13, t.data(), 3, requests[11], states + 60);
}

void state(const double* jed2, const std::int32_t* requests, double* states, double* nutations) {
  celkit::ephem_detail::state_at(jed2, requests, states, nutations);
}
