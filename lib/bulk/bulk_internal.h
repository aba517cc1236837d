#ifndef CELKIT_LIB_BULK_INTERNAL_H
#define CELKIT_LIB_BULK_INTERNAL_H

// What the bulk conversions share: trigonometry over short arrays, the Kepler solvers they call
// lane by lane, the row checks and the split of an array over threads. Not installed.

#include <cstddef>
#include <functional>
#include <span>

namespace celkit::bulk_detail {

// Rows are converted in blocks of this many, so that each trigonometric step of the per-row
// formulas runs over a short array (vectorised) while the arithmetic stays that of one row.
inline constexpr std::size_t kBlock = 16;

// Trigonometry over n values (any n): SLEEF's vector functions of at most 1 ulp error where the
// library was built with SLEEF, the standard library's otherwise.
void sin_cos(const double* x, double* s, double* c, std::size_t n);
void sine(const double* x, double* s, std::size_t n);
void tangent(const double* x, double* t, std::size_t n);
void arc_tangent(const double* x, double* t, std::size_t n);
void arc_tangent2(const double* y, const double* x, double* t, std::size_t n);

// Eccentric anomalies E[k] for mean anomalies m[k] and eccentricities 0 <= e[k] < 1, n <= kBlock:
// the Halley iteration of ekepl1 on E - M, finished by a bracketed Newton iteration where that
// one reaches its step bound without meeting its tolerance.
void eccentric_anomalies(const double* m, const double* e, double* ea, std::size_t n);

// Hyperbolic anomaly H with e sinh H - H = m, for e > 1 and finite m.
double hyperbolic_anomaly(double m, double e);

// sinh x - x, by its series where |x| < 1 so that it keeps its digits for small x.
double sinh_less_argument(double x);

// Throws std::invalid_argument unless `rows` and `out` both hold 6 n doubles, and `gm` n, and
// `out` is either `rows` itself or shares no element with it (nor with `gm`).
void check_rows(std::span<const double> rows, std::span<double> out);
void check_rows(std::span<const double> rows, std::span<double> out, std::span<const double> gm);
// Throws std::invalid_argument when `out` shares elements with `in` without being the same
// array (same start, same size): a result written over an input not yet read.
void check_aliasing(std::span<const double> in, std::span<double> out);

// Calls work(begin, end) over contiguous chunks that cover [0, n) on up to `threads` threads
// (0: one per hardware thread), the calling thread taking the first chunk.
void for_chunks(std::size_t n, unsigned threads, const std::function<void(std::size_t, std::size_t)>& work);

// A converter of up to kBlock rows of six: in, out, the first row's gm, the stride of gm (0: one
// gm for every row) and the number of rows.
using BlockConverter = void (*)(const double* in, double* out, const double* gm, std::size_t gm_stride, std::size_t n);

// Converts every row of `in` into `out` block by block, over up to `threads` threads.
void convert_rows(BlockConverter convert_block, std::span<const double> in, std::span<double> out, const double* gm,
                  std::size_t gm_stride, unsigned threads);

}  // namespace celkit::bulk_detail

#endif
