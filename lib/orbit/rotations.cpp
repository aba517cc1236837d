#include "celkit/rotations.h"

#include <cmath>

#include "celkit/utilities.h"

namespace {

// The common pattern of the three rotations on their pair of coordinates. Both inputs are
// read (by value) before either output is written, which makes src == dst safe.
inline void turn_pair(double p, double q, double& p_out, double& q_out, double phi) {
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  p_out = p * c - q * s;
  q_out = p * s + q * c;
}

// The obliquity of the frame change, each value held in single precision.
constexpr double kCosEps = 0.91747934f;
constexpr double kSinEps = 0.3977834f;

// i, omega, Omega turned by the fixed obliquity; sin_eps carries the direction of the turn
// (+ from equator to ecliptic, - back).
void turn_orientation(double* el, double sin_eps) {
  const double si = std::sin(el[2]), ci = std::cos(el[2]);
  const double so = std::sin(el[4]), co = std::cos(el[4]);
  const double node_sine = si * so;
  const double node_cosine = kCosEps * si * co - sin_eps * ci;
  const double node = std::atan2(node_sine, node_cosine);
  // sin i' sin Omega' = node_sine and sin i' cos Omega' = node_cosine, so sin i' is their
  // magnitude. The quotient node_sine / sin Omega' says the same but is 0/0 for a node on the
  // x axis or an orbit in the reference plane, and loses digits as Omega' nears pi, where the
  // rounding of Omega' is large beside pi - Omega'.
  const double sin_incl = std::hypot(node_sine, node_cosine);
  const double incl = std::atan2(sin_incl, kCosEps * ci + sin_eps * si * co);
  const double shift = std::atan2(sin_eps * so, kCosEps * si - sin_eps * ci * co);
  el[3] = nula2pi(el[3] - shift);
  el[2] = incl;
  el[4] = node;
}

}  // namespace

void rotat1(const double* src, double* dst, const double& phi) {
  const double x = src[0];
  turn_pair(src[1], src[2], dst[1], dst[2], phi);
  dst[0] = x;
}

void rotat2(const double* src, double* dst, const double& phi) {
  const double y = src[1];
  turn_pair(src[0], src[2], dst[0], dst[2], phi);
  dst[1] = y;
}

void rotat3(const double* src, double* dst, const double& phi) {
  const double z = src[2];
  turn_pair(src[0], src[1], dst[0], dst[1], phi);
  dst[2] = z;
}

void equecl(double* el) { turn_orientation(el, kSinEps); }

void eclequ(double* el) { turn_orientation(el, -kSinEps); }
