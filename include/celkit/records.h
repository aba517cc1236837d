#ifndef CELKIT_RECORDS_H
#define CELKIT_RECORDS_H

#include "celkit/api.h"

// Readers of fixed-column text records: orbital elements of small bodies (131-column lines)
// and astrometric observations (80-column lines).
//
// Both read a line into a buffer of the record's width: a longer line is cut there (its rest
// skipped), a shorter one is padded with blanks, so a column past the end of a line reads as a
// blank. Columns count from 1.
//
// Numeric fields are fixed-width, Dw.d: exactly w characters; blanks anywhere are ignored and an
// all-blank field is zero; then an optional sign, digits with at most one decimal point, and
// optionally an exponent (E or D in either case, or a sign alone, then an integer). Without a
// typed point the last d digits are decimals, also when an exponent follows; a typed point
// overrides d. A mantissa and an exponent each need at least one digit; the value is the
// correctly rounded double (an exponent beyond the double range gives an infinity or zero).
// A field holding anything else stops the program with exit status 1, after flushing standard
// output and writing one line on standard error that names the file, the line, the columns and
// the field:
//   read_mpc: file "obs.txt", line 12, columns 39-43: expected a number, found "12,5 "
// (decode_elmts called directly says "record given" instead of the file and line).
//
// A line that cannot be read (a read error, not the end of the file) writes the line
// " Error reading input." on standard output and ends the reader at once, its file closed.
// A file name that names no file finds no record and writes nothing.

/// Elements of a body, looked up by name in a file of element records, with the mean anomaly
/// carried to JD 2451545.0.
///
/// Given:
///   file      file name, 30 characters, blank padded (trailing blanks are not part of it)
///   name      body name, 9 characters, blank padded; at most 8 significant characters
///   count     which matching record to take (1 the first); read, never written
/// Returned:
///   elements  element set (a, e, i, omega, Omega, M) decoded from the count-th matching record,
///             or from the last one when the file holds fewer; untouched when none matches
/// Notes:
///   1. Header: the first line is read; while a line holds "BEGIN" anywhere, the next is
///      read. The first line without "BEGIN" ends the header and is never searched, so a file
///      without header loses its first record.
///   2. The search key is the name's significant characters and the one character after
///      them, a blank unless the name fills all 9 characters (then a blank is taken as well):
///      a name matches where a blank follows it anywhere in columns 1-29, so not as the start
///      of a longer name. An all-blank name is a key of one blank.
///   3. Every matching record up to the count-th is decoded by decode_elmts in turn.
///   4. count <= 0 reads the header only and leaves elements untouched.
CELKIT_EXTERN_C CELKIT_API void read_elmts(const char* file, const char* name, double* elements,
                                           const int32_t CELKIT_REF count);

/// Element set from one 131-column element record, mean anomaly at JD 2451545.0.
///
/// Given:
///   record    the record, 131 characters
/// Returned:
///   elements  a (AU), e, i, omega, Omega (radians), M (radians, in [0, 6.283185307))
/// Notes:
///   1. Columns: a 36-45 (D10.7), e 46-54 (D9.7), i 56-63 (D8.5), Omega 65-73 (D9.5),
///      omega 75-83 (D9.5); the record holds the node before the argument of perihelion.
///      Angles in degrees, converted with 0.017453292.
///   2. Column 85 "M": mean anomaly M0 in 86-94 (D9.5, degrees) at epoch T0 in 96-104 (D9.1,
///      Julian date); M = n (2451545 - T0) + M0. Any other character: perihelion date, year
///      minus 1900 in 85-86 (D2.0), month 87-88 (D2.0), day 89-96 (D8.5); M = n (2451545 - T).
///      n = 0.01720209895 a^-1.5 radians per day.
///   3. Nothing is tested for sense: a = 0 gives an M that is not a number, a blank epoch
///      carries M over 2451545 days. A malformed field is fatal (see above).
CELKIT_EXTERN_C CELKIT_API void decode_elmts(const char* record, double* elements);

/// Times and directions of the observations of one body from a file of 80-column
/// astrometric observation records.
///
/// Given:
///   file      file name, 30 characters, blank padded
///   name      body name, 7 characters, blank padded; the key is its significant part
///   count     on entry, the capacity of the three arrays: the most records to accept
/// Returned:
///   times     Julian dates of the accepted records, in the file's time scale
///   ra        right ascensions, radians (hours x 3.1415926535/12), not reduced
///   dec       declinations, radians (degrees x 0.017453292), signed
///   count     the number of records accepted; unchanged when a read error ends the call
/// Notes:
///   1. Every line is a candidate (no header). A line is accepted when the key occurs anywhere
///      in columns 1-12 (also inside a longer designation; an all-blank name matches every
///      line) and column 15 holds "C"; the fields of other lines are never parsed.
///   2. Columns: year 16-19 (D4.0), month 21-22, day 24-31 (D8.5); right ascension hours
///      33-34, minutes 36-37, seconds 39-43 (D5.2); declination sign 45 ("-" makes it
///      negative, so minus zero degrees keeps its sign), degrees 46-47, arcminutes 49-50,
///      arcseconds 52-56 (D5.2).
///   3. Reading stops after the count-th accepted record; the rest of the file is not read.
CELKIT_EXTERN_C CELKIT_API void read_mpc(const char* file, const char* name, double* times, double* ra, double* dec,
                                         int32_t CELKIT_REF count);

#endif
