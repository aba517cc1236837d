// Chebyshev interpolation of one coefficient block: interp.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "celkit/ephemeris.h"
#include "reader.h"

namespace {

constexpr int kMaxCoefficients = 18;

// Chebyshev polynomials T0.. and their derivatives at the normalised time pc[1], valid for
// the first np and nv entries. The initial values are those at time 0.
struct Tables {
  std::array<double, kMaxCoefficients> pc{1.0, 0.0};
  std::array<double, kMaxCoefficients> vc{0.0, 1.0};
  int np = 2;
  int nv = 3;
  double twot = 0.0;
};

// interp's tables, kept from call to call for the time they were made for.
Tables cache;

// The series of the C components of one sub-interval, highest degree first from 0, and with
// rates the derivative series (degrees n-1 down to 1) times vfac. All sums advance together,
// each in its own order, so that they run side by side instead of one after another.
template <int C>
void series(const double* p, const double* v, const double* coef, int n, bool rates, double vfac, double* out) {
  std::array<double, C> value{};
  int j = n - 1;
  if (rates) {
    std::array<double, C> rate{};
    for (; j >= 1; --j) {
      for (int c = 0; c < C; ++c) {
        value[c] = value[c] + p[j] * coef[j + n * c];
        rate[c] = rate[c] + v[j] * coef[j + n * c];
      }
    }
    for (int c = 0; c < C; ++c) out[C + c] = vfac * rate[c];
  }
  for (; j >= 0; --j)
    for (int c = 0; c < C; ++c) value[c] = value[c] + p[j] * coef[j + n * c];
  for (int c = 0; c < C; ++c) out[c] = value[c];
}

void series(const double* pc, const double* vc, const double* coef, int n, int ncomp, bool rates, double vfac,
            double* out) {
  for (int c = 0; c < ncomp; ++c) {
    const double* a = coef + static_cast<std::ptrdiff_t>(n) * c;
    double value = 0.0;
    for (int j = n - 1; j >= 0; --j) value = value + pc[j] * a[j];
    out[c] = value;
    if (!rates) continue;
    double rate = 0.0;
    for (int j = n - 1; j >= 1; --j) rate = rate + vc[j] * a[j];
    out[ncomp + c] = vfac * rate;
  }
}

// Where a record fraction falls in a block of nsub sub-intervals: the sub-interval l (1-based;
// a fraction of 1 gives the last) and the normalised time tc in it.
struct Place {
  int l;
  double tc;
};
Place place(const double* t, std::int32_t nsub) {
  const double dna = nsub;
  const double dt1 = std::trunc(t[0]);
  const double temp = dna * t[0];
  // A fraction outside [0, 1] is held to the block's own sub-intervals so that no coefficient
  // outside it is read.
  double sub = std::trunc(temp - dt1) + 1.0;
  if (sub > dna) sub = dna;
  if (!(sub >= 1.0)) sub = 1.0;
  // temp - trunc(temp) is fmod(temp, 1) exactly, for every value.
  return {static_cast<int>(sub), 2.0 * ((temp - std::trunc(temp)) + dt1) - 1.0};
}

// The coefficients of sub-interval l: coefficient j of component c is at j + n c.
const double* sub_interval(const double* coef, int n, int ncomp, int l) {
  return n > 0 ? coef + static_cast<std::ptrdiff_t>(n) * ncomp * (l - 1) : coef;
}

// The values and rates of one block at the time t from `tables`, which are first brought to
// that time and extended as far as the block needs.
void evaluate(Tables& tables, const double* coef, const double* t, std::int32_t ncoef, std::int32_t ncomp,
              std::int32_t nsub, std::int32_t level, double* out) {
  auto& [pc, vc, np, nv, twot] = tables;
  const int n = ncoef;
  const double dna = nsub;
  const auto [l, tc] = place(t, nsub);
  if (tc != pc[1]) {
    pc[1] = tc;
    np = 2;
    nv = 3;
    twot = tc + tc;
  }
  // The recurrences T(i) = 2t T(i-1) - T(i-2) and T'(i) = 2t T'(i-1) + 2 T(i-1) - T'(i-2),
  // extended only as far as this block needs, with the last two terms kept at hand.
  if (np < n) {
    double before = pc[np - 2], last = pc[np - 1];
    for (int i = np; i < n; ++i) {
      const double next = twot * last - before;
      pc[i] = next;
      before = last;
      last = next;
    }
    np = n;
  }
  const bool rates = level > 1;
  if (rates) {
    vc[2] = twot + twot;
    if (nv < n) {
      double before = vc[nv - 2], last = vc[nv - 1];
      for (int i = nv; i < n; ++i) {
        const double next = twot * last + pc[i - 1] + pc[i - 1] - before;
        vc[i] = next;
        before = last;
        last = next;
      }
      nv = n;
    }
  }

  const double vfac = (dna + dna) / t[1];
  const double* block = sub_interval(coef, n, ncomp, l);
  switch (ncomp) {
    case 3: series<3>(pc.data(), vc.data(), block, n, rates, vfac, out); break;
    case 2: series<2>(pc.data(), vc.data(), block, n, rates, vfac, out); break;
    default: series(pc.data(), vc.data(), block, n, ncomp, rates, vfac, out); break;
  }
}

}  // namespace

void celkit::ephem_detail::interpolate(const double* coef, const double* t, std::int32_t ncoef, std::int32_t ncomp,
                                       std::int32_t nsub, std::int32_t level, double* out) {
  evaluate(cache, coef, t, ncoef, ncomp, nsub, level, out);
}

void celkit::ephem_detail::interpolate_fresh(const double* coef, const double* t, std::int32_t ncoef,
                                             std::int32_t ncomp, std::int32_t nsub, std::int32_t level, double* out) {
  Tables tables;
  evaluate(tables, coef, t, ncoef, ncomp, nsub, level, out);
}

namespace {

// A value and a rate side by side: one operation on the pair is the two scalar operations.
typedef double Pair __attribute__((vector_size(16)));

// Chebyshev polynomials and their derivatives at T normalised times, as interpolate's
// recurrences give them, the T recurrences advancing step by step side by side. Only the last
// terms, which the next step waits for, are kept at hand; the ones before are read back.
template <int T>
struct GroupTables {
  std::array<std::array<double, kMaxCoefficients>, T> p, v;
  std::array<std::array<Pair, kMaxCoefficients>, T> pv;  // p and v side by side, for the series

  GroupTables(const double* tc, int n) {
    std::array<double, T> twot, p_last, v_last;
    for (int k = 0; k < T; ++k) {
      twot[k] = tc[k] + tc[k];
      p[k][0] = 1.0;
      p[k][1] = tc[k];
      v[k][0] = 0.0;
      v[k][1] = 1.0;
      v[k][2] = twot[k] + twot[k];
      p_last[k] = tc[k];
      v_last[k] = v[k][2];
    }
    if (n > 2) {
      for (int k = 0; k < T; ++k) p[k][2] = p_last[k] = twot[k] * tc[k] - 1.0;
    }
    for (int i = 3; i < n; ++i) {
      for (int k = 0; k < T; ++k) {
        v[k][i] = v_last[k] = twot[k] * v_last[k] + p_last[k] + p_last[k] - v[k][i - 2];
        p[k][i] = p_last[k] = twot[k] * p_last[k] - p[k][i - 2];
      }
    }
    for (int k = 0; k < T; ++k) {
      for (int i = 0; i < n; ++i) pv[k][i] = Pair{p[k][i], v[k][i]};
    }
  }
};

// The three values and rates of one block of interpolate_group, as series<3> gives them: for
// each component the value sum over degrees n-1 down to 1 and the rate sum run as one pair;
// degree 0 then goes into the value alone.
void series_pairs(const Pair* pv, const double* coef, int n, double vfac, double* out) {
  Pair sum[3] = {};
  for (int j = n - 1; j >= 1; --j) {
    for (int c = 0; c < 3; ++c) sum[c] = sum[c] + pv[j] * Pair{coef[j + n * c], coef[j + n * c]};
  }
  for (int c = 0; c < 3; ++c) {
    out[3 + c] = vfac * sum[c][1];
    out[c] = n > 0 ? sum[c][0] + pv[0][0] * coef[n * c] : sum[c][0];
  }
}

// The K blocks of interpolate_group at T distinct times.
template <int K, int T>
void group_at(const celkit::ephem_detail::Block* blocks, const double* t, const std::array<Place, K>& at,
              const std::array<int, K>& table_of, const std::array<double, K>& tc, int n) {
  const GroupTables<T> tables(tc.data(), n);
  for (int k = 0; k < K; ++k) {
    const auto& b = blocks[k];
    series_pairs(tables.pv[table_of[k]].data(), sub_interval(b.coef, b.ncoef, 3, at[k].l), b.ncoef,
                 (static_cast<double>(b.nsub) + b.nsub) / t[1], b.out);
  }
}

// The K blocks of interpolate_group, K = 1 to 3. Blocks with equal sub-interval times share
// one table: the tables depend on the time alone.
template <int K>
void group(const celkit::ephem_detail::Block* blocks, const double* t) {
  std::array<Place, K> at;
  std::array<int, K> table_of;
  std::array<double, K> tc{};
  int tables = 0;
  int n = 0;
  for (int k = 0; k < K; ++k) {
    at[k] = place(t, blocks[k].nsub);
    table_of[k] = tables;
    for (int m = 0; m < tables; ++m) {
      if (tc[m] == at[k].tc) table_of[k] = m;
    }
    if (table_of[k] == tables) tc[tables++] = at[k].tc;
    n = std::max(n, static_cast<int>(blocks[k].ncoef));
  }
  switch (tables) {
    case 1: group_at<K, 1>(blocks, t, at, table_of, tc, n); break;
    case 2:
      if constexpr (K >= 2) group_at<K, 2>(blocks, t, at, table_of, tc, n);
      break;
    default:
      if constexpr (K >= 3) group_at<K, 3>(blocks, t, at, table_of, tc, n);
      break;
  }
}

}  // namespace

void celkit::ephem_detail::interpolate_group(const Block* blocks, int count, const double* t) {
  switch (count) {
    case 1: group<1>(blocks, t); break;
    case 2: group<2>(blocks, t); break;
    case 3: group<3>(blocks, t); break;
    default: break;
  }
}

void interp(const double* coef, const double* t, const std::int32_t& ncoef, const std::int32_t& ncomp,
            const std::int32_t& nsub, const std::int32_t& level, double* out) {
  if (ncoef > kMaxCoefficients) {
    // More terms than the tables hold: refused, with values that cannot pass for a result.
    const int written = level > 1 ? 2 * ncomp : ncomp;
    std::fill_n(out, std::max(written, 0), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  celkit::ephem_detail::interpolate(coef, t, ncoef, ncomp, nsub, level, out);
}
