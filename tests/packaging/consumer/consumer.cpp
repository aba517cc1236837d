// A program outside the kit that includes the umbrella header and links the installed libraries.
#include <celkit/celkit.h>

#include <cstdio>

int main() {
  const double t = jd(2000, 1, 1.5);
  const double r = nula2pi(-1.0);
  std::printf("%.1f %.9f\n", t, r);
  return t == 2451545.0 && r == 6.283185307 - 1.0 ? 0 : 1;
}
