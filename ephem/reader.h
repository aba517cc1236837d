#ifndef CELKIT_EPHEM_READER_H
#define CELKIT_EPHEM_READER_H

// Pieces of the ephemeris reader shared between its sources (not installed). The routines
// call each other through these hidden names, so that a program defining a routine of the
// same name as an exported one (state, split, interp) cannot take its place inside the reader.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "celkit/ephemeris.h"

namespace celkit::ephem_detail {

/// state, interp and split.
void state_at(const double* jed2, const std::int32_t* requests, double* states, double* nutations);
void interpolate(const double* coef, const double* t, std::int32_t ncoef, std::int32_t ncomp, std::int32_t nsub,
                 std::int32_t level, double* out);
/// One block of three components for interpolate_group: its coefficients, count per
/// component, sub-intervals, and six outputs (positions, then rates).
struct Block {
  const double* coef;
  std::int32_t ncoef;
  std::int32_t nsub;
  double* out;
};
inline constexpr int kMaxGroup = 3;
/// 1 to 3 blocks of three components at level 2, giving exactly what interpolate gives for
/// each in turn; their polynomial recurrences, the longest chains of the work, run side by
/// side. The polynomial cache of interpolate is neither used nor changed.
void interpolate_group(const Block* blocks, int count, const double* t);

inline void split_value(double value, double* parts) {
  parts[0] = std::trunc(value);
  parts[1] = value - parts[0];
  if (value < 0.0 && parts[1] != 0.0) {
    parts[0] = parts[0] - 1.0;
    parts[1] = parts[1] + 1.0;
  }
}

/// Sets an 80-character file name field to "QOREPH", blank padded.
void set_file_name(char* namfil);

/// Opens the file named by an 80-character field (trailing blanks dropped) for reading;
/// a failure ends the program with a line naming the file.
int open_file(const char* namfil);

/// Reads n bytes at a byte offset; true only when all n bytes were read.
bool read_at(int fd, void* dst, std::size_t n, std::int64_t offset);

/// Reads header record 1 into the two header records (cvals untouched); a file that
/// cannot be read or ends inside record 1 ends the program with a line naming the file.
void read_record1(int fd, ephhdr_record& numeric, chrhdr_record& text);

/// Calls state with a zero date: loads the header on the first call of a run, and otherwise
/// does nothing.
void load_header_once();

/// Writes "ephemeris file QOREPH: " and the printf-style fault on standard error as one line
/// (after what standard output holds) and ends the program with status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void file_fault(const char* format, ...);

/// Ends the program with exit status 1, after the reader has written why.
[[noreturn]] void stop();

#ifdef CELKIT_FUZZ
/// Fuzz builds only (shipped builds never define CELKIT_FUZZ): what stop throws in place of
/// the exit, so that a fuzz target can go on with its next input.
struct FuzzStop {
  int status;
};
/// Fuzz builds only: closes the file and forgets the header, the record in the buffer and the
/// switches, so that the next query opens and loads the file afresh.
void fuzz_reset();
#endif

}  // namespace celkit::ephem_detail

#endif
