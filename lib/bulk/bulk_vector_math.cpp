// Trigonometry over short arrays for the bulk conversions. With SLEEF the values go through its
// functions of at most 1 ulp error: four lanes at a time where the processor has AVX2, the rest
// two at a time (SLEEF picks the best two-lane form for the machine at run time). SLEEF is
// opened on the first bulk call, so the library's other routines and the programs never load
// it. Without it (not built with it, or not installed at run time) the values go through the
// standard library, and the bulk conversions then give the per-row routines' results bit for bit.

#include <cmath>

#include "bulk_internal.h"

#ifdef CELKIT_HAVE_SLEEF
#include <dlfcn.h>
#include <emmintrin.h>
#include <sleef.h>

#include "bulk_vector_math_avx2.h"
#endif

namespace celkit::bulk_detail {

namespace {

void standard_sin_cos(const double* x, double* s, double* c, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    s[k] = std::sin(x[k]);
    c[k] = std::cos(x[k]);
  }
}

template <double (*Function)(double)>
void standard(const double* x, double* out, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) out[k] = Function(x[k]);
}

void standard_arc_tangent2(const double* y, const double* x, double* t, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) t[k] = std::atan2(y[k], x[k]);
}

double sin_of(double x) { return std::sin(x); }
double tan_of(double x) { return std::tan(x); }
double atan_of(double x) { return std::atan(x); }

}  // namespace

#ifdef CELKIT_HAVE_SLEEF

void* sleef_function(const char* name) {
  static void* const library = dlopen(CELKIT_SLEEF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return library != nullptr ? dlsym(library, name) : nullptr;
}

namespace {

struct TwoLanes {
  Sleef___m128d_2 (*sin_cos)(__m128d);
  __m128d (*sine)(__m128d);
  __m128d (*tangent)(__m128d);
  __m128d (*arc_tangent)(__m128d);
  __m128d (*arc_tangent2)(__m128d, __m128d);
  bool four_lanes;  // the processor has AVX2 and SLEEF its four-lane forms
};

template <class Function>
Function find(const char* name) {
  return reinterpret_cast<Function>(sleef_function(name));
}

// SLEEF's two-lane functions, or null when SLEEF cannot be opened.
const TwoLanes* sleef() {
  static const TwoLanes kFound{find<decltype(TwoLanes::sin_cos)>("Sleef_sincosd2_u10"),
                               find<decltype(TwoLanes::sine)>("Sleef_sind2_u10"),
                               find<decltype(TwoLanes::tangent)>("Sleef_tand2_u10"),
                               find<decltype(TwoLanes::arc_tangent)>("Sleef_atand2_u10"),
                               find<decltype(TwoLanes::arc_tangent2)>("Sleef_atan2d2_u10"),
                               [] {
                                 __builtin_cpu_init();
                                 return __builtin_cpu_supports("avx2") != 0 && avx2::available();
                               }()};
  const bool complete = kFound.sin_cos != nullptr && kFound.sine != nullptr && kFound.tangent != nullptr &&
                        kFound.arc_tangent != nullptr && kFound.arc_tangent2 != nullptr;
  return complete ? &kFound : nullptr;
}

void store(double* to, __m128d value, std::size_t lanes) {
  if (lanes == 2) {
    _mm_storeu_pd(to, value);
  } else {
    _mm_store_sd(to, value);
  }
}

// Applies a two-lane function to values [k, n); an odd last value fills both lanes.
template <class Lanes>
void by_pairs(std::size_t k, std::size_t n, const double* x, Lanes lanes) {
  for (; k + 1 < n; k += 2) lanes(k, _mm_loadu_pd(x + k), 2);
  if (k < n) lanes(k, _mm_set1_pd(x[k]), 1);
}

}  // namespace

void sin_cos(const double* x, double* s, double* c, std::size_t n) {
  const TwoLanes* f = sleef();
  if (f == nullptr) return standard_sin_cos(x, s, c, n);
  by_pairs(f->four_lanes ? avx2::sin_cos(x, s, c, n) : 0, n, x, [=](std::size_t k, __m128d v, std::size_t lanes) {
    const Sleef___m128d_2 sc = f->sin_cos(v);
    store(s + k, sc.x, lanes);
    store(c + k, sc.y, lanes);
  });
}

void sine(const double* x, double* s, std::size_t n) {
  const TwoLanes* f = sleef();
  if (f == nullptr) return standard<sin_of>(x, s, n);
  by_pairs(f->four_lanes ? avx2::sine(x, s, n) : 0, n, x,
           [=](std::size_t k, __m128d v, std::size_t lanes) { store(s + k, f->sine(v), lanes); });
}

void tangent(const double* x, double* t, std::size_t n) {
  const TwoLanes* f = sleef();
  if (f == nullptr) return standard<tan_of>(x, t, n);
  by_pairs(f->four_lanes ? avx2::tangent(x, t, n) : 0, n, x,
           [=](std::size_t k, __m128d v, std::size_t lanes) { store(t + k, f->tangent(v), lanes); });
}

void arc_tangent(const double* x, double* t, std::size_t n) {
  const TwoLanes* f = sleef();
  if (f == nullptr) return standard<atan_of>(x, t, n);
  by_pairs(f->four_lanes ? avx2::arc_tangent(x, t, n) : 0, n, x,
           [=](std::size_t k, __m128d v, std::size_t lanes) { store(t + k, f->arc_tangent(v), lanes); });
}

void arc_tangent2(const double* y, const double* x, double* t, std::size_t n) {
  const TwoLanes* f = sleef();
  if (f == nullptr) return standard_arc_tangent2(y, x, t, n);
  std::size_t k = f->four_lanes ? avx2::arc_tangent2(y, x, t, n) : 0;
  for (; k + 1 < n; k += 2) store(t + k, f->arc_tangent2(_mm_loadu_pd(y + k), _mm_loadu_pd(x + k)), 2);
  if (k < n) store(t + k, f->arc_tangent2(_mm_set1_pd(y[k]), _mm_set1_pd(x[k])), 1);
}

#else

void sin_cos(const double* x, double* s, double* c, std::size_t n) { standard_sin_cos(x, s, c, n); }
void sine(const double* x, double* s, std::size_t n) { standard<sin_of>(x, s, n); }
void tangent(const double* x, double* t, std::size_t n) { standard<tan_of>(x, t, n); }
void arc_tangent(const double* x, double* t, std::size_t n) { standard<atan_of>(x, t, n); }
void arc_tangent2(const double* y, const double* x, double* t, std::size_t n) { standard_arc_tangent2(y, x, t, n); }

#endif

}  // namespace celkit::bulk_detail
