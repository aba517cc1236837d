/*
 * Turns one of the kit's ephemeris files into a binary SPK kernel. The input is read whole, and
 * each block present among 1 to 11 is regrouped from records holding all bodies into one segment
 * per body, with the Moon's block giving two. The segments then go to write_kernel, which composes
 * the entire kernel in memory, because summaries near the front hold addresses of data further on,
 * and writes it in one go. Times change on the way from Julian dates in days to seconds past
 * J2000.
 */
#include "kernel_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ephem_layout.h"

namespace celkit::ephem_writer {

namespace layout = celkit::ephem_layout;

namespace {

constexpr std::size_t kRecord = 1024;
constexpr double kJ2000 = 2451545.0;
constexpr double kDay = 86400.0;

template <class T>
void put(std::vector<unsigned char>& out, std::size_t at, T value) {
  if (out.size() < at + sizeof(T)) out.resize(at + sizeof(T), 0);
  std::memcpy(out.data() + at, &value, sizeof(T));
}

// The bounds check makes a file cut short throw instead of being read past its end.
template <class T>
T get(const std::vector<unsigned char>& in, std::size_t at) {
  if (at + sizeof(T) > in.size()) throw std::runtime_error("the ephemeris file ends early");
  T value;
  std::memcpy(&value, in.data() + at, sizeof(T));
  return value;
}

// The Chebyshev coefficients of the derivative (d/dx) of a series a_0 .. a_{n-1}, n values.
std::vector<double> derivative(const double* a, int n) {
  std::vector<double> d(static_cast<std::size_t>(n), 0.0);
  // Runs downwards because d[k] needs d[k + 2]. For a = {1, 2, 3}, d[1] = 2 * 2 * 3 = 12 and d[0]
  // = 2 * 1 * 2 = 4, halved below to 2: the derivative is 2 + 12x. The top value stays 0, so the
  // rates have as many coefficients as the positions.
  for (int k = n - 2; k >= 0; --k) d[k] = (k + 2 < n ? d[k + 2] : 0.0) + 2.0 * (k + 1) * a[k + 1];
  if (n > 0) d[0] /= 2.0;
  return d;
}

}  // namespace

void write_kernel(const std::string& path, const std::vector<KernelSegment>& segments) {
  // A summary record holds 24 bytes of control words and 25 summaries of 40 bytes, 1024 in all.
  // Thus 25 segments need one record and 26 need two; each is paired with a name record.
  const std::size_t summary_records = std::max<std::size_t>(1, (segments.size() + 24) / 25);
  std::vector<unsigned char> out((1 + 2 * summary_records) * kRecord, 0);
  std::memcpy(out.data(), "DAF/SPK ", 8);
  // Each summary has 2 doubles and 6 integers, which pack into 5 doubles, or 40 bytes.
  put<std::int32_t>(out, 8, 2);
  put<std::int32_t>(out, 12, 6);
  std::memset(out.data() + 16, ' ', 60);
  std::memcpy(out.data() + 16, "celkit ephemeris", 16);
  put<std::int32_t>(out, 76, 2);
  put<std::int32_t>(out, 80, static_cast<std::int32_t>(2 * summary_records));
  // Declares little-endian numbers. put and memcpy copy the machine's own byte order, so this must
  // run on a little-endian machine.
  std::memcpy(out.data() + 88, "LTL-IEEE", 8);
  // The transfer check string, by which readers tell a file spoilt by a text-mode copy.
  constexpr char kFtp[] = "FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP";
  // sizeof is needed because the string contains a zero byte, where strlen would stop; the 1 taken
  // off is the closing terminator.
  std::memcpy(out.data() + 699, kFtp, sizeof kFtp - 1);
  // Addresses count doubles from 1. With one summary record, three records of 128 doubles come
  // first and the data start at 385.
  std::int64_t address = static_cast<std::int64_t>(out.size() / 8) + 1;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const KernelSegment& s = segments[k];
    const std::size_t record = 2 + 2 * (k / 25);
    const std::size_t at = (record - 1) * kRecord;
    // The first segment of each group of 25 writes the control words: next summary record,
    // previous one (0 for none) and number of summaries. It also blanks the name record that
    // follows.
    if (k % 25 == 0) {
      const bool last = k + 25 >= segments.size();
      put<double>(out, at, last ? 0.0 : static_cast<double>(record + 2));
      put<double>(out, at + 8, record == 2 ? 0.0 : static_cast<double>(record - 2));
      put<double>(out, at + 16, static_cast<double>(std::min<std::size_t>(25, segments.size() - k)));
      std::memset(out.data() + at + kRecord, ' ', kRecord);
    }
    const std::int64_t count = static_cast<std::int64_t>(s.records.size()) / s.rsize;
    // The last address is inclusive and covers the 4 closing doubles: 260 doubles of records from
    // 385 end at 648, and the next segment starts at 649.
    const std::int64_t end = address + static_cast<std::int64_t>(s.records.size()) + 4 - 1;
    if (end > INT32_MAX) throw std::runtime_error("a kernel larger than its addresses reach");
    const std::size_t summary = at + 24 + 40 * (k % 25);
    put(out, summary, s.first);
    put(out, summary + 8, s.last);
    // The constant 1 is the SPK code of the J2000 frame.
    const std::array<std::int32_t, 6> ints{
        s.target, s.centre, 1, s.type, static_cast<std::int32_t>(address), static_cast<std::int32_t>(end)};
    std::memcpy(out.data() + summary + 16, ints.data(), sizeof ints);
    const std::size_t data = out.size();
    out.resize(data + (s.records.size() + 4) * 8);
    std::memcpy(out.data() + data, s.records.data(), s.records.size() * 8);
    // An SPK reader finds a record from these four closing values, so records must be equally long
    // in time and in size.
    const std::array<double, 4> tail{s.init, s.intlen, static_cast<double>(s.rsize), static_cast<double>(count)};
    std::memcpy(out.data() + data + s.records.size() * 8, tail.data(), sizeof tail);
    address = end + 1;
  }
  // The first free address, known only once all segments are placed.
  put<std::int32_t>(out, 84, static_cast<std::int32_t>(address));
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Closed before the test so that a failed flush is caught too.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

void kernel_from_kit_file(const std::string& kit_path, const std::string& kernel_path, int type) {
  if (type != 2 && type != 3) throw std::runtime_error("kernel segments of type 2 or 3 only");
  std::ifstream file(kit_path, std::ios::binary);
  const std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.eof() && !file) throw std::runtime_error("cannot read " + kit_path);
  layout::BlockTable ipt;
  for (int b = 1; b <= layout::kBlocks; ++b)
    for (int f = 0; f < 3; ++f) ipt[b - 1][f] = get<std::int32_t>(in, layout::ipt_offset(b) + 4 * f);
  const std::int64_t doubles = layout::record_doubles(ipt);
  const double first = get<double>(in, layout::kSpanOffset), last = get<double>(in, layout::kSpanOffset + 8);
  const double step = get<double>(in, layout::kSpanOffset + 16);
  const double emrat = get<double>(in, layout::kEmratOffset);
  // Written as negations so that a NaN step or date is refused as well.
  if (doubles < layout::kMinRecordDoubles || !(step > 0.0) || !(first < last))
    throw std::runtime_error(kit_path + " is not an ephemeris file of the kit's layout");
  const std::int64_t nrec = std::llround((last - first) / step);
  // Two header records precede the data, hence k + 2; record_at(nrec) is the end of the last
  // record needed.
  const auto record_at = [&](std::int64_t k) { return static_cast<std::size_t>((k + 2) * doubles * 8); };
  if (record_at(nrec) > in.size()) throw std::runtime_error(kit_path + " ends before its last record");

  // Block, factor on its coefficients, target, centre.
  struct Part {
    int block;
    double factor;
    std::int32_t target, centre;
  };
  // Block 10 is the vector from Earth to Moon, split here about their barycentre (3). With emrat
  // 81.3 the factors are about -0.012 and 0.988; they differ by 1, so Moon minus Earth gives the
  // block's vector back.
  const Part parts[] = {{11, 1.0, 10, 0},
                        {1, 1.0, 1, 0},
                        {2, 1.0, 2, 0},
                        {3, 1.0, 3, 0},
                        {4, 1.0, 4, 0},
                        {5, 1.0, 5, 0},
                        {6, 1.0, 6, 0},
                        {7, 1.0, 7, 0},
                        {8, 1.0, 8, 0},
                        {9, 1.0, 9, 0},
                        {10, -1.0 / (1.0 + emrat), 399, 3},
                        {10, emrat / (1.0 + emrat), 301, 3}};
  std::vector<KernelSegment> segments;
  for (const Part& p : parts) {
    const auto [start, ncoef, nsub] = ipt[p.block - 1];
    if (ncoef <= 0) continue;
    KernelSegment s;
    s.target = p.target;
    s.centre = p.centre;
    s.type = type;
    s.first = (first - kJ2000) * kDay;
    s.last = (last - kJ2000) * kDay;
    s.init = s.first;
    // For a step of 16 days and 2 sub-intervals this is 691200 seconds.
    s.intlen = step / nsub * kDay;
    const int components = type == 2 ? 3 : 6;
    // Midpoint and half-length, then the coefficients: for ncoef 8, 26 doubles in type 2 and 50 in
    // type 3.
    s.rsize = 2 + components * ncoef;
    for (std::int64_t k = 0; k < nrec; ++k) {
      for (int sub = 0; sub < nsub; ++sub) {
        // Computed afresh from k and sub, not by repeated addition, so rounding errors do not
        // build up along the span.
        const double begin = (first + static_cast<double>(k) * step - kJ2000) * kDay + sub * s.intlen;
        s.records.push_back(begin + s.intlen / 2);
        s.records.push_back(s.intlen / 2);
        std::array<std::vector<double>, 3> position;
        for (int c = 0; c < 3; ++c) {
          for (int j = 0; j < ncoef; ++j) {
            // The same order as in Record::coefficients: coefficient, then component, then
            // sub-interval.
            const std::size_t at =
                record_at(k) + 8 * static_cast<std::size_t>(start - 1 + j + ncoef * c + ncoef * 3 * sub);
            position[c].push_back(p.factor * get<double>(in, at));
          }
          s.records.insert(s.records.end(), position[c].begin(), position[c].end());
        }
        if (type == 3) {
          for (int c = 0; c < 3; ++c) {
            auto rate = derivative(position[c].data(), ncoef);
            // The series runs over x from -1 to 1, and x changes by 1 in half an interval, so the
            // rate is divided by that half-length.
            for (auto& r : rate) r /= s.intlen / 2;  // per second
            s.records.insert(s.records.end(), rate.begin(), rate.end());
          }
        }
      }
    }
    segments.push_back(std::move(s));
  }
  write_kernel(kernel_path, segments);
}

}  // namespace celkit::ephem_writer
