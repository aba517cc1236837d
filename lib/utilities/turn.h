#ifndef CELKIT_LIB_TURN_H
#define CELKIT_LIB_TURN_H

// The body of nula2pi, inline for the loops of the bulk conversions (the exported routine is
// called through the library's symbol table, which costs more than the reduction). Not installed.

#include <cmath>

#include "celkit/constants.h"
namespace celkit::detail {

inline double reduced_to_turn(double x) {
  const double q = x / turn10;
  double r = (q - std::trunc(q)) * turn10;  // frac(q) * turn10
  if (r < 0.0) r = r + turn10;
  return r;
}

}  // namespace celkit::detail

#endif
