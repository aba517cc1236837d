// Trigonometry over short arrays for the bulk conversions. With SLEEF the values go through its
// functions of at most 1 ulp error: four lanes at a time where the processor has AVX2, the rest
// two at a time (SLEEF picks the best two-lane form for the machine at run time). Without it,
// through the standard library, so that the bulk conversions then give the per-row routines'
// results bit for bit.

#include <cmath>

#include "bulk_internal.h"

#ifdef CELKIT_HAVE_SLEEF
#include <emmintrin.h>
#include <sleef.h>

#include "bulk_vector_math_avx2.h"
#endif

namespace celkit::bulk_detail {

#ifdef CELKIT_HAVE_SLEEF

namespace {

bool has_avx2() {
  static const bool kHas = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return kHas;
}

// Applies a two-lane function to values [k, n); an odd last value fills both lanes.
template <class TwoLanes>
void by_pairs(std::size_t k, std::size_t n, const double* x, TwoLanes two_lanes) {
  for (; k + 1 < n; k += 2) two_lanes(k, _mm_loadu_pd(x + k), 2);
  if (k < n) two_lanes(k, _mm_set1_pd(x[k]), 1);
}

void store(double* to, __m128d value, int lanes) {
  if (lanes == 2) {
    _mm_storeu_pd(to, value);
  } else {
    _mm_store_sd(to, value);
  }
}

}  // namespace

void sin_cos(const double* x, double* s, double* c, std::size_t n) {
  by_pairs(has_avx2() ? avx2::sin_cos(x, s, c, n) : 0, n, x, [=](std::size_t k, __m128d v, int lanes) {
    const Sleef___m128d_2 sc = Sleef_sincosd2_u10(v);
    store(s + k, sc.x, lanes);
    store(c + k, sc.y, lanes);
  });
}

void sine(const double* x, double* s, std::size_t n) {
  by_pairs(has_avx2() ? avx2::sine(x, s, n) : 0, n, x,
           [=](std::size_t k, __m128d v, int lanes) { store(s + k, Sleef_sind2_u10(v), lanes); });
}

void tangent(const double* x, double* t, std::size_t n) {
  by_pairs(has_avx2() ? avx2::tangent(x, t, n) : 0, n, x,
           [=](std::size_t k, __m128d v, int lanes) { store(t + k, Sleef_tand2_u10(v), lanes); });
}

void arc_tangent(const double* x, double* t, std::size_t n) {
  by_pairs(has_avx2() ? avx2::arc_tangent(x, t, n) : 0, n, x,
           [=](std::size_t k, __m128d v, int lanes) { store(t + k, Sleef_atand2_u10(v), lanes); });
}

void arc_tangent2(const double* y, const double* x, double* t, std::size_t n) {
  std::size_t k = has_avx2() ? avx2::arc_tangent2(y, x, t, n) : 0;
  for (; k + 1 < n; k += 2) store(t + k, Sleef_atan2d2_u10(_mm_loadu_pd(y + k), _mm_loadu_pd(x + k)), 2);
  if (k < n) store(t + k, Sleef_atan2d2_u10(_mm_set1_pd(y[k]), _mm_set1_pd(x[k])), 1);
}

#else

void sin_cos(const double* x, double* s, double* c, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    s[k] = std::sin(x[k]);
    c[k] = std::cos(x[k]);
  }
}

void sine(const double* x, double* s, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) s[k] = std::sin(x[k]);
}

void tangent(const double* x, double* t, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) t[k] = std::tan(x[k]);
}

void arc_tangent(const double* x, double* t, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) t[k] = std::atan(x[k]);
}

void arc_tangent2(const double* y, const double* x, double* t, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) t[k] = std::atan2(y[k], x[k]);
}

#endif

}  // namespace celkit::bulk_detail
