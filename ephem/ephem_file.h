#ifndef CELKIT_EPHEM_FILE_H
#define CELKIT_EPHEM_FILE_H

// File access shared by the size routines and the record reader (not installed).

#include <cstddef>
#include <cstdint>

#include "celkit/ephemeris.h"

namespace celkit::ephem_detail {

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

/// Calls `state` with a zero date: loads the header on the first call of a run, and otherwise
/// does nothing.
void load_header_once();

/// Writes "ephemeris file QOREPH: " and the printf-style fault on standard error as one line
/// (after what standard output holds) and ends the program with status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void file_fault(const char* format, ...);

}  // namespace celkit::ephem_detail

#endif
