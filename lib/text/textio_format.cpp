// Parsing a format text into the program that Writer runs.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "celkit/textio.h"
#include "escaped_text.h"
#include "textio_internal.h"

namespace celkit::text {
namespace {

constexpr unsigned kMaxCount = 32767;   // counts and widths
constexpr unsigned kMaxDigits = 255;    // decimals of F, digits of E and D
constexpr std::size_t kMaxDepth = 128;  // nested groups: each takes two characters
// Work of one pass through a format, in characters and steps: nested repeat counts would
// otherwise let a 255-character text ask for 32767^127 steps, a write that never ends.
constexpr std::uint64_t kMaxPass = 65536;

constexpr const char* kDescriptor = "an edit descriptor (F, E, D, A, X, /, quoted text or a group)";

}  // namespace

Format::Format(std::string_view text, std::int64_t line) noexcept : line_(line) {
  const std::size_t n = std::min(text.size(), kMaxText);
  std::memcpy(text_.data(), text.data(), n);
  text_length_ = static_cast<std::uint16_t>(n);
  parse();
  // A format still open at the 255th character may only go on with blanks.
  if (!usable() && std::strcmp(error_.found, "end of format") == 0 &&
      text.find_first_not_of(' ', n) != std::string_view::npos) {
    error_.expected = "the format's end within 255 characters";
    error_.column = kMaxText + 1;
    std::snprintf(error_.found, sizeof error_.found, "more");
  }
}

void Format::parse() noexcept {
  const std::size_t n = text_length_;
  std::size_t pos = 0;

  std::size_t used = n;  // up to the last character that is not a blank
  while (used > 0 && text_[used - 1] == ' ') --used;
  auto fail = [&](std::size_t at, const char* expected, const char* found_text = nullptr) {
    error_.expected = expected;
    error_.column = static_cast<std::uint16_t>(std::min(at, used) + 1);
    if (found_text != nullptr) {
      std::snprintf(error_.found, sizeof error_.found, "%s", found_text);
    } else if (at >= used) {
      std::snprintf(error_.found, sizeof error_.found, "end of format");
    } else {
      std::snprintf(error_.found, sizeof error_.found, "\"%c\"", text_[at]);
    }
  };
  // The next character that counts (blanks outside quotes do not), or 0 at the end.
  auto peek = [&]() -> char {
    while (pos < n && text_[pos] == ' ') ++pos;
    return pos < n ? text_[pos] : '\0';
  };
  // A whole number, blanks between its digits allowed; -1 when there is none, -2 when it is too
  // large. Its place and its digits stay for the reports.
  std::size_t number_at = 0;
  char number_text[20] = {};
  auto number = [&](unsigned limit) -> long {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return -1;
    number_at = pos;
    unsigned long value = 0;
    std::size_t count = 0;
    number_text[count++] = '"';
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      value = std::min(value * 10 + static_cast<unsigned long>(text_[pos] - '0'), 1000000ul);
      if (count + 2 < sizeof number_text) number_text[count++] = text_[pos];
      ++pos;
    }
    number_text[count++] = '"';
    number_text[count] = '\0';
    if (value > limit) {
      fail(number_at, limit == kMaxDigits ? "a digit count up to 255" : "a number up to 32767", number_text);
      return -2;
    }
    return static_cast<long>(value);
  };
  auto emit = [&](Code code, char kind, unsigned a, unsigned b, unsigned r, std::size_t at) {
    ops_[op_count_++] = Op{code,
                           kind,
                           static_cast<std::uint16_t>(a),
                           static_cast<std::uint16_t>(b),
                           static_cast<std::uint16_t>(r),
                           static_cast<std::uint16_t>(at + 1)};
  };

  if (peek() != '(') return fail(pos, "\"(\"");
  ++pos;
  std::array<std::uint16_t, kMaxDepth> open{};  // indices of the groups not yet closed
  std::size_t depth = 0;
  enum class Prev { start, item, comma, slash } prev = Prev::start;
  int last_group = -1;  // last group closed directly inside the outer parentheses

  for (;;) {
    const char c = peek();
    if (c == '\0')
      return fail(pos, prev == Prev::comma ? kDescriptor : prev == Prev::item ? "\",\" or \")\"" : "\")\"");
    if (c == ')') {
      if (prev == Prev::comma) return fail(pos, kDescriptor);
      if (depth == 0) {
        emit(Code::end, 0, 0, 0, 0, pos);
        break;
      }
      const std::uint16_t start = open[--depth];
      ops_[start].a = op_count_;
      emit(Code::close, 0, start, 0, 0, pos);
      if (depth == 0) last_group = start;
      ++pos;
      prev = Prev::item;
      continue;
    }
    if (c == ',') {
      if (prev == Prev::start || prev == Prev::comma) return fail(pos, kDescriptor);
      ++pos;
      prev = Prev::comma;
      continue;
    }

    const std::size_t start = pos;
    const long count = number(kMaxCount);
    if (count == -2) return;
    if (count == 0) return fail(number_at, "a count from 1", number_text);
    const unsigned r = count > 0 ? static_cast<unsigned>(count) : 1;
    const std::size_t at = pos;
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
    if (prev == Prev::item && d != '/') return fail(start, "\",\"");
    prev = Prev::item;
    switch (d) {
      case '(':
        if (depth == kMaxDepth) return fail(pos, "fewer nested groups");
        open[depth++] = op_count_;
        emit(Code::open, 0, 0, 0, r, at);
        ++pos;
        prev = Prev::start;
        break;
      case 'F':
      case 'E':
      case 'D': {
        ++pos;
        const long w = number(kMaxCount);
        if (w == -2) return;
        if (w == 0) return fail(number_at, "a field width from 1", number_text);
        if (w < 0) return fail(pos, "a field width");
        if (peek() != '.') return fail(pos, "\".\" and the number of digits");
        ++pos;
        const long digits = number(kMaxDigits);
        if (digits == -2) return;
        if (digits < 0) return fail(pos, d == 'F' ? "the number of decimals" : "the number of digits");
        if (digits == 0 && d != 'F') return fail(number_at, "the number of digits, from 1", number_text);
        emit(Code::field, d, static_cast<unsigned>(w), static_cast<unsigned>(digits), r, at);
        break;
      }
      case 'A': {
        ++pos;
        const long w = number(kMaxCount);
        if (w == -2) return;
        if (w == 0) return fail(number_at, "a field width from 1", number_text);
        emit(Code::field, 'A', w > 0 ? static_cast<unsigned>(w) : 0, 0, r, at);
        break;
      }
      case 'X':
        ++pos;
        emit(Code::skip, 0, r, 0, 1, at);
        break;
      case '/':
        ++pos;
        emit(Code::slash, 0, 0, 0, r, at);
        prev = Prev::slash;
        break;
      case '\'':
      case '"': {
        if (count > 0) return fail(pos, "F, E, D, A, X, / or a group after a repeat count");
        const char quote = text_[pos];
        std::size_t i = pos + 1;
        std::size_t from = i;
        for (;;) {
          if (i >= n) return fail(at, "a closing quote", "end of format");
          if (text_[i] != quote) {
            ++i;
          } else if (i + 1 < n && text_[i + 1] == quote) {
            // A doubled quote: the text so far with one quote, then on after the pair.
            emit(Code::text, 0, from, i + 1 - from, 1, at);
            i += 2;
            from = i;
          } else {
            break;
          }
        }
        if (i > from) emit(Code::text, 0, from, i - from, 1, at);
        pos = i + 1;
        break;
      }
      default: return fail(pos, count > 0 ? "F, E, D, A, X, / or a group after a repeat count" : kDescriptor);
    }
  }

  // The work of one whole pass, each group with its full count: every step counts 1 at the
  // least, a field its width, X its blanks, a text its characters, / its line ends. Counted
  // with a limit, so that no product overflows; a group beyond it is reported where it opens.
  std::array<std::uint64_t, kMaxDepth + 1> work{};  // of the groups under way, outermost first
  std::size_t level = 0;
  for (std::size_t k = 0; k < op_count_; ++k) {
    const Op& op = ops_[k];
    std::uint64_t cost = 0;
    switch (op.code) {
      case Code::open: work[++level] = 0; continue;
      case Code::close: cost = ops_[op.a].r * (work[level--] + 1); break;
      case Code::field: cost = std::uint64_t{op.r} * std::max<std::uint16_t>(op.a, 1); break;
      case Code::skip: cost = op.a; break;
      case Code::text: cost = op.b; break;
      case Code::slash: cost = op.r; break;
      case Code::end: cost = 1; break;
    }
    work[level] = std::min(work[level] + cost, kMaxPass + 1);
    if (work[level] > kMaxPass) {
      const std::size_t at = op.code == Code::close ? ops_[op.a].column : op.column;
      return fail(at - 1, "a pass through the format of at most 65536 characters", "more");
    }
  }

  reversion_ = static_cast<std::uint16_t>(last_group >= 0 ? last_group : 0);
  reversion_takes_items_ = std::any_of(ops_.begin() + reversion_, ops_.begin() + op_count_,
                                       [](const Op& op) { return op.code == Code::field; });
}

void Format::fail(unsigned column, const char* expected, const char* found) const {
  std::size_t used = text_length_;
  while (used > 0 && text_[used - 1] == ' ') --used;
  char where[48] = "";
  if (line_ > 0) std::snprintf(where, sizeof where, " (input line %lld)", static_cast<long long>(line_));
  // The format and what was found come from the input: unprintable bytes are shown as \xNN.
  const std::string text = celkit::detail::escaped_text(std::string_view(text_.data(), used));
  detail::die("format \"%s\"%s, column %u: expected %s, found %s", text.c_str(), where, column, expected,
              celkit::detail::escaped_text(found).c_str());
}

}  // namespace celkit::text
