// Reading free-form values and whole lines.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "celkit/textio.h"
#include "escaped_text.h"
#include "textio_internal.h"

namespace celkit::text {
namespace {

constexpr const char* kNumber = "a number";
constexpr const char* kInteger = "a 32-bit integer";
constexpr const char* kLogical = "a logical (T or F)";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A leading "+" that from_chars does not take; false for a sign with no number after it.
bool skip_plus(const char*& p, const char* end) {
  if (*p != '+') return true;
  ++p;
  return p != end && *p != '+' && *p != '-';
}

// The slow road of a number: an exponent letter D or d, no letter before a signed exponent,
// or a value beyond the double range. The text is rebuilt with "e" and converted again.
bool parse_number_slowly(const char* p, const char* stop, const char* end, double& value) {
  char text[512];
  const std::size_t head = static_cast<std::size_t>(stop - p);
  std::size_t tail = static_cast<std::size_t>(end - stop);
  if (head + tail + 2 > sizeof text) return false;
  std::memcpy(text, p, head);
  std::size_t n = head;
  if (stop < end) {
    if (*stop == 'D' || *stop == 'd') {
      ++stop;
      --tail;
    } else if (*stop != '+' && *stop != '-') {
      return false;
    }
    text[n++] = 'e';
    std::memcpy(text + n, stop, tail);
    n += tail;
  }
  text[n] = '\0';
  const auto [ptr, ec] = std::from_chars(text, text + n, value);
  if (ptr != text + n) return false;
  // Beyond the range: strtod rounds to an infinity or to zero as the arithmetic would.
  if (ec == std::errc::result_out_of_range) value = std::strtod(text, nullptr);
  return ec == std::errc() || ec == std::errc::result_out_of_range;
}

}  // namespace

bool parse_number(std::string_view token, double& value) noexcept {
  const char* p = token.data();
  const char* const end = p + token.size();
  if (!skip_plus(p, end)) return false;
  const auto [ptr, ec] = std::from_chars(p, end, value);
  if (ec == std::errc() && ptr == end) return true;
  if (ec == std::errc::invalid_argument) return false;
  return parse_number_slowly(p, ptr, end, value);
}

Reader::~Reader() { std::free(buf_); }

bool Reader::next_line() {
  const ssize_t n = getline(&buf_, &capacity_, in_);
  if (n < 0) return false;
  ++line_;
  end_ = buf_ + n;
  if (end_ > buf_ && end_[-1] == '\n') --end_;
  if (end_ > buf_ && end_[-1] == '\r') --end_;
  cur_ = buf_;
  return true;
}

// Moves to the start of the next value of a free-form read, passing over blank lines.
void Reader::skip_to_value(const char* expected) {
  for (;;) {
    while (cur_ < end_ && is_blank(*cur_)) ++cur_;
    if (cur_ < end_) break;
    if (!next_line()) fail(expected, {});
  }
  if (*cur_ == ',') fail(expected, ",");  // a comma where a value is due
}

// Takes the blanks and the one comma after a value.
void Reader::skip_separator() {
  while (cur_ < end_ && is_blank(*cur_)) ++cur_;
  if (cur_ < end_ && *cur_ == ',') ++cur_;
}

// The next value of a free-form read, and the separator after it.
std::string_view Reader::next_token(const char* expected) {
  skip_to_value(expected);
  const char* const start = cur_;
  while (cur_ < end_ && !is_blank(*cur_) && *cur_ != ',') ++cur_;
  const std::string_view token(start, static_cast<std::size_t>(cur_ - start));
  skip_separator();
  return token;
}

void Reader::read(std::span<double> values) {
  if (!next_line()) fail(kNumber, {});
  for (double& v : values) {
    // The usual number needs no search for its end: from_chars finds it, and a separator
    // or the line end must follow.
    skip_to_value(kNumber);
    if (*cur_ != '+') {
      const auto [ptr, ec] = std::from_chars(cur_, end_, v);
      if (ec == std::errc() && (ptr == end_ || is_blank(*ptr) || *ptr == ',')) {
        cur_ = ptr;
        skip_separator();
        continue;
      }
    }
    const std::string_view token = next_token(kNumber);
    if (!parse_number(token, v)) fail(kNumber, token);
  }
}

double Reader::read_double() {
  double value = 0.0;
  read(std::span<double>(&value, 1));
  return value;
}

std::int32_t Reader::read_int() {
  if (!next_line()) fail(kInteger, {});
  const std::string_view token = next_token(kInteger);
  const char* p = token.data();
  const char* const end = p + token.size();
  std::int32_t value = 0;
  if (!skip_plus(p, end)) fail(kInteger, token);
  const auto [ptr, ec] = std::from_chars(p, end, value);
  if (ec != std::errc() || ptr != end) fail(kInteger, token);
  return value;
}

bool Reader::read_logical() {
  if (!next_line()) fail(kLogical, {});
  const std::string_view token = next_token(kLogical);
  std::size_t i = token[0] == '.' ? 1 : 0;
  const char c = i < token.size() ? token[i] : '\0';
  if (c == 'T' || c == 't') return true;
  if (c == 'F' || c == 'f') return false;
  fail(kLogical, token);
}

void Reader::read_line(std::span<char> text) {
  if (!next_line()) fail("a line", {});
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(end_ - cur_));
  // An empty span may have no storage at all: nothing is copied to it, not even nothing.
  if (n > 0) std::memcpy(text.data(), cur_, n);
  if (text.size() > n) std::memset(text.data() + n, ' ', text.size() - n);
}

Format Reader::read_format() {
  std::array<char, 255> text;
  read_line(text);
  return Format(std::string_view(text.data(), text.size()), line_);
}

void Reader::fail(const char* expected, std::string_view found) {
  if (found.data() == nullptr) {
    const long long line = line_ + 1;
    if (std::ferror(in_)) detail::die("input line %lld: expected %s, found a read error", line, expected);
    detail::die("input line %lld: expected %s, found end of input", line, expected);
  }
  // Long text is cut so that the report stays readable; unprintable bytes are shown as \xNN.
  const std::string shown = celkit::detail::escaped_text(found.substr(0, 40));
  detail::die("input line %lld: expected %s, found \"%s%s\"", static_cast<long long>(line_), expected, shown.c_str(),
              found.size() > 40 ? "..." : "");
}

}  // namespace celkit::text
