#ifndef CELKIT_LIB_TURN_H
#define CELKIT_LIB_TURN_H

// The body of nula2pi, inline for the loops of the bulk conversions (the exported routine is
// called through the library's symbol table, which costs more than the reduction). Not installed.

#include <cmath>

namespace celkit::detail {

inline double reduced_to_turn(double x) {
  constexpr double kTurn = 6.283185307;
  const double q = x / kTurn;
  double r = (q - std::trunc(q)) * kTurn;  // frac(q) * kTurn
  if (r < 0.0) r = r + kTurn;
  return r;
}

}  // namespace celkit::detail

#endif
