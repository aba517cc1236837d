#ifndef CELKIT_EPHEM_READER_H
#define CELKIT_EPHEM_READER_H

// Pieces of the ephemeris reader shared between its sources (not installed). The routines
// call each other through these hidden names, so that a program defining a routine of the
// same name as an exported one (state, split, interp) cannot take its place inside the reader.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "celkit/ephemeris.h"
#include "ephem_layout.h"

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

/// interpolate with tables of its own instead of interp's cache, so that any number of threads
/// may call it at once; the same values bit for bit.
void interpolate_fresh(const double* coef, const double* t, std::int32_t ncoef, std::int32_t ncomp, std::int32_t nsub,
                       std::int32_t level, double* out);

// ---------------------------------------------------------------------------------------------
// The header, shared by the C reader and the Ephemeris object

/// Copies the fields of header record 1 (kRecord1Bytes bytes at `rec`) into the two header
/// records (cvals untouched).
void parse_record1(const unsigned char* rec, ephhdr_record& numeric, chrhdr_record& text);

/// The triples of blocks 14 and 15 from the `available` bytes of record 1 at `rec`, placed after
/// the names beyond 400 of `ncon` constants; zero (both blocks absent) where record 1 does not
/// reach them or ncon is outside 0 to 1000.
void parse_extension(const unsigned char* rec, std::size_t available, std::int32_t ncon,
                     ephem_layout::ExtraTable& extra);

/// A fault found in a header, as one line of text (empty: none).
struct Fault {
  char text[160] = {};
  explicit operator bool() const { return text[0] != '\0'; }
};

/// How far, in records, a span may lie from a whole number of records: the rounding of dates
/// and record lengths that are not binary fractions, and nothing more.
inline constexpr double kSpanRecordsTolerance = 1e-6;

/// The checks of a loaded header record 1 that keep the reader inside its buffers and away from
/// a span it cannot divide into records. `extra` holds the triples of blocks 14 and 15.
/// `sized_doubles` is the record length the file was opened with (what fsizer2 found), which
/// the block table must still give. Up to 1000 constants pass, where records 1 and 2 hold them.
Fault header_fault(const ephhdr_record& header, const ephem_layout::ExtraTable& extra, std::int64_t sized_doubles);

/// The fixed line of a date outside the file, without its line end.
std::string out_of_range_line(double jed, const ephhdr_record& header);

/// The fault of a file too short for its two header records, as both readers report it:
///   "holds only <bytes> bytes, shorter than its two header records"
/// and, where the record size is known, the same followed by " of <record_bytes> bytes each".
std::string size_fault(long long bytes);
std::string size_fault(long long bytes, long long record_bytes);
/// The fixed line of an unreadable data record, without its line end.
std::string read_error_line(const double* jed2);

// ---------------------------------------------------------------------------------------------
// Records, shared by the C reader and the Ephemeris object

/// Where a date falls: in data record `record` (3 and up) at fraction `t` of its interval.
struct RecordPlace {
  enum Outcome { inside, outside_span, no_record } outcome;
  std::int32_t record;
  double t;
};

/// The data record and fraction for the date jed2[0] + jed2[1] (not 0.0 first part), from the
/// span ss: outside_span for a date outside [ss[0], ss[1]]; no_record for one whose record
/// number cannot be formed. The record is chosen from the date's half-day point; where that
/// would take a header record (a span starting off the half days with records shorter than a
/// day, or a span shorter than its record), the data record that holds the date is taken.
RecordPlace locate(const double* jed2, const std::array<double, 3>& ss);

/// Interpolates the blocks of one data record as `state` does after reading it.
///
/// Given:
///   header        the loaded header
///   record        the data record's doubles
///   t             fraction of the record's interval, length of the interval in the rate unit
///   aufac         factor from the stored unit (kilometres) to the unit wanted
///   barycentric   bodies 1 to 9 stay barycentric (otherwise the Sun is subtracted)
///   requests      12 entries, as `state` takes them
/// Returned:
///   states, nutations   as `state` returns them
///   sun           6 values: the barycentric Sun
void evaluate_record(const ephhdr_record& header, const double* record, const double* t, double aufac, bool barycentric,
                     const std::int32_t* requests, double* states, double* nutations, double* sun);

/// Sets an 80-character file name field to "QOREPH", blank padded.
void set_file_name(char* namfil);

/// Opens the file named by an 80-character field (trailing blanks dropped) for reading;
/// a failure ends the program with a line naming the file.
int open_file(const char* namfil);

/// Reads n bytes at a byte offset; true only when all n bytes were read.
bool read_at(int fd, void* dst, std::size_t n, std::int64_t offset);

/// Reads header record 1 into the two header records (cvals untouched) and the triples of
/// blocks 14 and 15 (zero where the file does not reach them); a file that cannot be read or
/// ends inside the first 2856 bytes of record 1 ends the program with a line naming the file.
void read_record1(int fd, ephhdr_record& numeric, chrhdr_record& text, ephem_layout::ExtraTable& extra);

/// Calls state with a zero date: loads the header on the first call of a run, and otherwise
/// does nothing.
void load_header_once();

/// Writes "ephemeris file QOREPH: " and the printf-style fault on standard error as one line
/// (after what standard output holds) and ends the program with status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void file_fault(const char* format, ...);

/// Ends the program with exit status 1, after the reader has written why (the kit's fatal stop;
/// fuzz builds throw its FuzzStop).
[[noreturn]] void stop();

#ifdef CELKIT_FUZZ
/// Fuzz builds only: closes the file and forgets the header, the record in the buffer and the
/// switches, so that the next query opens and loads the file afresh.
void fuzz_reset();
#endif

}  // namespace celkit::ephem_detail

#endif
