// The ephemeris header and the reader's fixed lines, shared by the C reader and the Ephemeris
// object: record 1's fields, the checks that make a header safe to use, the date lines.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "ephem_layout.h"
#include "reader.h"

namespace celkit::ephem_detail {

namespace layout = celkit::ephem_layout;

// `rec` must hold at least header record 1. The fields are copied one by one from their byte
// offsets, with no byte swapping; `cvals` is left alone, as it comes from record 2.
void parse_record1(const unsigned char* rec, ephhdr_record& numeric, chrhdr_record& text) {
  std::memcpy(text.ttl.data(), rec + layout::kTitleOffset, sizeof text.ttl);
  std::memcpy(text.cnam.data(), rec + layout::kNamesOffset, sizeof text.cnam);
  std::memcpy(numeric.ss.data(), rec + layout::kSpanOffset, sizeof numeric.ss);
  std::memcpy(&numeric.ncon, rec + layout::kNconOffset, sizeof numeric.ncon);
  std::memcpy(&numeric.au, rec + layout::kAuOffset, sizeof numeric.au);
  std::memcpy(&numeric.emrat, rec + layout::kEmratOffset, sizeof numeric.emrat);
  for (int b = 1; b <= layout::kBlocks; ++b)
    std::memcpy(numeric.ipt[b - 1].data(), rec + layout::ipt_offset(b), sizeof numeric.ipt[b - 1]);
  std::memcpy(&numeric.numde, rec + layout::kNumdeOffset, sizeof numeric.numde);
}

void parse_extension(const unsigned char* rec, std::size_t available, std::int32_t ncon, layout::ExtraTable& extra) {
  // Cleared first, so that both early exits leave blocks 14 and 15 with no coefficients, which
  // counts as absent.
  extra = {};
  // `ncon` has not been checked yet at this point, and it must be in range before an offset is
  // formed from it.
  if (ncon < 0 || ncon > layout::kMaxFileConstants) return;
  const std::size_t at = layout::extension_offset(ncon);
  if (at + layout::kExtensionBytes <= available) std::memcpy(extra.data(), rec + at, layout::kExtensionBytes);
}

namespace {

// Returns its argument so that a check can fill the fault and return it in one statement. Text too
// long for the field is cut off.
[[gnu::format(printf, 2, 3)]] Fault& say(Fault& fault, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(fault.text, sizeof fault.text, format, args);
  va_end(args);
  return fault;
}

// The value in Fortran F12.2 form: right-justified in 12 columns with 2 decimals, twelve
// asterisks when it does not fit. NaN and the infinities are spelt as the text writer spells
// them.
std::string f12_2(double value) {
  char field[64];
  if (std::isnan(value)) {
    std::snprintf(field, sizeof field, "%12s", "NaN");
  } else if (std::isinf(value)) {
    std::snprintf(field, sizeof field, "%12s", value < 0.0 ? "-Infinity" : "Infinity");
  } else if (std::snprintf(field, sizeof field, "%12.2f", value) > 12) {
    // snprintf returns the full length even when the buffer is too small, so huge values end here
    // as well. 1234567890.25 needs 13 columns and becomes asterisks; 2451545 fits as "
    // 2451545.00".
    return std::string(12, '*');
  }
  return field;
}

}  // namespace

// The order matters: the record size is bounded before blocks are compared with it, and the count
// of constants before an offset is formed from it. A fault returned unfilled means that the header
// passed.
Fault header_fault(const ephhdr_record& header, const layout::ExtraTable& extra, std::int64_t sized_doubles) {
  Fault fault;
  const std::int64_t doubles = layout::record_doubles(header.ipt, extra);
  if (doubles < layout::kMinRecordDoubles || doubles > layout::kMaxRecordDoubles)
    return say(fault, "the block table gives records of %lld doubles; a record must hold 400 to 1500",
               static_cast<long long>(doubles));
  // Differs when the caller sized its records from an earlier reading of the header.
  if (doubles != sized_doubles) return say(fault, "header record 1 changed while the file was being opened");
  for (int b = 1; b <= layout::kAllBlocks; ++b) {
    const auto& [start, ncoef, nsub] = b <= layout::kBlocks ? header.ipt[b - 1] : extra[b - layout::kBlocks - 1];
    if (ncoef > layout::kMaxCoefficients)
      return say(fault, "block %d has %d coefficients per component; at most 18 are readable", b, ncoef);
    if (ncoef <= 0) continue;  // an absent block is never read
    if (nsub < 1) return say(fault, "block %d has %d sub-intervals", b, nsub);
    // The last double of the block, counted from 1: start 3 with 3 components, 14 coefficients and
    // 4 sub-intervals ends at 3 - 1 + 168 = 170. Formed in 64 bits, because the factors come from
    // the file and could overflow 32.
    const std::int64_t end = std::int64_t{start} - 1 + std::int64_t{layout::components(b)} * ncoef * nsub;
    if (start < 1 || end > doubles)
      return say(fault, "block %d (doubles %d to %lld) lies outside the record of %lld doubles", b, start,
                 static_cast<long long>(end), static_cast<long long>(doubles));
  }
  if (header.ncon > layout::kMaxFileConstants)
    return say(fault, "%d constants; at most 1000 are readable", header.ncon);
  if (header.ncon > layout::kMaxConstants) {
    // Names beyond 400 and the two further triples in record 1, all values in record 2.
    const auto record_bytes = static_cast<std::size_t>(doubles) * sizeof(double);
    if (layout::extension_offset(header.ncon) + layout::kExtensionBytes > record_bytes)
      return say(fault, "record 1 of %zu bytes cannot hold the names of %d constants", record_bytes, header.ncon);
    // Each value takes one double, so 572 constants need a record of at least 572.
    if (header.ncon > doubles)
      return say(fault, "record 2 of %lld doubles cannot hold %d constant values", static_cast<long long>(doubles),
                 header.ncon);
  }
  const auto& ss = header.ss;
  // Written as a negated comparison so that NaN is refused too, as in the tests below. Infinity
  // passes this one and is caught by the next.
  if (!(ss[2] > 0.0)) return say(fault, "days per record %.15g is not positive", ss[2]);
  if (!std::isfinite(ss[2])) return say(fault, "days per record %.15g is not finite", ss[2]);
  if (!(ss[0] < ss[1])) return say(fault, "first date %.15g is not before last date %.15g", ss[0], ss[1]);
  // From 2451536.5 to 2451600.5 at 32 days per record this is 64 / 32 = 2.
  const double records = (ss[1] - ss[0]) / ss[2];
  // The tolerance allows for rounding in the division. An infinite end date makes the difference
  // NaN, which fails the comparison.
  if (!(std::fabs(records - std::round(records)) <= kSpanRecordsTolerance && std::round(records) >= 1.0))
    return say(fault, "the span from %.15g to %.15g is %.15g records of %.15g days, not a whole number", ss[0], ss[1],
               records, ss[2]);
  if (!(header.au > 0.0 && std::isfinite(header.au)))
    return say(fault, "AU %.15g km is not positive and finite", header.au);
  return fault;
}

// Keeps the leading blank of the fixed line; the Ephemeris object strips it in `fail_line`.
std::string out_of_range_line(double jed, const ephhdr_record& header) {
  return " ***  Requested JED," + f12_2(jed) + " not within ephemeris limits," + f12_2(header.ss[0]) +
         f12_2(header.ss[1]) + "  ***";
}

std::string read_error_line(const double* jed2) {
  char tail[81];
  // Right-justified in 80 columns, so the 21 characters follow 59 blanks; the 81st place is for
  // the terminator.
  std::snprintf(tail, sizeof tail, "%80s", "ERROR RETURN IN STATE");
  return f12_2(jed2[0]) + f12_2(jed2[1]) + tail;
}

// For use before the record length is known; the form below adds it once the block table has given
// one.
std::string size_fault(long long bytes) {
  return "holds only " + std::to_string(bytes) + " bytes, shorter than its two header records";
}

std::string size_fault(long long bytes, long long record_bytes) {
  return size_fault(bytes) + " of " + std::to_string(record_bytes) + " bytes each";
}

}  // namespace celkit::ephem_detail
