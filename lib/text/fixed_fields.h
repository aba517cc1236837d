#ifndef CELKIT_LIB_FIXED_FIELDS_H
#define CELKIT_LIB_FIXED_FIELDS_H

// Fixed-column text records: reading one line into a blank-padded buffer and parsing a
// fixed-width numeric field. Shared by the element-record and observation-record readers;
// not installed.

#include <cstdint>
#include <cstdio>
#include <memory>

namespace celkit::detail {

/// Where a record came from, for the report of a malformed field.
struct RecordSource {
  const char* file;    ///< the file name as opened (terminated), or nullptr for a caller's record
  long line;           ///< line number in that file, from 1
  const char* reader;  ///< the routine that parses the record, named when there is no file
};

/// Parses the numeric field of width w starting at column `first` (from 1) of `record`, with
/// d implied decimals.
///
/// Blanks anywhere are ignored and an all-blank field is zero. Otherwise the field is an
/// optional sign, digits with at most one decimal point (at least one digit), and optionally
/// an exponent: E or D in either case with an optional sign, or a sign alone, then at least
/// one digit. Without a typed point the last d digits are decimals, also when an exponent
/// follows. The value is the correctly rounded double of that decimal number (an exponent
/// beyond the double range gives an infinity or zero).
///
/// Anything else is fatal: standard output is flushed, then one line goes to standard error,
///   <reader>: file "<name>", line <n>, columns <a>-<b>: expected a number, found "<field>"
/// ("record given" in place of file and line for a record passed by the caller), unprintable
/// characters of the field shown as \xNN; exit status 1 (the kit's fatal stop).
double fixed_field(const char* record, int first, int w, int d, const RecordSource& source);

enum class LineRead { ok, end_of_file, failure };

/// Reads the next line of `file` into `buffer`, `width` characters: a longer line is cut
/// (its rest skipped), a shorter one padded with blanks. Only '\n' ends a line; a last line
/// without one still counts. end_of_file when no character is left; failure on a read error.
LineRead read_record(std::FILE* file, char* buffer, int width);

/// Whether `key` (n characters, n >= 0) occurs in the first `span` characters of `text`.
/// An empty key occurs everywhere.
bool contains(const char* text, int span, const char* key, int n);

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// Opens for reading the file whose name is the first `n` characters of `name` less trailing
/// blanks, and leaves that name, terminated, in `path` (n + 1 characters). Null when the
/// file cannot be opened.
File open_named(const char* name, int n, char* path);

/// Writes the line " Error reading input." on standard output.
void report_read_failure();

}  // namespace celkit::detail

#endif
