#ifndef CELKIT_LIB_BULK_VECTOR_MATH_AVX2_H
#define CELKIT_LIB_BULK_VECTOR_MATH_AVX2_H

// Four-lane trigonometry (bulk_vector_math_avx2.cpp): call only where the processor has AVX2.
// Each takes the first values in whole groups of four and returns how many it took.

#include <cstddef>

namespace celkit::bulk_detail::avx2 {

std::size_t sin_cos(const double* x, double* s, double* c, std::size_t n);
std::size_t sine(const double* x, double* s, std::size_t n);
std::size_t tangent(const double* x, double* t, std::size_t n);
std::size_t arc_tangent(const double* x, double* t, std::size_t n);
std::size_t arc_tangent2(const double* y, const double* x, double* t, std::size_t n);

}  // namespace celkit::bulk_detail::avx2

#endif
