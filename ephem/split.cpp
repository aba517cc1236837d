// Whole and fractional parts of a date value: split.

#include <cmath>

#include "celkit/ephemeris.h"

void split(const double& value, double* parts) {
  parts[0] = std::trunc(value);
  parts[1] = value - parts[0];
  if (value < 0.0 && parts[1] != 0.0) {
    parts[0] = parts[0] - 1.0;
    parts[1] = parts[1] + 1.0;
  }
}
