/*
 * Turns samples of a function on [-1, 1] into Chebyshev coefficients, and sums such series. Both
 * fitters do the costly work in their constructors, storing a matrix that depends on the node
 * layout but not on the data, so each later coefficients call is a plain matrix-vector product.
 * Values must be taken at node(k) and passed in order of k.
 */
#include "chebyshev_fit.h"

#include <Eigen/Dense>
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
      weights_[static_cast<std::size_t>(j) * size + static_cast<std::size_t>(k)] =
          (j == 0 ? 1.0 : 2.0) / n * std::cos(j * kPi * (k + 0.5) / n);
}

void ChebyshevFit::coefficients(std::span<const double> values, std::span<double> out) const {
  for (int j = 0; j < n_; ++j) {
    const double* w = weights_.data() + static_cast<std::size_t>(j * n_);
    double sum = 0.0;
    for (int k = 0; k < n_; ++k) sum += w[k] * values[static_cast<std::size_t>(k)];
    // Written while values is still being read for later rows, so out must not overlap it.
    out[static_cast<std::size_t>(j)] = sum;
  }
}

RateFit::RateFit(int n, int samples, double rate_weight) : n_(n), samples_(samples) {
  const auto m = static_cast<Eigen::Index>(samples);
  Eigen::MatrixXd design = Eigen::MatrixXd::Zero(2 * m, n);
  for (int k = 0; k < samples; ++k) {
    const double x = std::cos(kPi * k / (samples - 1));
    nodes_.push_back(x);
    // T_j and T_j' by the recurrences T_{j+1} = 2x T_j - T_{j-1}, T'_{j+1} = 2 T_j + 2x T'_j - T'_{j-1}.
    double t0 = 1.0, t1 = x, d0 = 0.0, d1 = 1.0;
    for (int j = 0; j < n; ++j) {
      design(k, j) = j == 0 ? 1.0 : t1;
      design(m + k, j) = rate_weight * (j == 0 ? 0.0 : d1);
      // t1 and d1 already hold T_1 and its derivative, so column 0 must not advance them. At x =
      // 0.5 the step after column 1 gives T_2 = -0.5 and T_2' = 2.
      if (j == 0) continue;
      const double t2 = 2.0 * x * t1 - t0, d2 = 2.0 * t1 + 2.0 * x * d1 - d0;
      t0 = t1;
      t1 = t2;
      d0 = d1;
      d1 = d2;
    }
  }
  // The least-squares solution as a fixed linear map of the (weighted) samples.
  const Eigen::MatrixXd map = design.colPivHouseholderQr().solve(Eigen::MatrixXd::Identity(2 * m, 2 * m));
  solve_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(2 * m));
  // The rate columns take the weight here, so coefficients() accepts unweighted rates.
  for (int j = 0; j < n; ++j)
    for (Eigen::Index i = 0; i < 2 * m; ++i)
      solve_[static_cast<std::size_t>(j) * static_cast<std::size_t>(2 * m) + static_cast<std::size_t>(i)] =
          map(j, i) * (i < m ? 1.0 : rate_weight);
}

void RateFit::coefficients(std::span<const double> values, std::span<const double> rates, std::span<double> out) const {
  const auto m = static_cast<std::size_t>(samples_);
  for (std::size_t j = 0; j < static_cast<std::size_t>(n_); ++j) {
    const double* w = solve_.data() + j * 2 * m;
    double sum = 0.0;
    for (std::size_t k = 0; k < m; ++k) sum += w[k] * values[k] + w[m + k] * rates[k];
    out[j] = sum;
  }
}

double chebyshev_sum(std::span<const double> c, double x) {
  double b1 = 0.0, b2 = 0.0;
  // Stops before c[0], whose step has the factor x, not 2x. For c = {1, 2, 3} and x = 0.5, b1 runs
  // 3, 5 and the sum is 2.5 - 3 + 1 = 0.5.
  for (std::size_t j = c.size(); j-- > 1;) {
    const double b0 = 2.0 * x * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return x * b1 - b2 + (c.empty() ? 0.0 : c[0]);
}

}  // namespace celkit::ephgen
