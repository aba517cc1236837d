#ifndef CELKIT_EPHGEN_CHEBYSHEV_FIT_H
#define CELKIT_EPHGEN_CHEBYSHEV_FIT_H

// Chebyshev interpolation on [-1, 1]: the polynomial of degree n - 1 through a function's values
// at the n Chebyshev nodes of the first kind, x_k = cos(pi (k + 1/2) / n). Its error is within a
// small factor of the best polynomial approximation of that degree, and the coefficients follow
// from a discrete cosine sum without solving a system.

#include <span>
#include <vector>

namespace celkit::ephgen {

class ChebyshevFit {
 public:
  /// Interpolation at n nodes (n >= 1).
  explicit ChebyshevFit(int n);

  int size() const { return n_; }
  /// Node k (0 to n - 1), from 1 down towards -1.
  double node(int k) const { return nodes_[static_cast<std::size_t>(k)]; }

  /// The n coefficients (degree 0 first) of the polynomial that takes values[k] at node(k).
  void coefficients(std::span<const double> values, std::span<double> out) const;

 private:
  int n_;
  std::vector<double> nodes_;
  std::vector<double> weights_;  // row j: (2 - [j == 0]) / n * T_j(x_k), k = 0 .. n - 1
};

/// A Chebyshev series of n terms fitted by weighted least squares to a function's values and
/// derivatives at `samples` points x_k = cos(pi k / (samples - 1)) (from 1 to -1, the ends
/// included), the derivatives' residuals weighted by `rate_weight`. For an integrated orbit,
/// whose rates are known as well as its positions: the derivative of the series then follows
/// the rates far better than that of an interpolant of the positions alone, whose rate errors
/// pile up at the ends of the interval, at some cost in position.
class RateFit {
 public:
  /// n terms (n >= 1), samples >= n points, rate_weight > 0.
  RateFit(int n, int samples, double rate_weight);

  int size() const { return n_; }
  int samples() const { return samples_; }
  /// Point k (0 to samples - 1).
  double node(int k) const { return nodes_[static_cast<std::size_t>(k)]; }

  /// The n coefficients from the values and the derivatives d/dx at the points.
  void coefficients(std::span<const double> values, std::span<const double> rates, std::span<double> out) const;

 private:
  int n_;
  int samples_;
  std::vector<double> nodes_;
  std::vector<double> solve_;  // row j: the weights of the values, then of the rates, in coefficient j
};

/// Sum of c[j] T_j(x) (Clenshaw's recurrence).
double chebyshev_sum(std::span<const double> c, double x);

}  // namespace celkit::ephgen

#endif
