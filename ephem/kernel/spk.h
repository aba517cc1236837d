#ifndef CELKIT_EPHEM_KERNEL_SPK_H
#define CELKIT_EPHEM_KERNEL_SPK_H

// Kernels of the DAF/SPK container (not installed): the segments of one or more kernels held in
// memory, chained from target to centre. Shared by the Ephemeris object and the fuzz target.
//
// The container: 1024-byte records. Record 1, the file record, holds the identification word
// "DAF/SPK " at byte 0, ND (doubles per summary, 2) at 8, NI (integers per summary, 6) at 12,
// the first summary record FWARD at 76 and the byte-order word "LTL-IEEE" or "BIG-IEEE" at 88.
// A summary record starts with three doubles (next summary record, previous one, summaries in
// it) followed by summaries of 5 doubles each: the first and last second of the segment (TDB
// seconds from JD 2451545.0), then six 32-bit integers: target, centre, frame, type, first and
// last double of the segment (1-based word addresses in the file). The name record after each
// summary record is not needed. Segments of type 2 (Chebyshev position) and 3 (Chebyshev
// position and velocity) end in four doubles: the first record's start, the record length in
// seconds, doubles per record, record count; each record holds its midpoint, half-length, then
// the coefficients of x, y, z (and vx, vy, vz) in km (and km/s).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace celkit::kernel {

/// A fault of a kernel or of a query: thrown by the functions below, with the text to show.
struct Fault {
  std::string text;
};

inline constexpr std::int32_t kMaxCoefficients = 64;  // per component: more is not a real kernel
inline constexpr int kMaxChain = 16;                  // links from a body to its root

/// One segment of types 2 or 3, checked at reading.
struct Segment {
  std::int32_t target = 0;
  std::int32_t centre = 0;
  std::int32_t type = 0;
  double first = 0.0;  // TDB seconds from JD 2451545.0, both ends served
  double last = 0.0;
  double init = 0.0;        // start of the first record, seconds
  double intlen = 0.0;      // seconds per record, positive
  double per_intlen = 0.0;  // 1 / intlen
  std::int32_t rsize = 0;   // doubles per record
  std::int32_t records = 0;
  std::int32_t ncoef = 0;               // coefficients per component
  const unsigned char* data = nullptr;  // first double of the first record
  bool swapped = false;                 // stored in the other byte order
  int file = 0;                         // which loaded kernel, in load order
};

/// True where `bytes` begin as a DAF/SPK kernel (the identification word).
bool is_kernel(std::span<const unsigned char> bytes);

/// The segments of one kernel held in `bytes` (which must outlive them), in file order, as
/// file number `file`. Throws Fault for a file that is not a readable SPK kernel: too short,
/// unknown byte order, summaries or segments outside the file, a summary chain that loops, a
/// segment of another frame than 1 (ICRF) or of another type than 2 or 3, a record length that
/// is not positive, an absurd coefficient count, a segment whose size its records do not fill.
/// `name` is the file's name in the messages.
std::vector<Segment> read_segments(std::span<const unsigned char> bytes, int file, const std::string& name);

/// A date as TDB seconds from JD 2451545.0 in two parts: whole days (exact) and the rest.
struct Seconds {
  double whole;
  double part;
};

/// The segments of several kernels, ordered for look-up; the later loaded wins where two cover
/// the same body and date.
class SegmentTable {
 public:
  SegmentTable() = default;
  /// `segments` in load order (kernel by kernel, each in file order). `names` the files.
  SegmentTable(std::vector<Segment> segments, std::vector<std::string> names);

  /// State (km, km/s) of `target` relative to `centre` at the date jd1 + jd2 (TDB Julian
  /// date). Throws Fault for a body no segment names, a date no segment of a body on the way
  /// covers, a loop in the centre chain, and bodies whose chains never meet.
  std::array<double, 6> state(double jd1, double jd2, std::int32_t target, std::int32_t centre) const;

  /// Whether any segment has `code` as its target or centre.
  bool knows(std::int32_t code) const;
  /// Earliest first and latest last date of all segments (Julian dates TDB).
  double start() const { return start_; }
  double end() const { return end_; }
  std::span<const Segment> segments() const { return segments_; }

 private:
  // The segment that serves `code` at `seconds`, or null where none names it as target; a
  // body that has segments none of which covers the date throws.
  const Segment* find(std::int32_t code, const Seconds& seconds, double jd) const;

  std::vector<Segment> segments_;  // by target, then load order
  // For the planets, the Sun, the Moon and the other bodies below kDirectCodes: the range of
  // segments_ that names each as its target, found without a search (empty where none does).
  static constexpr std::int32_t kDirectCodes = 1000;
  std::vector<std::array<std::uint32_t, 2>> direct_;
  std::vector<std::string> names_;
  double start_ = 0.0;
  double end_ = 0.0;
};

}  // namespace celkit::kernel

#endif
