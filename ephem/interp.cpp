// Chebyshev interpolation of one coefficient block: interp.

#include <array>
#include <cmath>
#include <cstddef>

#include "celkit/ephemeris.h"

namespace {

constexpr int kMaxCoefficients = 18;

// Chebyshev polynomials T0.. and their derivatives at the normalised time pc[1], valid for
// the first np and nv entries. The initial values are those at time 0.
std::array<double, kMaxCoefficients> pc{1.0, 0.0};
std::array<double, kMaxCoefficients> vc{0.0, 1.0};
int np = 2;
int nv = 3;
double twot = 0.0;

}  // namespace

void interp(const double* coef, const double* t, const std::int32_t& ncoef, const std::int32_t& ncomp,
            const std::int32_t& nsub, const std::int32_t& level, double* out) {
  const int n = ncoef;
  const int c_count = ncomp;
  const double dna = nsub;
  const double dt1 = std::trunc(t[0]);
  const double temp = dna * t[0];

  // Sub-interval, 1-based; t[0] = 1 gives the last. A fraction outside [0, 1] is held to the
  // block's own sub-intervals so that no coefficient outside it is read.
  double sub = std::trunc(temp - dt1) + 1.0;
  if (sub > dna) sub = dna;
  if (!(sub >= 1.0)) sub = 1.0;
  const int l = static_cast<int>(sub);

  const double tc = 2.0 * (std::fmod(temp, 1.0) + dt1) - 1.0;
  if (tc != pc[1]) {
    pc[1] = tc;
    np = 2;
    nv = 3;
    twot = tc + tc;
  }
  if (np < n) {
    for (int i = np; i < n; ++i) pc[i] = twot * pc[i - 1] - pc[i - 2];
    np = n;
  }

  // Coefficient j of component c in sub-interval l is coef[j + n c + n ncomp (l - 1)].
  const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(n) * c_count * (l - 1);
  for (int c = 0; c < c_count; ++c) {
    const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(n) * c;
    double sum = 0.0;
    for (int j = n - 1; j >= 0; --j) sum = sum + pc[j] * coef[at + j];
    out[c] = sum;
  }
  if (level <= 1) return;

  const double vfac = (dna + dna) / t[1];
  vc[2] = twot + twot;
  if (nv < n) {
    for (int i = nv; i < n; ++i) vc[i] = twot * vc[i - 1] + pc[i - 1] + pc[i - 1] - vc[i - 2];
    nv = n;
  }
  for (int c = 0; c < c_count; ++c) {
    const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(n) * c;
    double sum = 0.0;
    for (int j = n - 1; j >= 1; --j) sum = sum + vc[j] * coef[at + j];
    out[c_count + c] = vfac * sum;
  }
}
