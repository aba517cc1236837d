// Characters of the F, E and D fields, correctly rounded through std::to_chars.

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "textio_internal.h"

namespace celkit::text::detail {
namespace {

std::size_t stars(char* out, unsigned w) {
  std::memset(out, '*', w);
  return w;
}

// NaN, Infinity or -Infinity; the short forms Inf and -Inf where the long one does not fit.
std::size_t edit_special(char* out, double x, unsigned w) {
  std::string_view s;
  if (std::isnan(x)) {
    s = "NaN";
  } else {
    s = std::signbit(x) ? "-Infinity" : "Infinity";
    if (s.size() > w) s = std::signbit(x) ? "-Inf" : "Inf";
  }
  if (s.size() > w) return stars(out, w);
  std::memcpy(out, s.data(), s.size());
  return s.size();
}

// Fw.d: to_chars in fixed form gives "[-]ddd.ddd" (no point when d = 0, so one is added).
std::size_t edit_fixed(char* out, double x, unsigned w, unsigned d) {
  char* end = std::to_chars(out, out + kNumberRoom, x, std::chars_format::fixed, static_cast<int>(d)).ptr;
  if (d == 0) *end++ = '.';
  std::size_t n = static_cast<std::size_t>(end - out);
  if (n > w && d > 0) {
    // The zero before the point of a value below 1 is the one character that may go.
    const std::size_t zero = out[0] == '-' ? 1 : 0;
    if (out[zero] == '0' && out[zero + 1] == '.') {
      std::memmove(out + zero, out + zero + 1, n - zero - 1);
      --n;
    }
  }
  return n > w ? stars(out, w) : n;
}

// Ew.d and Dw.d: "[-]0.", d digits and the exponent. to_chars in scientific form with d - 1
// decimals gives the d correctly rounded digits as "[-]d.ddde[+-]xx", a carry into the next
// power of ten already applied; the decimal exponent of the form 0.ddd is one higher.
std::size_t edit_exponent(char* out, double x, unsigned w, unsigned d, char letter) {
  char sci[kNumberRoom];
  const char* const end = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, static_cast<int>(d - 1)).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  const char first = *p;
  const char* const decimals = p + 2;  // after "d."; only read when d > 1
  const char* q = p + (d > 1 ? d + 1 : 1) + 1;  // past the 'e'
  const bool exponent_negative = *q++ == '-';
  int exponent = 0;
  for (; q < end; ++q) exponent = exponent * 10 + (*q - '0');
  if (exponent_negative) exponent = -exponent;
  if (x != 0.0) ++exponent;

  const std::size_t full = (negative ? 1 : 0) + 2 + d + 4;
  if (full - 1 > w) return stars(out, w);
  char* o = out;
  if (negative) *o++ = '-';
  if (full <= w) *o++ = '0';
  *o++ = '.';
  *o++ = first;
  if (d > 1) {
    std::memcpy(o, decimals, d - 1);
    o += d - 1;
  }
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (magnitude < 100) {
    *o++ = letter;
    *o++ = exponent < 0 ? '-' : '+';
  } else {
    // Three digits: the letter makes room for them.
    *o++ = exponent < 0 ? '-' : '+';
    *o++ = static_cast<char>('0' + magnitude / 100);
  }
  *o++ = static_cast<char>('0' + magnitude / 10 % 10);
  *o++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(o - out);
}

}  // namespace

std::size_t edit_number(char* out, double x, char kind, unsigned w, unsigned d) {
  if (!std::isfinite(x)) return edit_special(out, x, w);
  if (kind == 'F') return edit_fixed(out, x, w, d);
  return edit_exponent(out, x, w, d, kind);
}

}  // namespace celkit::text::detail
