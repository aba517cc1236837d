// Header constants by name: findvals. Also built alone as the object findvals.o, which takes
// const_ from the program it is linked into.

#include <array>
#include <cstring>

#include "celkit/ephemeris.h"

void findvals(const char* wanted, const std::int32_t& n, double* found) {
  std::array<char, 400 * 6> names;
  std::array<double, 400> values;
  std::array<double, 3> span;
  std::int32_t count = 0;
  const_(names.data(), values.data(), span.data(), count);

  for (std::int32_t i = 0; i < n; ++i) {
    found[i] = 0.0;
    for (std::int32_t k = 0; k < count; ++k) {
      if (std::memcmp(names.data() + 6 * k, wanted + 6 * i, 6) == 0) {
        found[i] = values[k];
        break;
      }
    }
  }
}
