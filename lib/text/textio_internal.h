#ifndef CELKIT_LIB_TEXTIO_INTERNAL_H
#define CELKIT_LIB_TEXTIO_INTERNAL_H

// Pieces of the text facility shared by its source files; not installed.

#include <cstddef>

namespace celkit::text::detail {

/// Ends the program after an input or format error: flushes standard output, writes
/// "<program>: " and the printf-formatted message as one line on standard error, exits with 1
/// (the kit's fatal stop, utilities/fatal_stop.h).
[[noreturn]] void die(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Room a number field's characters need at most: sign, 309 integer digits, point and 255
/// decimals in F, and 20 characters of scratch; fewer in E and D.
inline constexpr std::size_t kNumberRoom = 600;

/// Characters of an F, E or D field of width w with d decimals (F) or digits (E, D, d >= 1)
/// for x, without the leading blanks that right-justify them: at most w characters, w
/// asterisks when x does not fit. kind is 'F', 'E' or 'D'; d <= 255.
/// Returns the count written to out.
std::size_t edit_number(char* out, double x, char kind, unsigned w, unsigned d);

}  // namespace celkit::text::detail

#endif
