#ifndef CELKIT_UTILITIES_H
#define CELKIT_UTILITIES_H

#include "celkit/api.h"

// Scalar, time and angle utilities.
//
// "Truncation" below is rounding toward zero to a whole number, as a conversion to a signed
// 32-bit integer does. The routines are meant for values whose truncation fits in 32 bits
// (|value| < 2^31); beyond that they truncate in double precision, which is what the same
// formulas give in exact arithmetic.

/// Sign of a single-precision number.
///
/// Given:
///   x    the number
/// Returns:
///   +1 if x > 0, -1 if x < 0, 0 otherwise (also for -0.0 and for a value that is not a number).
CELKIT_EXTERN_C CELKIT_API float sgn(const float CELKIT_REF x);

/// Fractional part x - trunc(x).
///
/// Given:
///   x    the number
/// Returns:
///   the fractional part, with the sign of x, in (-1, 1): frac(2.75) = 0.75, frac(-2.75) = -0.75.
CELKIT_EXTERN_C CELKIT_API double frac(const double CELKIT_REF x);

/// Splits decimal hours (or degrees) into whole hours, whole minutes and seconds.
///
/// Given:
///   h        decimal hours (or degrees)
/// Returned:
///   hours    trunc(h)
///   minutes  trunc(60 (h - hours))
///   seconds  3600 (h - hours) - 60 minutes, not rounded
/// Notes:
///   1. All three carry the sign of h: -1.5 gives (-1, -30, 0).
///   2. The seconds are not rounded, so 12h30m45s may come back as 44.99999999999...
CELKIT_EXTERN_C CELKIT_API void hhms(const double CELKIT_REF h, double CELKIT_REF hours, double CELKIT_REF minutes,
                                     double CELKIT_REF seconds);

/// Decimal hours (or degrees) from hours, minutes and seconds: (m/60 + h) + s/3600.
///
/// Given:
///   h, m, s  hours (or degrees), minutes, seconds; each may carry a fraction or a sign
/// Returns:
///   the decimal value, summed in the order shown.
CELKIT_EXTERN_C CELKIT_API double hmsh(const double CELKIT_REF h, const double CELKIT_REF m, const double CELKIT_REF s);

/// Julian date of a calendar date, Julian calendar up to 1582 October 15, Gregorian after.
///
/// Given:
///   year     year (astronomical numbering; truncated toward zero, also when negative)
///   month    month, 1 to 12
///   day      day of the month, with its fraction (day 1.5 is noon of the first)
/// Returns:
///   the Julian date; jd(2000, 1, 1.5) = 2451545.0.
/// Notes:
///   1. The Gregorian correction applies when trunc(year) > 1582, or year 1582 and
///      trunc(month) > 10, or 1582 October with trunc(day) > 15. October 15 itself (and any
///      day 15.x) takes the Julian formula and so lies nine days after October 16.
///   2. No check of the date is made: month 13 or day 40 run through the same formula.
CELKIT_EXTERN_C CELKIT_API double jd(const double CELKIT_REF year, const double CELKIT_REF month,
                                     const double CELKIT_REF day);

/// Position of the largest of three numbers, later positions winning ties.
///
/// Given:
///   a, b, c  the numbers
/// Returns:
///   1, 2 or 3: max(1, 1, 0) = 2, max(2, 1, 2) = 3, max(0, 0, 0) = 3.
/// Notes:
///   1. A comparison with a value that is not a number counts as "not greater".
CELKIT_EXTERN_C CELKIT_API int32_t max(const double CELKIT_REF a, const double CELKIT_REF b, const double CELKIT_REF c);

/// Used length of a blank-padded text: the count of characters up to the last non-blank.
///
/// Given:
///   text     the text, n characters (no terminator needed)
///   n        its full length
/// Returns:
///   0 to n; 0 for an all-blank text or n <= 0. Only the blank (code 32) counts as blank.
CELKIT_EXTERN_C CELKIT_API int32_t length(const char* text, const int32_t CELKIT_REF n);

/// Angle reduced into [0, 6.283185307), the full turn taken as the ten-digit 6.283185307.
///
/// Given:
///   x        angle, radians
/// Returns:
///   frac(x/P) P, plus P when negative, with P = 6.283185307 (not 2 pi).
/// Notes:
///   1. Because P < 2 pi, nula2pi(2 pi) is about 1.8e-10 and a negative angle is shifted by P.
///   2. A negative x so small that r + P rounds to P returns 6.283185307 itself.
///   3. Meaningless for |x| >= 2^31 P.
CELKIT_EXTERN_C CELKIT_API double nula2pi(const double CELKIT_REF x);

#endif
