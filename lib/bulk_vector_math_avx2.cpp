// The four-lane forms of the bulk conversions' trigonometry, for machines with AVX2. This file
// alone is compiled for AVX2; bulk_vector_math.cpp calls it only after asking the processor.
// Each function takes the values in whole groups of four and returns how many it took.

#include "bulk_vector_math_avx2.h"

#include <immintrin.h>
#include <sleef.h>

namespace celkit::bulk_detail::avx2 {

std::size_t sin_cos(const double* x, double* s, double* c, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const Sleef___m256d_2 sc = Sleef_sincosd4_u10avx2(_mm256_loadu_pd(x + k));
    _mm256_storeu_pd(s + k, sc.x);
    _mm256_storeu_pd(c + k, sc.y);
  }
  return k;
}

std::size_t sine(const double* x, double* s, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) _mm256_storeu_pd(s + k, Sleef_sind4_u10avx2(_mm256_loadu_pd(x + k)));
  return k;
}

std::size_t tangent(const double* x, double* t, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) _mm256_storeu_pd(t + k, Sleef_tand4_u10avx2(_mm256_loadu_pd(x + k)));
  return k;
}

std::size_t arc_tangent(const double* x, double* t, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) _mm256_storeu_pd(t + k, Sleef_atand4_u10avx2(_mm256_loadu_pd(x + k)));
  return k;
}

std::size_t arc_tangent2(const double* y, const double* x, double* t, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4)
    _mm256_storeu_pd(t + k, Sleef_atan2d4_u10avx2(_mm256_loadu_pd(y + k), _mm256_loadu_pd(x + k)));
  return k;
}

}  // namespace celkit::bulk_detail::avx2
