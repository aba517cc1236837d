#include "chebyshev_fit.h"

#include <cmath>

namespace celkit::ephgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

ChebyshevFit::ChebyshevFit(int n) : n_(n) {
  const auto size = static_cast<std::size_t>(n);
  nodes_.resize(size);
  weights_.resize(size * size);
  for (int k = 0; k < n; ++k) nodes_[static_cast<std::size_t>(k)] = std::cos(kPi * (k + 0.5) / n);
  // T_j(x_k) = cos(j pi (k + 1/2) / n), taken from the angle rather than the recurrence.
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
      weights_[static_cast<std::size_t>(j * n + k)] = (j == 0 ? 1.0 : 2.0) / n * std::cos(j * kPi * (k + 0.5) / n);
}

void ChebyshevFit::coefficients(std::span<const double> values, std::span<double> out) const {
  for (int j = 0; j < n_; ++j) {
    const double* w = weights_.data() + static_cast<std::size_t>(j * n_);
    double sum = 0.0;
    for (int k = 0; k < n_; ++k) sum += w[k] * values[static_cast<std::size_t>(k)];
    out[static_cast<std::size_t>(j)] = sum;
  }
}

double chebyshev_sum(std::span<const double> c, double x) {
  double b1 = 0.0, b2 = 0.0;
  for (std::size_t j = c.size(); j-- > 1;) {
    const double b0 = 2.0 * x * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return x * b1 - b2 + (c.empty() ? 0.0 : c[0]);
}

}  // namespace celkit::ephgen
