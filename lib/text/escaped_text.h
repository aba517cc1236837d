#ifndef CELKIT_LIB_ESCAPED_TEXT_H
#define CELKIT_LIB_ESCAPED_TEXT_H

// Quoting what an input held in an error report; not installed.

#include <string>
#include <string_view>

namespace celkit::detail {

/// The text with every byte outside printable ASCII, and the backslash itself, written as
/// \xNN (two lower-case hexadecimal digits), so that a report quoting binary input puts no
/// control bytes on the terminal and reads back unambiguously.
std::string escaped_text(std::string_view raw);

}  // namespace celkit::detail

#endif
