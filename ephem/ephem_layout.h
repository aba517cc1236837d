#ifndef CELKIT_EPHEM_LAYOUT_H
#define CELKIT_EPHEM_LAYOUT_H

// Byte layout of the ephemeris file, shared by the reader and the file writer (not installed).
//
// Records of one fixed length L bytes; record n begins at (n - 1) L. Record 1 holds the
// descriptive header in its first 2856 bytes, record 2 the 400 constant values in its first
// 3200, records 3, 4, ... the Chebyshev coefficients, L / 8 doubles each. Numbers are stored
// in the machine's byte order (little-endian), names as 6 blank-padded characters.
//
// The extended header: a file may hold up to 1000 constants and two more blocks. Names 401 to
// ncon follow block 13's triple in record 1 (from byte 2856, 6 bytes each), then come the
// triples of block 14 (the lunar mantle's angular velocity, 3 components) and block 15
// (TT - TDB in seconds, 1 component); record 2 holds all ncon values. A file of at most 400
// constants whose two further triples are zero is a file of the first layout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace celkit::ephem_layout {

inline constexpr char kFileName[] = "QOREPH";

inline constexpr int kBlocks = 13;
inline constexpr int kMaxConstants = 400;       // held by the C reader's header records
inline constexpr int kMaxFileConstants = 1000;  // held by an extended file
inline constexpr int kAllBlocks = 15;
inline constexpr int kMaxCoefficients = 18;
inline constexpr std::int64_t kMinRecordDoubles = 400;   // record 2 is read whole from one record
inline constexpr std::int64_t kMaxRecordDoubles = 1500;  // the reader's record buffer
inline constexpr int kNameLength = 6;
inline constexpr int kTitlePieces = 42;  // three lines of 14 pieces

// Byte offsets of the fields of record 1.
inline constexpr std::size_t kTitleOffset = 0;
inline constexpr std::size_t kNamesOffset = 252;
inline constexpr std::size_t kSpanOffset = 2652;  // ss: 3 doubles
inline constexpr std::size_t kNconOffset = 2676;
inline constexpr std::size_t kAuOffset = 2680;
inline constexpr std::size_t kEmratOffset = 2688;
inline constexpr std::size_t kIptOffset = 2696;  // triples of blocks 1 to 12
inline constexpr std::size_t kNumdeOffset = 2840;
inline constexpr std::size_t kIpt13Offset = 2844;  // triple of block 13, after numde
inline constexpr std::size_t kRecord1Bytes = 2856;
inline constexpr std::size_t kRecord2Bytes = 400 * sizeof(double);
inline constexpr std::size_t kMoreNamesOffset = 2856;  // names 401 to ncon
inline constexpr std::size_t kExtensionBytes = 24;     // triples of blocks 14 and 15

/// Byte offset in record 1 of the triples of blocks 14 and 15, after the names beyond 400.
constexpr std::size_t extension_offset(std::int32_t ncon) {
  return kMoreNamesOffset + (ncon > kMaxConstants ? static_cast<std::size_t>(ncon - kMaxConstants) * kNameLength : 0);
}

/// Byte offset of the triple of block b (1 to 13) in record 1.
constexpr std::size_t ipt_offset(int block) {
  return block == 13 ? kIpt13Offset : kIptOffset + static_cast<std::size_t>(block - 1) * 12;
}

/// Components of block b (1 to 15): the two nutation angles in block 12, TT - TDB alone in
/// block 15, three elsewhere.
constexpr int components(int block) { return block == 12 ? 2 : block == 15 ? 1 : 3; }

using BlockTable = std::array<std::array<std::int32_t, 3>, kBlocks>;  // start, coefficients, sub-intervals
using ExtraTable = std::array<std::array<std::int32_t, 3>, 2>;        // blocks 14 and 15

/// Doubles in a data record: the block with the largest start index (the lower-numbered on
/// ties) of all 15 ends the record. 0 when no block has a positive start. Computed in 64 bits
/// and held at the limits of that range, so any table from a file gives a value that can be
/// compared.
constexpr std::int64_t record_doubles(const BlockTable& ipt, const ExtraTable& extra) {
  std::int32_t kmx = 0;
  int khi = 0;
  const auto triple = [&](int b) -> const std::array<std::int32_t, 3>& {
    return b <= kBlocks ? ipt[b - 1] : extra[b - kBlocks - 1];
  };
  for (int b = 1; b <= kAllBlocks; ++b) {
    if (triple(b)[0] > kmx) {
      kmx = triple(b)[0];
      khi = b;
    }
  }
  if (khi == 0) return 0;
  const auto& last = triple(khi);
  std::int64_t size = 0;
  if (__builtin_mul_overflow(std::int64_t{last[1]}, std::int64_t{last[2]}, &size) ||
      __builtin_mul_overflow(size, std::int64_t{components(khi)}, &size) ||
      __builtin_add_overflow(size, std::int64_t{last[0]} - 1, &size)) {
    const bool positive = (last[1] > 0) == (last[2] > 0);
    return positive ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return size;
}

/// Doubles in a data record of a file without blocks 14 and 15.
constexpr std::int64_t record_doubles(const BlockTable& ipt) { return record_doubles(ipt, ExtraTable{}); }

}  // namespace celkit::ephem_layout

#endif
