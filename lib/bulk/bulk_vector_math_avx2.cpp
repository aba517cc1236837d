// The four-lane forms of the bulk conversions' trigonometry, for machines with AVX2. This file
// alone is compiled for AVX2; bulk_vector_math.cpp calls it only after asking the processor.

#include "bulk_vector_math_avx2.h"

#include <immintrin.h>
#include <sleef.h>

namespace celkit::bulk_detail::avx2 {

namespace {

// Runs sines, tangents and their inverses four doubles at a time through SLEEF functions looked up
// by name at run time. The pointers are found once, on the first use of sleef(), and shared from
// then on. available() must have returned true before the others are called, since they go through
// the pointers without a null test. Each handles whole groups of four and leaves the last zero to
// three values to its caller.
struct FourLanes {
  Sleef___m256d_2 (*sin_cos)(__m256d);
  __m256d (*sine)(__m256d);
  __m256d (*tangent)(__m256d);
  __m256d (*arc_tangent)(__m256d);
  __m256d (*arc_tangent2)(__m256d, __m256d);
};

template <class Function>
Function find(const char* name) {
  // The compiler cannot check the signature against the name, so each pair must be matched by
  // hand.
  return reinterpret_cast<Function>(sleef_function(name));
}

const FourLanes& sleef() {
  // The initialisers follow the member order of FourLanes. A name that is not found stays null for
  // the rest of the run.
  static const FourLanes kFound{find<decltype(FourLanes::sin_cos)>("Sleef_sincosd4_u10avx2"),
                                find<decltype(FourLanes::sine)>("Sleef_sind4_u10avx2"),
                                find<decltype(FourLanes::tangent)>("Sleef_tand4_u10avx2"),
                                find<decltype(FourLanes::arc_tangent)>("Sleef_atand4_u10avx2"),
                                find<decltype(FourLanes::arc_tangent2)>("Sleef_atan2d4_u10avx2")};
  return kFound;
}

template <class Lanes>
std::size_t by_fours(std::size_t n, Lanes lanes) {
  std::size_t k = 0;
  // For n = 11 this calls lanes(0) and lanes(4) and returns 8; for n below 4 it returns 0.
  for (; k + 4 <= n; k += 4) lanes(k);
  return k;
}

}  // namespace

bool available() {
  const FourLanes& f = sleef();
  return f.sin_cos != nullptr && f.sine != nullptr && f.tangent != nullptr && f.arc_tangent != nullptr &&
         f.arc_tangent2 != nullptr;
}

std::size_t sin_cos(const double* x, double* s, double* c, std::size_t n) {
  return by_fours(n, [=](std::size_t k) {
    const Sleef___m256d_2 sc = sleef().sin_cos(_mm256_loadu_pd(x + k));
    _mm256_storeu_pd(s + k, sc.x);
    _mm256_storeu_pd(c + k, sc.y);
  });
}

std::size_t sine(const double* x, double* s, std::size_t n) {
  return by_fours(n, [=](std::size_t k) { _mm256_storeu_pd(s + k, sleef().sine(_mm256_loadu_pd(x + k))); });
}

std::size_t tangent(const double* x, double* t, std::size_t n) {
  return by_fours(n, [=](std::size_t k) { _mm256_storeu_pd(t + k, sleef().tangent(_mm256_loadu_pd(x + k))); });
}

std::size_t arc_tangent(const double* x, double* t, std::size_t n) {
  return by_fours(n, [=](std::size_t k) { _mm256_storeu_pd(t + k, sleef().arc_tangent(_mm256_loadu_pd(x + k))); });
}

std::size_t arc_tangent2(const double* y, const double* x, double* t, std::size_t n) {
  return by_fours(n, [=](std::size_t k) {
    _mm256_storeu_pd(t + k, sleef().arc_tangent2(_mm256_loadu_pd(y + k), _mm256_loadu_pd(x + k)));
  });
}

}  // namespace celkit::bulk_detail::avx2
