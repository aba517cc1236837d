// The packed forms of the minor-planet catalogues: epochs such as "K205V" (2020 May 31) and
// designations such as "A0001" (100001) or "K07Tf8A" (2007 TA418).

#include <string>

#include "catalogue/catalogue_internal.h"
#include "celkit/utilities.h"

namespace celkit::catalogue {

namespace {

// 0-9, A-Z, a-z as 0 to 61; -1 for anything else.
int base62(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Century of a packed year: I 1800, J 1900, K 2000.
int century(char c) { return c >= 'I' && c <= 'L' ? 100 * (c - 'I' + 18) : -1; }

}  // namespace

// month must already lie in 1 to 12, because it indexes the table unchecked. Century years are
// leap only when divisible by 400: February 1900 has 28 days, February 2000 has 29.
int days_in_month(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<double> packed_epoch(std::string_view t) {
  if (t.size() != 5 || century(t[0]) < 0 || !digit(t[1]) || !digit(t[2])) return std::nullopt;
  const int year = century(t[0]) + 10 * (t[1] - '0') + (t[2] - '0');
  const int month = base62(t[3]), day = base62(t[4]);
  // The month is tested first because days_in_month indexes its table by it. In "K205V" the month
  // is 5 and V is day 31, which May has; "K206V" is refused because June has only 30 days.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
  return jd(static_cast<double>(year), static_cast<double>(month), static_cast<double>(day));
}

std::optional<std::string> unpacked_designation(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.size() == 5) {  // numbered
    long number = 0;
    if (t[0] == '~') {
      for (const char c : t.substr(1)) {
        const int v = base62(c);
        if (v < 0) return std::nullopt;
        number = 62 * number + v;
      }
      // The form with a leading digit or letter ends at z9999 = 619999, and the tilde form counts
      // on from there: "~0000" is 620000 and "~000z" is 620061.
      number += 620000;
    } else {
      const int head = base62(t[0]);
      if (head < 0) return std::nullopt;
      for (const char c : t.substr(1))
        if (!digit(c)) return std::nullopt;
      // Only digits reach std::stol, so it cannot throw here. "A0001" has head 10 and gives 10 *
      // 10000 + 1 = 100001.
      number = head * 10000L + std::stol(std::string(t.substr(1)));
    }
    std::string readable(1, '(');
    readable += std::to_string(number);
    readable += ')';
    return readable;
  }
  if (t.size() == 7 && century(t[0]) >= 0 && digit(t[1]) && digit(t[2])) {  // provisional
    const int year = century(t[0]) + 10 * (t[1] - '0') + (t[2] - '0');
    const char half = t[3], second = t[6];
    const int cycle_tens = base62(t[4]);
    if (half < 'A' || half > 'Y' || cycle_tens < 0 || !digit(t[5]) || second < 'A' || second > 'Z') return std::nullopt;
    // In "K07Tf8A" the f is 41, so the cycle is 10 * 41 + 8 = 418. The second letter is packed
    // last but written before the cycle.
    const int cycle = 10 * cycle_tens + (t[5] - '0');
    std::string readable = std::to_string(year) + ' ' + half + second;
    // A zero cycle is not written: "K07T00A" reads "2007 TA".
    if (cycle > 0) readable += std::to_string(cycle);
    return readable;
  }
  return std::nullopt;
}

}  // namespace celkit::catalogue
