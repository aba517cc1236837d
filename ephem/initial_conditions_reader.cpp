// Initial conditions read back from the text icbuild writes: fields found line by line, their
// values by the text facility's number reading, then the layout checked body by body.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "celkit/body_names.h"
#include "celkit/error.h"
#include "celkit/initial_conditions.h"
#include "celkit/textio.h"
#include "large_bodies.h"

namespace celkit {

namespace {

using detail::kLargeBodies;

// Line ends: "\n", "\r\n", "\r", and the other separators of lines in plain text.
bool ends_line(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f' || (c >= '\x1c' && c <= '\x1e'); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\x1f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !ends_line(text[end])) ++end;
    lines.push_back(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// The length of the number written at the start of `s` as an F, E or D field writes it, 0 when
// none is: sign, digits with a point (either side may be empty, not both), an exponent with its
// letter and two digits or, beyond two digits, a sign and three digits without the letter; NaN
// and the infinities. Two fields may touch (an E field that fills its width has no blank before
// it), so an exponent takes exactly its digits.
std::size_t number_length(std::string_view s) {
  std::size_t k = 0;
  const auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  if (at(k) == '+' || at(k) == '-') ++k;
  const std::size_t mantissa = k;
  while (is_digit(at(k))) ++k;
  const bool whole_digits = k > mantissa;
  if (at(k) == '.') {
    const std::size_t point = k++;
    while (is_digit(at(k))) ++k;
    if (!whole_digits && k == point + 1) k = point;  // a lone point is no number
  }
  if (k == mantissa) {
    for (const std::string_view word : {"NaN", "Infinity", "Inf"}) {
      if (s.substr(k, word.size()) == word) return k + word.size();
    }
    return 0;
  }
  const char e = at(k);
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    std::size_t x = k + 1;
    if (at(x) == '+' || at(x) == '-') ++x;
    if (is_digit(at(x)) && is_digit(at(x + 1))) return x + 2;
  } else if ((e == '+' || e == '-') && is_digit(at(k + 1)) && is_digit(at(k + 2)) && is_digit(at(k + 3))) {
    return k + 4;
  }
  return k;
}

std::string_view stripped(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Text quoted as Python's repr quotes it, a byte outside ASCII shown as the replacement
// character (as a byte decoded from ASCII with replacement is).
std::string quoted(std::string_view s) {
  const char quote = s.find('\'') != std::string_view::npos && s.find('"') == std::string_view::npos ? '"' : '\'';
  std::string out(1, quote);
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte >= 0x80) {
      out += "\xEF\xBF\xBD";
    } else if (byte < 0x20 || byte == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + quote;
}

// A double as Python's repr writes it: the shortest digits that read back, fixed notation from
// 1e-4 up to 1e16 (with ".0" when whole), scientific beyond.
std::string repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  std::string out = negative ? "-" : "";
  if (exponent < -4 || exponent >= 16) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out.append(".").append(digits, 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + tail;
  }
  if (exponent < 0) return out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) return out.append(digits).append(whole - digits.size(), '0').append(".0");
  return out.append(digits, 0, whole).append(".").append(digits, whole);
}

[[noreturn]] void fault(std::size_t line, const std::string& text) {
  throw Error("line " + std::to_string(line) + ": " + text);
}

// The value of a field that number_length found whole.
double value_of(std::string_view field) {
  double value = 0.0;
  text::parse_number(field, value);
  return value;
}

// The numbers of the lines after the first, one at a time, with the line each came from.
class Values {
 public:
  Values(const std::vector<std::string_view>& lines) : past_end_(lines.size() + 1) {
    for (std::size_t number = 2; number <= lines.size(); ++number) {
      const std::string_view line = lines[number - 1];
      std::size_t at = 0;
      for (;;) {
        std::size_t start = at;
        while (start < line.size() && is_blank(line[start])) ++start;
        const std::size_t length = number_length(line.substr(start));
        if (length == 0) {
          const std::string_view rest = stripped(line.substr(at));
          if (!rest.empty()) fault(number, "not a number: " + quoted(rest.substr(0, 40)));
          break;
        }
        values_.push_back({value_of(line.substr(start, length)), number});
        at = start + length;
      }
    }
  }

  // The next `count` values (into `out`, when given) and the line of the first; a fault naming
  // `what` when the text ends first.
  std::size_t take(std::size_t count, const char* what, double* out = nullptr) {
    if (values_.size() - next_ < count) fault(past_end_, std::string("end of file where ") + what + " is due");
    const std::size_t line = values_[next_].line;
    for (std::size_t k = 0; k < count; ++k, ++next_) {
      if (out != nullptr) out[k] = values_[next_].value;
    }
    return line;
  }

  // A count: a whole number; a negative one too when `negative` gives what it stands for.
  double count(const char* what, bool negative_allowed) {
    double value = 0.0;
    const std::size_t line = take(1, what, &value);
    if (!std::isfinite(value) || value != std::trunc(value) || (value < 0 && !negative_allowed)) {
      fault(line, std::string(what) + " must be a whole number, not " + repr(value));
    }
    line_ = line;
    return value;
  }
  std::size_t line() const { return line_; }

  void finish() const {
    if (next_ < values_.size()) fault(values_[next_].line, "more numbers after the last small body");
  }

 private:
  struct Value {
    double value;
    std::size_t line;
  };
  std::vector<Value> values_;
  std::size_t next_ = 0;
  std::size_t past_end_;
  std::size_t line_ = 0;
};

// The constant of the first line, "# k_gauss = " and one number with blanks around it.
double k_gauss_of(const std::vector<std::string_view>& lines) {
  constexpr std::string_view kHead = "# k_gauss = ";
  if (!lines.empty() && lines[0].substr(0, kHead.size()) == kHead) {
    const std::string_view field = stripped(lines[0].substr(kHead.size()));
    if (!field.empty() && number_length(field) == field.size()) return value_of(field);
  }
  fault(1, "expected '# k_gauss = ' and a number");
}

}  // namespace

InitialConditions read_initial_conditions(std::string_view text, bool earth_moon_barycentre) {
  const std::vector<std::string_view> lines = split_lines(text);
  InitialConditions ic;
  ic.k_gauss = k_gauss_of(lines);
  Values values(lines);

  const double large = values.count("the number of large bodies", false);
  if (large != static_cast<double>(kLargeBodies)) {
    char whole[400];  // every digit of a whole double, as Python's int writes it
    std::snprintf(whole, sizeof whole, "%.0f", large);
    fault(values.line(), std::string(whole) + " large bodies; icbuild writes " + std::to_string(kLargeBodies));
  }
  for (const Body body : detail::kLargeBodyOrder) {
    ic.names.emplace_back(
        body_name(body == Body::earth_moon_barycentre && !earth_moon_barycentre ? Body::earth : body));
    ic.gm.push_back(0.0);
    values.take(1, "a gravitational parameter", &ic.gm.back());
    ic.states.resize(ic.states.size() + 6);
    values.take(6, "a position and a velocity", ic.states.data() + ic.states.size() - 6);
  }
  // icbuild writes a negative count as it was given, with no small body after it.
  const double small = values.count("the number of small bodies", true);
  for (double k = 1; k <= small; ++k) {
    ic.states.resize(ic.states.size() + 6);
    values.take(6, "a position and a velocity", ic.states.data() + ic.states.size() - 6);
    double mass[2];
    const std::size_t line = values.take(2, "the lines 0 and 0.0 of a small body", mass);
    if (mass[0] != 0.0 || mass[1] != 0.0) fault(line, "expected the lines 0 and 0.0 of a small body");
    ic.names.push_back(std::to_string(static_cast<std::int64_t>(k)));
    ic.gm.push_back(0.0);
  }
  values.finish();
  ic.large_bodies = kLargeBodies;
  return ic;
}

}  // namespace celkit
