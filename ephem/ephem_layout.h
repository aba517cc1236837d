#ifndef CELKIT_EPHEM_LAYOUT_H
#define CELKIT_EPHEM_LAYOUT_H

// Byte layout of the ephemeris file, shared by the reader and the file writer (not installed).
//
// Records of one fixed length L bytes; record n begins at (n - 1) L. Record 1 holds the
// descriptive header in its first 2856 bytes, record 2 the 400 constant values in its first
// 3200, records 3, 4, ... the Chebyshev coefficients, L / 8 doubles each. Numbers are stored
// in the machine's byte order (little-endian), names as 6 blank-padded characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace celkit::ephem_layout {

inline constexpr char kFileName[] = "QOREPH";

inline constexpr int kBlocks = 13;
inline constexpr int kMaxConstants = 400;
inline constexpr int kMaxCoefficients = 18;
inline constexpr std::int64_t kMinRecordDoubles = 400;   // record 2 is read whole from one record
inline constexpr std::int64_t kMaxRecordDoubles = 1500;  // the reader's record buffer
inline constexpr int kNameLength = 6;
inline constexpr int kTitlePieces = 42;                  // three lines of 14 pieces

// Byte offsets of the fields of record 1.
inline constexpr std::size_t kTitleOffset = 0;
inline constexpr std::size_t kNamesOffset = 252;
inline constexpr std::size_t kSpanOffset = 2652;    // ss: 3 doubles
inline constexpr std::size_t kNconOffset = 2676;
inline constexpr std::size_t kAuOffset = 2680;
inline constexpr std::size_t kEmratOffset = 2688;
inline constexpr std::size_t kIptOffset = 2696;     // triples of blocks 1 to 12
inline constexpr std::size_t kNumdeOffset = 2840;
inline constexpr std::size_t kIpt13Offset = 2844;   // triple of block 13, after numde
inline constexpr std::size_t kRecord1Bytes = 2856;
inline constexpr std::size_t kRecord2Bytes = 400 * sizeof(double);

/// Byte offset of the triple of block b (1 to 13) in record 1.
constexpr std::size_t ipt_offset(int block) {
  return block == 13 ? kIpt13Offset : kIptOffset + static_cast<std::size_t>(block - 1) * 12;
}

/// Components of block b (1 to 13): the two nutation angles in block 12, three elsewhere.
constexpr int components(int block) { return block == 12 ? 2 : 3; }

using BlockTable = std::array<std::array<std::int32_t, 3>, kBlocks>;  // start, coefficients, sub-intervals

/// Doubles in a data record: the block with the largest start index (the lower-numbered on
/// ties) ends the record. 0 when no block has a positive start. Computed in 64 bits and held
/// at the limits of that range, so any table from a file gives a value that can be compared.
constexpr std::int64_t record_doubles(const BlockTable& ipt) {
  std::int32_t kmx = 0;
  int khi = 0;
  for (int b = 1; b <= kBlocks; ++b) {
    if (ipt[b - 1][0] > kmx) {
      kmx = ipt[b - 1][0];
      khi = b;
    }
  }
  if (khi == 0) return 0;
  const auto& last = ipt[khi - 1];
  std::int64_t size = 0;
  if (__builtin_mul_overflow(std::int64_t{last[1]}, std::int64_t{last[2]}, &size) ||
      __builtin_mul_overflow(size, std::int64_t{components(khi)}, &size) ||
      __builtin_add_overflow(size, std::int64_t{last[0]} - 1, &size)) {
    const bool positive = (last[1] > 0) == (last[2] > 0);
    return positive ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return size;
}

}  // namespace celkit::ephem_layout

#endif
