// Kernels of the DAF/SPK container: reading the summaries, checking the segments, evaluating
// types 2 and 3, and chaining segments from a target to a centre.

#include "spk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace celkit::kernel {

namespace {

constexpr std::size_t kRecordBytes = 1024;
constexpr double kJ2000 = 2451545.0;
constexpr double kDay = 86400.0;

template <class T>
T load(const unsigned char* at, bool swapped) {
  std::array<unsigned char, sizeof(T)> bytes;
  std::memcpy(bytes.data(), at, sizeof(T));
  if (swapped) std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

[[noreturn, gnu::format(printf, 1, 2)]] void fault(const char* format, ...) {
  char text[320];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw Fault{text};
}

// Whether a double holds a whole number in [low, high].
bool whole_in(double value, double low, double high) {
  return value >= low && value <= high && std::trunc(value) == value;
}

}  // namespace

bool is_kernel(std::span<const unsigned char> bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), "DAF/SPK ", 8) == 0;
}

std::vector<Segment> read_segments(std::span<const unsigned char> bytes, int file, const std::string& name) {
  const char* n = name.c_str();
  if (bytes.size() < kRecordBytes)
    fault("kernel %s: holds only %zu bytes, shorter than its file record of 1024", n, bytes.size());
  if (!is_kernel(bytes)) fault("kernel %s: not a DAF/SPK kernel", n);
  const unsigned char* base = bytes.data();
  bool swapped;
  if (std::memcmp(base + 88, "LTL-IEEE", 8) == 0) {
    swapped = std::endian::native != std::endian::little;
  } else if (std::memcmp(base + 88, "BIG-IEEE", 8) == 0) {
    swapped = std::endian::native != std::endian::big;
  } else if (load<std::int32_t>(base + 8, false) == 2) {
    swapped = false;  // an older file without the byte-order word: ND tells
  } else if (load<std::int32_t>(base + 8, true) == 2) {
    swapped = true;
  } else {
    fault("kernel %s: unknown byte order", n);
  }
  const auto nd = load<std::int32_t>(base + 8, swapped);
  const auto ni = load<std::int32_t>(base + 12, swapped);
  if (nd != 2 || ni != 6)
    fault("kernel %s: summaries of %d doubles and %d integers; an SPK kernel has 2 and 6", n, nd, ni);

  const std::size_t records_in_file = bytes.size() / kRecordBytes;
  std::vector<Segment> segments;
  std::int64_t next = load<std::int32_t>(base + 76, swapped);
  std::size_t visited = 0;
  while (next != 0) {
    if (next < 2 || static_cast<std::uint64_t>(next) > records_in_file)
      fault("kernel %s: summary record %lld lies outside the file of %zu bytes", n, static_cast<long long>(next),
            bytes.size());
    if (++visited > records_in_file) fault("kernel %s: its summary records form a loop", n);
    const unsigned char* record = base + (next - 1) * kRecordBytes;
    const double following = load<double>(record, swapped);
    const double count = load<double>(record + 16, swapped);
    if (!whole_in(count, 0.0, 25.0))
      fault("kernel %s: summary record %lld holds %g summaries", n, static_cast<long long>(next), count);
    if (!whole_in(following, 0.0, 2147483647.0))
      fault("kernel %s: summary record %lld names %g as the next", n, static_cast<long long>(next), following);
    for (int k = 0; k < static_cast<int>(count); ++k) {
      const unsigned char* summary = record + 24 + 40 * k;
      Segment s;
      s.first = load<double>(summary, swapped);
      s.last = load<double>(summary + 8, swapped);
      std::array<std::int32_t, 6> ints;
      for (int i = 0; i < 6; ++i) ints[i] = load<std::int32_t>(summary + 16 + 4 * i, swapped);
      s.target = ints[0];
      s.centre = ints[1];
      const std::int32_t frame = ints[2];
      s.type = ints[3];
      const std::int64_t begin = ints[4];
      const std::int64_t end = ints[5];
      if (frame != 1)
        fault("kernel %s: the segment of body %d is on frame %d; only frame 1 (ICRF) is read", n, s.target, frame);
      if (s.type != 2 && s.type != 3)
        fault("kernel %s: the segment of body %d has type %d; only types 2 and 3 are read", n, s.target, s.type);
      if (begin < 1 || end < begin + 3 || static_cast<std::uint64_t>(end) * 8 > bytes.size())
        fault("kernel %s: the segment of body %d (doubles %lld to %lld) lies outside the file of %zu bytes", n,
              s.target, static_cast<long long>(begin), static_cast<long long>(end), bytes.size());
      if (!(std::isfinite(s.first) && std::isfinite(s.last) && s.first <= s.last))
        fault("kernel %s: the segment of body %d covers %g to %g seconds", n, s.target, s.first, s.last);
      const unsigned char* tail = base + (end - 4) * 8;
      s.init = load<double>(tail, swapped);
      s.intlen = load<double>(tail + 8, swapped);
      s.per_intlen = 1.0 / s.intlen;
      const double rsize = load<double>(tail + 16, swapped);
      const double records = load<double>(tail + 24, swapped);
      if (!(s.intlen > 0.0 && std::isfinite(s.intlen) && std::isfinite(s.init)))
        fault("kernel %s: the segment of body %d has records of %g seconds", n, s.target, s.intlen);
      const int components = s.type == 2 ? 3 : 6;
      if (!whole_in(rsize, 2.0 + components, 2.0 + components * kMaxCoefficients) ||
          std::fmod(rsize - 2.0, components) != 0.0)
        fault(
            "kernel %s: the segment of body %d has records of %g doubles; %d components of 1 to %d coefficients "
            "are read",
            n, s.target, rsize, components, kMaxCoefficients);
      s.rsize = static_cast<std::int32_t>(rsize);
      s.ncoef = (s.rsize - 2) / components;
      const double size = static_cast<double>(end - begin + 1);
      if (!whole_in(records, 1.0, 2147483647.0) || records * rsize + 4.0 != size)
        fault("kernel %s: the segment of body %d: %g records of %d doubles do not fill its %g doubles", n, s.target,
              records, s.rsize, size);
      s.records = static_cast<std::int32_t>(records);
      s.data = base + (begin - 1) * 8;
      s.swapped = swapped;
      s.file = file;
      for (std::int32_t r = 0; r < s.records; ++r) {
        const double radius = load<double>(s.data + 8 * (std::int64_t{r} * s.rsize + 1), swapped);
        if (!(radius > 0.0 && std::isfinite(radius)))
          fault("kernel %s: the segment of body %d: record %d spans %g seconds", n, s.target, r + 1, radius);
      }
      segments.push_back(s);
    }
    next = static_cast<std::int64_t>(following);
  }
  return segments;
}

namespace {

// Where a query's date falls in one link of its chain: the record's coefficients, the
// normalised time in the record and the factor from the record's time to seconds.
struct Link {
  const Segment* segment;
  const unsigned char* coef;
  double x;
  double per_radius;
};

Link locate(const Segment& s, const Seconds& seconds) {
  // Products with reciprocals rather than divisions, which are slow and follow one another
  // here: at a record's end the index may fall on either record, each of which serves it.
  double index = std::floor(((seconds.whole - s.init) + seconds.part) * s.per_intlen);
  // Held to the segment's records; a segment with absurd bounds can make the index not a number.
  index = index >= 0.0 ? std::min(index, static_cast<double>(s.records - 1)) : 0.0;
  const unsigned char* record = s.data + 8 * static_cast<std::int64_t>(index) * s.rsize;
  const double mid = load<double>(record, s.swapped);
  const double per_radius = 1.0 / load<double>(record + 8, s.swapped);
  return {&s, record + 16, ((seconds.whole - mid) + seconds.part) * per_radius, per_radius};
}

// Two doubles in one register: {T_j, T_j'} at one x, or {value, rate} of one component, so
// that one operation makes both.
using Pair = double __attribute__((vector_size(16)));

// T_j(x) and T_j'(x) for up to L links of a chain at once: their recurrences, each a long
// chain of dependent operations, advance side by side instead of one after another.
template <int L>
struct Polynomials {
  std::array<std::array<Pair, L>, kMaxCoefficients> td;  // td[j][l] = {T_j, T_j'} at lane l's x

  // For j < n, by T_j = 2x T_{j-1} - T_{j-2} and T_j' = 2x T_{j-1}' + 2 T_{j-1} - T_{j-2}'. Two
  // lanes to a register, the last two terms of each kept at hand rather than read back.
  void make(const std::array<double, L>& x, std::int32_t n) {
    constexpr int kPairs = (L + 1) / 2;
    std::array<Pair, kPairs> twox, t0, t1, d0, d1;
    for (int q = 0; q < kPairs; ++q) {
      t1[q] = Pair{x[2 * q], 2 * q + 1 < L ? x[2 * q + 1] : 0.0};
      twox[q] = t1[q] + t1[q];
      t0[q] = Pair{1.0, 1.0};
      d0[q] = Pair{0.0, 0.0};
      d1[q] = Pair{1.0, 1.0};
    }
    for (int l = 0; l < L; ++l) {
      td[0][l] = Pair{1.0, 0.0};
      td[1][l] = Pair{x[l], 1.0};
    }
    for (std::int32_t j = 2; j < n; ++j) {
      for (int q = 0; q < kPairs; ++q) {
        const Pair t = twox[q] * t1[q] - t0[q];
        const Pair d = twox[q] * d1[q] + 2.0 * t1[q] - d0[q];
        t0[q] = t1[q];
        t1[q] = t;
        d0[q] = d1[q];
        d1[q] = d;
        td[j][2 * q] = Pair{t[0], d[0]};
        if (2 * q + 1 < L) td[j][2 * q + 1] = Pair{t[1], d[1]};
      }
    }
  }
};

// The series of one record at lane l's polynomials, each summed from its highest degree down,
// all advancing side by side; the byte order is a template argument, so that the usual case
// reads the mapping directly. Coefficient j of row r is at coef + 8 (r n + j).
//
// Type 2: {value, derivative} of rows 0 to 2, at {T_j, T_j'}.
template <bool Swapped, int L>
std::array<Pair, 3> values_and_derivatives(const unsigned char* coef, std::size_t n, const Polynomials<L>& p, int l) {
  std::array<Pair, 3> sum{};
  for (std::size_t j = n; j-- > 0;) {
    const Pair tj = p.td[j][l];
    for (std::size_t r = 0; r < 3; ++r) sum[r] += load<double>(coef + 8 * (r * n + j), Swapped) * tj;
  }
  return sum;
}
// Type 3: {row r, row r + 3} (a position and its velocity), at T_j.
template <bool Swapped, int L>
std::array<Pair, 3> paired_rows(const unsigned char* coef, std::size_t n, const Polynomials<L>& p, int l) {
  std::array<Pair, 3> sum{};
  for (std::size_t j = n; j-- > 0;) {
    const Pair tj = {p.td[j][l][0], p.td[j][l][0]};
    for (std::size_t r = 0; r < 3; ++r) {
      const Pair a = {load<double>(coef + 8 * (r * n + j), Swapped),
                      load<double>(coef + 8 * ((r + 3) * n + j), Swapped)};
      sum[r] += a * tj;
    }
  }
  return sum;
}

// Position (km) and velocity (km/s) of a link: type 2, positions and their derivatives scaled
// from the record's time to seconds; type 3, rows of positions and of velocities.
template <bool Swapped, int L>
void sum_link(const Link& link, const Polynomials<L>& p, int l, double* out) {
  const Segment& s = *link.segment;
  const auto n = static_cast<std::size_t>(s.ncoef);
  if (s.type == 2) {
    const auto sum = values_and_derivatives<Swapped>(link.coef, n, p, l);
    for (int c = 0; c < 3; ++c) {
      out[c] = sum[c][0];
      out[3 + c] = sum[c][1] * link.per_radius;
    }
  } else {
    const auto sum = paired_rows<Swapped>(link.coef, n, p, l);
    for (int c = 0; c < 3; ++c) {
      out[c] = sum[c][0];
      out[3 + c] = sum[c][1];
    }
  }
}

// Adds the L links from `first` to `result`, or subtracts those from `ups` on.
template <int L>
void sum_group(std::span<const Link> links, int first, int ups, std::array<double, 6>& result) {
  std::array<double, L> x{};
  std::int32_t n = 2;
  for (int l = 0; l < L; ++l) {
    x[l] = links[first + l].x;
    n = std::max(n, links[first + l].segment->ncoef);
  }
  Polynomials<L> p;
  p.make(x, n);
  std::array<double, 6> state;
  for (int l = 0; l < L; ++l) {
    const Link& link = links[first + l];
    if (link.segment->swapped) {
      sum_link<true>(link, p, l, state.data());
    } else {
      sum_link<false>(link, p, l, state.data());
    }
    if (first + l < ups) {
      for (int c = 0; c < 6; ++c) result[c] += state[c];
    } else {
      for (int c = 0; c < 6; ++c) result[c] -= state[c];
    }
  }
}

// The sum of the first `ups` links minus the sum of the others, in their order, up to four
// at a time.
std::array<double, 6> sum_links(std::span<const Link> links, int ups) {
  std::array<double, 6> result{};
  const int count = static_cast<int>(links.size());
  int first = 0;
  for (; count - first >= 4; first += 4) sum_group<4>(links, first, ups, result);
  if (count - first == 3) sum_group<3>(links, first, ups, result);
  if (count - first == 2) sum_group<2>(links, first, ups, result);
  if (count - first == 1) sum_group<1>(links, first, ups, result);
  return result;
}

}  // namespace

SegmentTable::SegmentTable(std::vector<Segment> segments, std::vector<std::string> names)
    : segments_(std::move(segments)), names_(std::move(names)) {
  std::stable_sort(segments_.begin(), segments_.end(),
                   [](const Segment& a, const Segment& b) { return a.target < b.target; });
  for (std::size_t k = 0; k < segments_.size(); ++k) {
    const std::int32_t code = segments_[k].target;
    if (code < 0 || code >= kDirectCodes) continue;
    if (direct_.empty()) direct_.assign(kDirectCodes, {0, 0});
    if (direct_[code][1] == 0) direct_[code][0] = static_cast<std::uint32_t>(k);
    direct_[code][1] = static_cast<std::uint32_t>(k + 1);
  }
  if (segments_.empty()) return;
  double first = segments_.front().first, last = segments_.front().last;
  for (const auto& s : segments_) {
    first = std::min(first, s.first);
    last = std::max(last, s.last);
  }
  start_ = kJ2000 + first / kDay;
  end_ = kJ2000 + last / kDay;
}

bool SegmentTable::knows(std::int32_t code) const {
  return std::any_of(segments_.begin(), segments_.end(),
                     [code](const Segment& s) { return s.target == code || s.centre == code; });
}

const Segment* SegmentTable::find(std::int32_t code, const Seconds& date, double jd) const {
  const double seconds = date.whole + date.part;
  auto lower = segments_.begin(), upper = lower;
  if (code >= 0 && code < kDirectCodes) {
    if (direct_.empty()) return nullptr;
    lower += direct_[code][0];
    upper += direct_[code][1];
  } else {
    lower =
        std::partition_point(segments_.begin(), segments_.end(), [code](const Segment& s) { return s.target < code; });
    upper = lower;
    while (upper != segments_.end() && upper->target == code) ++upper;
  }
  if (lower == upper) return nullptr;
  for (auto s = upper; s != lower;) {
    --s;
    if (s->first <= seconds && seconds <= s->last) return &*s;
  }
  fault("no segment of body %d covers JD %.6f", code, jd);
}

std::array<double, 6> SegmentTable::state(double jd1, double jd2, std::int32_t target, std::int32_t centre) const {
  if (target == centre) return {};
  const double jd = jd1 + jd2;
  // Whole days from J2000 in seconds, exact, and the rest: a date's seconds in one double
  // would round to a ten-millionth of a second.
  const double whole1 = std::floor(jd1), whole2 = std::floor(jd2);
  const Seconds seconds{((whole1 - kJ2000) + whole2) * kDay, ((jd1 - whole1) + (jd2 - whole2)) * kDay};
  if (!std::isfinite(seconds.whole + seconds.part)) fault("no segment covers JD %.6f", jd);

  // Each body's chain of segments up to a body that has none.
  struct Chain {
    std::array<std::int32_t, kMaxChain + 1> codes;
    std::array<const Segment*, kMaxChain> links;
    int length = 0;
  };
  const auto chain_of = [&](std::int32_t code) {
    Chain chain;
    chain.codes[0] = code;
    while (const Segment* s = find(chain.codes[chain.length], seconds, jd)) {
      for (int k = 0; k <= chain.length; ++k)
        if (chain.codes[k] == s->centre || chain.length == kMaxChain)
          fault("the centres of body %d's segments form a loop at body %d", code, s->centre);
      chain.links[chain.length] = s;
      chain.codes[++chain.length] = s->centre;
    }
    return chain;
  };
  const Chain up = chain_of(target);
  const Chain down = chain_of(centre);
  int i = 0, j = -1;
  for (; i <= up.length && j < 0; ++i) {
    for (int k = 0; k <= down.length; ++k)
      if (down.codes[k] == up.codes[i]) j = k;
  }
  if (j < 0) {
    for (const std::int32_t code : {target, centre})
      if (!knows(code)) fault("body %d is in no loaded kernel", code);
    fault("no chain of segments joins body %d to body %d at JD %.6f", target, centre, jd);
  }
  --i;
  std::array<Link, 2 * kMaxChain> links;
  for (int k = 0; k < i; ++k) links[k] = locate(*up.links[k], seconds);
  for (int k = 0; k < j; ++k) links[i + k] = locate(*down.links[k], seconds);
  return sum_links(std::span(links).first(i + j), i);
}

}  // namespace celkit::kernel
