#ifndef CELKIT_EPHEM_WRITER_H
#define CELKIT_EPHEM_WRITER_H

// Writer of ephemeris files in the layout that celkit_ephem reads (static library
// celkit_ephem_writer, not installed): two header records, then one data record of Chebyshev
// coefficients per stretch of `step` days. The caller chooses the block table and fills each
// record's coefficients; the writer derives the record length by the reader's rule and lays
// out every field.
//
//   Header h;  h.first = 2451536.5; h.last = 2451600.5; h.step = 16; h.au = ...; h.emrat = ...;
//   h.constants = {{"GMS", 2.9e-4}, ...};
//   h.blocks = packed({{{8, 2}, ...}});            // coefficients, sub-intervals per block
//   Writer w("QOREPH", h);
//   Record r(h.blocks);
//   for (std::int64_t k = 0; k < data_records(h); ++k) {
//     auto c = r.coefficients(11, 1, 1);            // block 11, sub-interval 1, component x
//     ...                                           // c[j] multiplies T_j
//     w.append(r);
//   }
//   w.close();
//
// A header of more than 400 constants, or with block 14 or 15, is written in the extended
// layout (names beyond 400 and the triples of blocks 14 and 15 after block 13's triple);
// otherwise record 1 past its 2856 bytes stays zero, as in the first layout.
//
// Errors (a name too long, a record too short for the constant values or names, a block
// outside the record, a failed write) throw std::runtime_error.

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ephem_layout.h"

namespace celkit::ephem_writer {

/// A coefficient block of the data records: its first double (1-based index in the record),
/// Chebyshev coefficients per component (0 or less: the block is absent) and sub-intervals.
struct Block {
  std::int32_t start = 0;
  std::int32_t ncoef = 0;
  std::int32_t nsub = 0;
};
using Blocks = std::array<Block, 15>;  // blocks[b - 1] is block b; 14 and 15 the extended blocks

struct Constant {
  std::string name;  // at most 6 characters, blank padded in the file
  double value = 0.0;
};

struct Header {
  std::array<std::string, 3> titles;  // at most 84 characters each
  std::vector<Constant> constants;    // at most 1000, written in this order (beyond 400: the
                                      // extended header)
  double first = 0.0;                 // first Julian date covered
  double last = 0.0;                  // last Julian date covered
  double step = 0.0;                  // days per data record
  double au = 0.0;                    // kilometres per astronomical unit
  double emrat = 0.0;                 // Earth-Moon mass ratio
  std::int32_t numde = 0;             // ephemeris number
  Blocks blocks{};
};

/// Components of block b (1 to 15): 2 for the nutations (12), 1 for TT - TDB (15), 3 for every
/// other block.
constexpr int components(int block) { return celkit::ephem_layout::components(block); }

/// Doubles in a data record, by the reader's rule (the block with the largest start ends it).
std::int64_t record_doubles(const Blocks& blocks);

/// The blocks laid one after another in block order, the first at index `first`; shape[b - 1]
/// is {coefficients, sub-intervals} of block b. Absent blocks (coefficients 0) get start 0.
Blocks packed(const std::array<std::array<std::int32_t, 2>, 15>& shape, std::int32_t first = 3);
/// The same for a table of the first N blocks (the rest absent), such as the 13 of the first layout.
template <std::size_t N>
requires(N < 15) Blocks packed(const std::array<std::array<std::int32_t, 2>, N>& shape, std::int32_t first = 3) {
  std::array<std::array<std::int32_t, 2>, 15> all{};
  for (std::size_t b = 0; b < N; ++b) all[b] = shape[b];
  return packed(all, first);
}

/// Data records needed for first to last: the span in records, rounded up (at least 1).
std::int64_t data_records(const Header& header);

/// One data record, all doubles 0 until filled.
class Record {
 public:
  explicit Record(const Blocks& blocks);

  /// The ncoef coefficients (degree 0 first) of component `comp` in sub-interval `sub` of
  /// block `block`, all 1-based.
  std::span<double> coefficients(int block, int sub, int comp);
  std::span<const double> doubles() const { return values_; }
  void clear();

 private:
  Blocks blocks_;
  std::vector<double> values_;
};

/// Writes a file: the two header records at once, then the data records in turn.
class Writer {
 public:
  Writer(const std::string& path, const Header& header);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  /// Appends the next data record (records 3, 4, ... of the file).
  void append(const Record& record);
  /// Closes the file; throws if anything written was lost.
  void close();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::size_t record_bytes_ = 0;
};

}  // namespace celkit::ephem_writer

#endif
