#include "fixed_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "celkit/utilities.h"
#include "escaped_text.h"
#include "utilities/fatal_stop.h"

namespace celkit::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The longest field any record of the kit holds; wider fields are not parsed.
constexpr int kMaxWidth = 32;

// An exponent beyond this magnitude is past the double range whatever the digits are, so
// it is held there rather than allowed to overflow the integer.
constexpr long kExponentCap = 100000;

[[noreturn]] void malformed(const char* record, int first, int w, const RecordSource& source) {
  // The field as found, with anything unprintable shown as a \xNN escape.
  const std::string text = escaped_text(std::string_view(record + first - 1, static_cast<std::size_t>(w)));
  if (source.file != nullptr) {
    fatal_stop(source.reader, "file \"%s\", line %ld, columns %d-%d: expected a number, found \"%s\"", source.file,
               source.line, first, first + w - 1, text.c_str());
  }
  fatal_stop(source.reader, "record given, columns %d-%d: expected a number, found \"%s\"", first, first + w - 1,
             text.c_str());
}

}  // namespace

double fixed_field(const char* record, int first, int w, int d, const RecordSource& source) {
  w = std::min(w, kMaxWidth);
  // The field without its blanks.
  char c[kMaxWidth];
  int n = 0;
  for (int j = 0; j < w; ++j) {
    const char ch = record[first - 1 + j];
    if (ch != ' ') c[n++] = ch;
  }
  if (n == 0) return 0.0;

  int i = 0;
  const bool negative = c[i] == '-';
  if (c[i] == '+' || c[i] == '-') ++i;

  // Mantissa: the digit string and where a typed point stood.
  char digits[kMaxWidth];
  int ndigits = 0, after_point = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (is_digit(c[i])) {
      digits[ndigits++] = c[i];
      if (point) ++after_point;
    } else if (c[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (ndigits == 0) malformed(record, first, w, source);

  long exponent = 0;
  if (i < n) {
    if (c[i] == 'E' || c[i] == 'e' || c[i] == 'D' || c[i] == 'd') ++i;
    else if (c[i] != '+' && c[i] != '-') malformed(record, first, w, source);
    bool exponent_negative = false;
    if (i < n && (c[i] == '+' || c[i] == '-')) exponent_negative = c[i++] == '-';
    if (i == n) malformed(record, first, w, source);
    for (; i < n; ++i) {
      if (!is_digit(c[i])) malformed(record, first, w, source);
      exponent = std::min(kExponentCap, exponent * 10 + (c[i] - '0'));
    }
    if (exponent_negative) exponent = -exponent;
  }
  exponent -= point ? after_point : d;

  // "<sign><digits>e<exponent>": no decimal point, so the conversion does not depend on the
  // locale, and strtod rounds the decimal value correctly.
  char text[kMaxWidth + 16];
  int k = 0;
  if (negative) text[k++] = '-';
  std::memcpy(text + k, digits, static_cast<std::size_t>(ndigits));
  k += ndigits;
  std::snprintf(text + k, sizeof text - static_cast<std::size_t>(k), "e%ld", exponent);
  return std::strtod(text, nullptr);
}

LineRead read_record(std::FILE* file, char* buffer, int width) {
  int n = 0;
  int ch = std::getc(file);
  if (ch == EOF) return std::ferror(file) ? LineRead::failure : LineRead::end_of_file;
  while (ch != EOF && ch != '\n') {
    if (n < width) buffer[n++] = static_cast<char>(ch);
    ch = std::getc(file);
  }
  if (ch == EOF && std::ferror(file)) return LineRead::failure;
  std::fill(buffer + n, buffer + width, ' ');
  return LineRead::ok;
}

bool contains(const char* text, int span, const char* key, int n) {
  for (int start = 0; start + n <= span; ++start) {
    if (std::memcmp(text + start, key, static_cast<std::size_t>(n)) == 0) return true;
  }
  return false;
}

File open_named(const char* name, int n, char* path) {
  const std::int32_t used = length(name, n);
  std::memcpy(path, name, static_cast<std::size_t>(used));
  path[used] = '\0';
  return File(std::fopen(path, "r"));
}

void report_read_failure() { std::fputs(" Error reading input.\n", stdout); }

}  // namespace celkit::detail
