#ifndef CELKIT_EPHEMERIS_H
#define CELKIT_EPHEMERIS_H

#include "celkit/api.h"

#ifdef __cplusplus
#include <array>
#include <cstdint>
#endif

// Reader of the binary planetary ephemeris "QOREPH" (library celkit_ephem).
//
// The file is a sequence of fixed-length records: two header records (titles, constant names,
// time span, block table; then the constant values) followed by data records of Chebyshev
// coefficients, one record per stretch of `ss[2]` days. The record length is not stored; it
// follows from the block table (fsizer2). The file is opened in the current directory on the
// first call of `state`, whichever query causes it, and stays open for the run; the header is
// loaded once and never re-read.
//
// Body codes of pleph and dpleph: 1, 2 and 4 to 9 the planets in order from the Sun, 3 the
// Earth, 10 the Moon, 11 the Sun, 12 the Solar-System barycentre, 13 the Earth-Moon
// barycentre, 14 nutations, 15 librations.
//
// Failures. The fixed lines below are written on standard output exactly as shown, and the
// program then ends with exit status 1:
//   date outside the file    " ***  Requested JED,<F12.2> not within ephemeris limits,<F12.2><F12.2>  ***"
//   unreadable data record   "<F12.2><F12.2>" then "ERROR RETURN IN STATE" right-justified in 80
//   nutations missing        " *****  NO NUTATIONS ON THE EPHEMERIS FILE  *****"
//   librations missing       " *****  NO LIBRATIONS ON THE EPHEMERIS FILE  *****"
// A file that cannot be opened or read, or whose header the reader cannot use safely, ends the
// program with one line "ephemeris file QOREPH: <fault>" on standard error and exit status 1.
// Loading the header rejects: a record of fewer than 400 or more than 1500 doubles, a block of
// more than 18 coefficients per component, a block with coefficients that does not lie inside
// the record (start before 1, fewer than one sub-interval, or end beyond the record), more than
// 1000 constants or more than records 1 and 2 hold, a record span ss[2] that is not positive
// or not finite, ss[0] not before ss[1], a span ss[1] - ss[0] that is not a whole number of
// records (within a millionth of a record, the rounding of dates and lengths that are not
// binary fractions), an AU that is not positive or not finite, and a file shorter than its two
// header records.
//
// Extended files: a file may carry up to 1000 constants and two further blocks, 14 (the lunar
// mantle's angular velocity) and 15 (TT - TDB), whose triples follow the names beyond 400 in
// record 1. The record length comes from all 15 blocks. The header records below hold the
// first 400 constants only (ncon is then 400); celkit/ephemeris_file.h hands out all of them
// and the two blocks. A file of at most 400 constants without blocks 14 and 15 is read exactly
// as before they existed. A pleph or dpleph code outside the valid ranges ends the program
// the same way with a line on standard error. In the <F12.2> fields a date too wide for them is
// twelve asterisks, an infinite date "Infinity" or "-Infinity" and a date that is not a number
// "NaN", right-justified, as the text facility spells them.
//
// Not thread-safe: the reader keeps its file, record buffer and polynomial cache in statics.
// celkit/ephemeris_file.h opens files of this layout by path, as objects that any number of
// threads may query, on the same header checks, record choice and interpolation.

#ifdef __cplusplus
/// Numeric ephemeris header, filled from the file's two header records on the first call of
/// `state` and read-only afterwards (zero until then).
struct ephhdr_record {
  std::array<double, 400> cvals;                    ///< constant values, record 2
  std::array<double, 3> ss;                         ///< first date, last date, days per record
  double au;                                        ///< kilometres per astronomical unit
  double emrat;                                     ///< Earth-Moon mass ratio
  std::int32_t numde;                               ///< ephemeris number (stored, unused)
  std::int32_t ncon;                                ///< number of constants held, at most 400
  std::array<std::array<std::int32_t, 3>, 13> ipt;  ///< per block: start, coefficients, sub-intervals
};

/// Text ephemeris header: constant names and title lines, six blank-padded characters each,
/// no terminators.
struct chrhdr_record {
  std::array<std::array<char, 6>, 400> cnam;  ///< names of the constants, entries 1 to ncon
  std::array<std::array<char, 6>, 42> ttl;    ///< three 84-character title lines, 14 pieces each
};

/// Switches of the reader and the Sun's last state.
struct stcomx_record {
  std::int32_t kmflag;             ///< nonzero: km and km/s; zero: AU and AU/day
  std::int32_t baryflag;           ///< nonzero: planets stay barycentric in `state`
  std::array<double, 6> sunstate;  ///< barycentric Sun at the last non-zero date of `state`
};

#else
// The same records as C sees them: plain arrays, laid out as the arrays above.
typedef struct ephhdr_record {
  double cvals[400];
  double ss[3];
  double au;
  double emrat;
  int32_t numde;
  int32_t ncon;
  int32_t ipt[13][3];
} ephhdr_record;
typedef struct chrhdr_record {
  char cnam[400][6];
  char ttl[42][6];
} chrhdr_record;
typedef struct stcomx_record {
  int32_t kmflag;
  int32_t baryflag;
  double sunstate[6];
} stcomx_record;
#endif

/// Numeric header of the ephemeris file.
CELKIT_EXTERN_C CELKIT_API ephhdr_record ephhdr;
/// Text header of the ephemeris file.
CELKIT_EXTERN_C CELKIT_API chrhdr_record chrhdr;
/// Units and origin switches (both initially 0) and the Sun's state from the last `state` call.
CELKIT_EXTERN_C CELKIT_API stcomx_record stcomx;

// ---------------------------------------------------------------------------------------------
// Body state queries

/// State of one body relative to another, or nutations or librations, at a Julian date.
///
/// Given:
///   jed      Julian Ephemeris Date (a value of exactly 0.0 only makes sure the header is loaded)
///   target   body code 1 to 15
///   centre   body code 1 to 13 (ignored for targets 14 and 15)
/// Returned:
///   result   6 values: for bodies x, y, z, vx, vy, vz of target minus centre, in AU and AU/day
///            (km and km/s when stcomx.kmflag is set), on the file's equatorial axes; for 14 the
///            nutations in longitude and obliquity, their two rates, then 0, 0; for 15 the three
///            libration angles and their three rates. Angles as stored; rates per day (per
///            second with kmflag).
/// Notes:
///   1. Equal target and centre give six zeros without touching the file.
///   2. The Earth is the Earth-Moon barycentre less Moon / (1 + emrat); the Moon is the Earth
///      plus the geocentric Moon; the Sun comes from stcomx.sunstate; code 12 is the origin.
///      The pair Earth and Moon takes the geocentric Moon exactly as interpolated.
///   3. stcomx.baryflag is set for the length of the query and then restored.
///   4. Targets 14 and 15 load the header first, so they may be the first query of a run; on a
///      file without that block the fixed line is written and the program ends (status 1).
///   5. A code outside 1 to 15 (target) or 1 to 13 (centre) ends the program with a line on
///      standard error, status 1; dates outside the file and unreadable records as `state`.
CELKIT_EXTERN_C CELKIT_API void pleph(const double CELKIT_REF jed, const int32_t CELKIT_REF target,
                                      const int32_t CELKIT_REF centre, double* result);

/// As pleph, with the date given as two parts whose sum is the Julian Ephemeris Date.
///
/// Given:
///   jed2     2 values, the date jed2[0] + jed2[1]; both parts are used at full precision
///   target   body code 1 to 15
///   centre   body code 1 to 13
/// Returned:
///   result   6 values, as for pleph
/// Notes:
///   1. pleph(jed, ...) is dpleph({jed, 0.0}, ...). A first part of exactly 0.0 yields no
///      state (the header is loaded and nothing else is computed), so never split a date as
///      (0.0, jd).
CELKIT_EXTERN_C CELKIT_API void dpleph(const double* jed2, const int32_t CELKIT_REF target,
                                       const int32_t CELKIT_REF centre, double* result);

// ---------------------------------------------------------------------------------------------
// Record reading and interpolation

/// Interpolated states of the requested bodies at a date, from the data record that covers it.
///
/// Given:
///   jed2       2 values, the Julian Ephemeris Date jed2[0] + jed2[1], split freely
///   requests   12 values: entries 1 to 10 ask for block i (1, 2, 4 to 9 planets, 3 the
///              Earth-Moon barycentre, 10 the geocentric Moon) when nonzero, with velocities when
///              above 1; entry 11 nutations, entry 12 librations when positive, rates when >= 2
/// Returned:
///   states     6 x 11 values, column i (6 consecutive values) for entry i: position, then
///              velocity; column 11 the three libration angles and their rates. Columns not
///              asked for are not written.
///   nutations  4 values: nutations in longitude and obliquity, then their rates; written only
///              when asked for and the file has them
/// Notes:
///   1. The first call of a run opens the file and loads the header. A first date part of
///      exactly 0.0 then returns at once, touching no output and no switch.
///   2. Both limits of the file's span are inclusive; the last date is served by the last
///      record. Outside the span the fixed line is written and the program ends (status 1).
///   3. A data record is read only when the date leaves the record in the buffer; a record
///      the file does not hold in full writes the fixed read-error line and ends the program.
///      The record is trunc((d - ss[0]) / ss[2]) + 3 for the date's half-day point d (the date
///      less its fraction of a day past x.5). Where the date does not lie in that record's
///      interval (records shorter than a day, a span starting off the half days), the data
///      record that holds the date is taken instead, never a header record and never one
///      past the last: every date in the span is read from its own record, and a date where
///      two records meet may be read at the end of the earlier one. Only the last date of a
///      span a little longer than a whole number of records is extrapolated from the last one.
///   4. Every call with a non-zero date sets stcomx.sunstate to the barycentric Sun.
///   5. Bodies 1 to 9 are heliocentric unless stcomx.baryflag is set; the Moon stays geocentric.
///      Units follow stcomx.kmflag; nutation and libration angles are not scaled.
CELKIT_EXTERN_C CELKIT_API void state(const double* jed2, const int32_t* requests, double* states, double* nutations);

/// Splits a value into its whole part and its fraction.
///
/// Given:
///   value    the value
/// Returned:
///   parts    2 values: the largest whole number not above value, and value minus it, in [0, 1)
/// Notes:
///   1. Negative values round down: -2.25 gives (-3, 0.75).
CELKIT_EXTERN_C CELKIT_API void split(const double CELKIT_REF value, double* parts);

/// Chebyshev series of one coefficient block, and its time derivative, at a record fraction.
///
/// Given:
///   coef     the block: coefficient j (degree j-1) of component c in sub-interval s at offset
///            (j-1) + ncoef (c-1) + ncoef ncomp (s-1)
///   t        2 values: fraction of the record's interval elapsed, in [0, 1]; the interval's
///            length in the time unit of the rates
///   ncoef    coefficients per component, 1 to 18
///   ncomp    components
///   nsub     equal sub-intervals of the record's interval
///   level    rates are computed when above 1
/// Returned:
///   out      ncomp values, followed at level 2 by ncomp rates
/// Notes:
///   1. Sums run from the highest degree down. A fraction of exactly 1 takes the last
///      sub-interval at normalised time 1. With ncoef = 1 the rates are 0.
///   2. The polynomial values are cached for one normalised time and extended only as far as
///      the largest ncoef asked for at that time.
///   3. A fraction outside [0, 1] takes the nearest sub-interval, so no coefficient outside the
///      block is read (the value is then an extrapolation of that sub-interval's series).
///   4. ncoef above 18 is refused, as the cache holds 18 values: the outputs (ncomp values, and
///      ncomp rates at level 2) are set to NaN and nothing else is read or written.
CELKIT_EXTERN_C CELKIT_API void interp(const double* coef, const double* t, const int32_t CELKIT_REF ncoef,
                                       const int32_t CELKIT_REF ncomp, const int32_t CELKIT_REF nsub,
                                       const int32_t CELKIT_REF level, double* out);

// ---------------------------------------------------------------------------------------------
// File size

/// Record length of the ephemeris file, derived from its block table.
///
/// Returned:
///   nrecl    bytes per size unit: 4
///   ksize    record length in size units: twice the doubles of a data record
///   nrfile   number of the file: 12
///   namfil   80 characters: "QOREPH", blank padded
/// Notes:
///   1. Opens the file, reads header record 1 and closes it. The block with the largest start
///      index decides (the lower-numbered on ties); it ends the record with 2 components for
///      block 12 and 3 for the others. No block with a positive start gives ksize 0.
///   2. A file that cannot be opened or holds less than header record 1 ends the program
///      (status 1) with a line on standard error.
CELKIT_EXTERN_C CELKIT_API void fsizer2(int32_t CELKIT_REF nrecl, int32_t CELKIT_REF ksize, int32_t CELKIT_REF nrfile,
                                        char* namfil);

/// Record length of the ephemeris file as the file system reports it.
///
/// Returned:
///   nrecl, nrfile, namfil   as fsizer2
///   ksize    the reported length divided by nrecl
/// Notes:
///   1. Plain files carry no record length, so the reported length is always 0: the line
///      " INQUIRE STATEMENT PROBABLY DID NOT WORK" is written on standard output and ksize is 0.
///      The file is not opened.
CELKIT_EXTERN_C CELKIT_API void fsizer1(int32_t CELKIT_REF nrecl, int32_t CELKIT_REF ksize, int32_t CELKIT_REF nrfile,
                                        char* namfil);

/// Fixed record length of the ephemeris file, without touching it.
///
/// Returned:
///   nrecl 1, ksize 2036, nrfile 12, namfil "QOREPH" blank padded to 80 characters.
CELKIT_EXTERN_C CELKIT_API void fsizer3(int32_t CELKIT_REF nrecl, int32_t CELKIT_REF ksize, int32_t CELKIT_REF nrfile,
                                        char* namfil);

// ---------------------------------------------------------------------------------------------
// Header constants

/// All header constants of the ephemeris file with its time span.
///
/// Returned:
///   names    6-character names, blank padded, room for ncon (at most 400)
///   values   their values, same room
///   span     3 values: first date, last date, days per record
///   count    number of constants, ncon
/// Notes:
///   1. Loads the header if no query has yet; reads no data record.
///   2. A file of more than 400 constants gives its first 400 and count 400: nothing is ever
///      written past entry 400.
CELKIT_EXTERN_C CELKIT_API void const_(char* names, double* values, double* span, int32_t CELKIT_REF count);

/// Values of header constants chosen by name.
///
/// Given:
///   wanted   n names of 6 characters, blank padded
///   n        number of names
/// Returned:
///   found    n values: for each name the value of its first occurrence in the file, 0.0 when
///            the file has no such name
/// Notes:
///   1. Names compare on all six characters, case-sensitive. n <= 0 writes nothing.
///   2. Also delivered alone as the object findvals.o, which needs const_ at link time.
///   3. Only the first 400 constants are searched (those const_ gives): a name that a file of
///      more constants holds only beyond entry 400 gives 0.0.
CELKIT_EXTERN_C CELKIT_API void findvals(const char* wanted, const int32_t CELKIT_REF n, double* found);

#endif
