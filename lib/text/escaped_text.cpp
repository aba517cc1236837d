/*
 * Copies text byte by byte, escaping whatever is not plainly printable.
 */
#include "escaped_text.h"

namespace celkit::detail {

std::string escaped_text(std::string_view raw) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(raw.size());
  for (const char ch : raw) {
    // Unsigned, so byte 0xE9 indexes kHex at 14 and 9, never negatively.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127 && c != '\\') {
      out += ch;
    } else {
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

}  // namespace celkit::detail
