#include "celkit/utilities.h"

#include <cmath>

#include "utilities/turn.h"

// std::trunc gives the same value as a conversion to a 32-bit integer wherever that
// conversion is defined, and stays defined beyond it.

float sgn(const float& x) {
  if (x > 0.0f) return 1.0f;
  if (x < 0.0f) return -1.0f;
  return 0.0f;
}

double frac(const double& x) { return x - std::trunc(x); }

void hhms(const double& h, double& hours, double& minutes, double& seconds) {
  hours = std::trunc(h);
  minutes = std::trunc(60.0 * (h - hours));
  seconds = 3600.0 * (h - hours) - 60.0 * minutes;
}

double hmsh(const double& h, const double& m, const double& s) { return (m / 60.0 + h) + s / 3600.0; }

double jd(const double& year, const double& month, const double& day) {
  double y = year;
  double n = month;
  if (!(month > 2.0)) {
    y = year - 1.0;
    n = month + 12.0;
  }
  // The two truncated terms are whole numbers, summed exactly before the day is added.
  const double whole = std::trunc(365.25 * y) + std::trunc(30.6001 * (n + 1.0));
  double j = day + whole + 1720994.5;
  const double ty = std::trunc(year), tm = std::trunc(month), td = std::trunc(day);
  const bool gregorian = ty > 1582.0 || (ty == 1582.0 && tm > 10.0) || (ty == 1582.0 && tm == 10.0 && td > 15.0);
  if (gregorian) {
    const double a = std::trunc(y / 100.0);
    j = j + (2.0 - a + std::trunc(0.25 * a));
  }
  return j;
}

std::int32_t max(const double& a, const double& b, const double& c) {
  if (a > b) return a > c ? 1 : 3;
  return b > c ? 2 : 3;
}

std::int32_t length(const char* text, const std::int32_t& n) {
  std::int32_t k = n;
  while (k > 0 && text[k - 1] == ' ') --k;
  return k < 0 ? 0 : k;
}

double nula2pi(const double& x) { return celkit::detail::reduced_to_turn(x); }
