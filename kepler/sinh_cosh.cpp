// sinh_cosh: hyperbolic sine and cosine, the cosine from the sine.
#include "celkit/kepler_objects.h"

#include <cmath>

extern "C" void sinh_cosh(const double& x, double& s, double& c) {
  const double sh = std::sinh(x);
  // Above 2^27, 1 + s^2 rounds to s^2 and sqrt(s^2) gives |s| exactly, so |s| is what the
  // formula yields there; taking it directly keeps c finite where s^2 would overflow
  // (|x| from about 355 to 710).
  const double ch = std::fabs(sh) < 0x1p27 ? std::sqrt(1.0 + sh * sh) : std::fabs(sh);
  s = sh;
  c = ch;
}
