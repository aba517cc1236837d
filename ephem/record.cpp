// Data records, shared by the C reader and the Ephemeris object: which record a date falls in,
// and the interpolation of a record's blocks.

#include <array>
#include <bit>
#include <cmath>

#include "reader.h"

namespace celkit::ephem_detail {

namespace {

// Record quotients at or beyond this cannot name a record held in a file (nor fit the 32-bit
// record number); such a date is reported as an unreadable record.
constexpr double kMaxRecordQuotient = 2147483000.0;

constexpr std::int32_t kFirstDataRecord = 3;

// Division by the days per record. By a power of two (as records of 16 or 32 days are) the
// quotient is the product with the reciprocal, bit for bit: both round the same exact value.
// The product does not hold up the rest of the query as long as a division does.
class PerRecord {
 public:
  explicit PerRecord(double step) : step_(step) {
    const auto bits = std::bit_cast<std::uint64_t>(step);
    const std::uint64_t exponent = bits >> 52;  // the sign bit too: only positive steps
    if ((bits & kMantissa) == 0 && exponent >= 1 && exponent <= 2045)
      reciprocal_ = std::bit_cast<double>((2046 - exponent) << 52);
  }
  double operator()(double days) const { return reciprocal_ != 0.0 ? days * reciprocal_ : days / step_; }

 private:
  static constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  double step_;
  double reciprocal_ = 0.0;  // none
};

// Block i (1 to 13) of a data record. An absent block reads nothing, so its start, which the
// header check leaves alone, is not used.
Block block(const ephhdr_record& header, const double* record, int i, double* out) {
  const auto& [start, ncoef, nsub] = header.ipt[i - 1];
  return {ncoef > 0 ? record + (start - 1) : record, ncoef, nsub, out};
}

void interp_block(const ephhdr_record& header, const double* record, int i, const double* t, std::int32_t ncomp,
                  std::int32_t level, double* out) {
  const auto b = block(header, record, i, out);
  interpolate_fresh(b.coef, t, b.ncoef, ncomp, b.nsub, level, b.out);
}

}  // namespace

RecordPlace locate(const double* jed2, const std::array<double, 3>& ss) {
  // The date as a whole number plus one half, pjd[0], and a fraction of a day, pjd[3].
  std::array<double, 4> pjd;
  const double s = jed2[0] - 0.5;
  split_value(s, &pjd[0]);
  if (jed2[1] == 0.0) {
    // A date in one part: the splits of the zero second part and of the fraction, which lies
    // in [0, 1), leave every value as it is, so they are skipped.
    pjd[0] = pjd[0] + 0.5;
    pjd[3] = pjd[1];
  } else {
    split_value(jed2[1], &pjd[2]);
    pjd[0] = pjd[0] + pjd[2] + 0.5;
    pjd[1] = pjd[1] + pjd[3];
    split_value(pjd[1], &pjd[2]);
    pjd[0] = pjd[0] + pjd[2];
  }

  if (ss[0] > pjd[0] + pjd[3] || pjd[0] + pjd[3] > ss[1]) return {RecordPlace::outside_span, 0, 0.0};

  const PerRecord per_record(ss[2]);
  const double quotient = std::trunc(per_record(pjd[0] - ss[0]));
  if (!(std::fabs(quotient) < kMaxRecordQuotient)) return {RecordPlace::no_record, 0, 0.0};
  std::int32_t nr = static_cast<std::int32_t>(quotient) + kFirstDataRecord;
  if (pjd[0] == ss[1]) nr = nr - 1;  // the last date belongs to the last record
  const auto fraction = [&](std::int32_t record) {
    return per_record((pjd[0] - (ss[0] + (record - kFirstDataRecord) * ss[2])) + pjd[3]);
  };
  double t = fraction(nr);
  if (nr < kFirstDataRecord || (pjd[0] != ss[1] && !(t >= 0.0 && t <= 1.0))) {
    // The half-day point lies in another record than the date (records shorter than a day,
    // a span that starts off the half days, or a last date within the first record): the
    // record that holds the date is taken, by the whole records between them, then one more
    // or one less where rounding leaves the fraction just outside; never a header record, and
    // never one past the record that holds the last date. The last date of a span that is not
    // a whole number of records keeps its record and is extrapolated from it.
    const double moved = nr + std::floor(t);
    if (!(std::fabs(moved) < kMaxRecordQuotient)) return {RecordPlace::no_record, 0, 0.0};
    nr = static_cast<std::int32_t>(moved);
    t = fraction(nr);
    if (t > 1.0) {
      t = fraction(++nr);
    } else if (t < 0.0) {
      t = fraction(--nr);
    }
    const double span_records = std::ceil(per_record(ss[1] - ss[0]) - kSpanRecordsTolerance);
    if (span_records < kMaxRecordQuotient) {
      const auto last = static_cast<std::int32_t>(span_records) + kFirstDataRecord - 1;
      if (nr > last) t = fraction(nr = last);
    }
    if (nr < kFirstDataRecord) t = fraction(nr = kFirstDataRecord);
  }
  return {RecordPlace::inside, nr, t};
}

void evaluate_record(const ephhdr_record& header, const double* record, const double* t, double aufac, bool barycentric,
                     const std::int32_t* requests, double* states, double* nutations, double* sun) {
  // The Sun, on every call, evaluated together with the first two bodies asked for with their
  // rates (the Earth needs the Earth-Moon barycentre and the Moon).
  std::array<Block, kMaxGroup> grouped;
  std::array<bool, 11> done{};
  int count = 0;
  grouped[count++] = block(header, record, 11, sun);
  for (int i = 1; i <= 10 && count < kMaxGroup; ++i) {
    if (requests[i - 1] > 1) {
      grouped[count++] = block(header, record, i, states + 6 * (i - 1));
      done[i] = true;
    }
  }
  interpolate_group(grouped.data(), count, t);
  for (int j = 0; j < 6; ++j) sun[j] = sun[j] * aufac;

  for (int i = 1; i <= 10; ++i) {
    if (requests[i - 1] == 0) continue;
    double* column = states + 6 * (i - 1);
    if (!done[i]) interp_block(header, record, i, t, 3, requests[i - 1], column);
    if (i <= 9 && !barycentric) {
      for (int j = 0; j < 6; ++j) column[j] = column[j] * aufac - sun[j];
    } else {
      for (int j = 0; j < 6; ++j) column[j] = column[j] * aufac;
    }
  }

  if (requests[10] > 0 && header.ipt[11][1] > 0) interp_block(header, record, 12, t, 2, requests[10], nutations);
  if (requests[11] > 0 && header.ipt[12][1] > 0) interp_block(header, record, 13, t, 3, requests[11], states + 60);
}

}  // namespace celkit::ephem_detail
