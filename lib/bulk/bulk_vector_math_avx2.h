#ifndef CELKIT_LIB_BULK_VECTOR_MATH_AVX2_H
#define CELKIT_LIB_BULK_VECTOR_MATH_AVX2_H

// Four-lane trigonometry (bulk_vector_math_avx2.cpp), for processors with AVX2. Not installed.

#include <cstddef>

namespace celkit::bulk_detail {

// SLEEF's function `name`, or null when SLEEF cannot be opened (bulk_vector_math.cpp).
void* sleef_function(const char* name);

namespace avx2 {

// Whether SLEEF offers the four-lane functions. Call only where the processor has AVX2.
bool available();

// Each takes the first values in whole groups of four and returns how many it took. Call only
// where available() holds.
std::size_t sin_cos(const double* x, double* s, double* c, std::size_t n);
std::size_t sine(const double* x, double* s, std::size_t n);
std::size_t tangent(const double* x, double* t, std::size_t n);
std::size_t arc_tangent(const double* x, double* t, std::size_t n);
std::size_t arc_tangent2(const double* y, const double* x, double* t, std::size_t n);

}  // namespace avx2

}  // namespace celkit::bulk_detail

#endif
