// Fuzz target bulk: the bulk conversions and Kepler solver on arbitrary doubles.
//
// Input: the first byte chooses the number of threads (0 to 3, 0 meaning one per hardware
// thread) and whether gm is one value or one per row; the rest is read as doubles, any bit
// pattern (NaN, infinities, subnormals included). Whole rows of six are taken as element sets
// and as state vectors, each converted into a separate output and in place; gm is the first
// double after the rows (or the next n doubles, one per row, missing ones 1); the Kepler
// solver takes the same doubles as mean anomalies against the eccentricities of the rows.
// Nothing may crash, read or write out of bounds, or run away; the values are not checked.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "celkit/bulk_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned threads = data[0] & 3u;
  const bool gm_per_row = (data[0] & 4u) != 0;
  std::vector<double> values((size - 1) / sizeof(double));
  if (!values.empty()) std::memcpy(values.data(), data + 1, values.size() * sizeof(double));

  const std::size_t rows = values.size() / 6;
  const std::span<const double> in(values.data(), 6 * rows);
  const std::span<const double> rest = std::span<const double>(values).subspan(6 * rows);
  std::vector<double> out(6 * rows), gm(rows, 1.0);
  std::copy_n(rest.begin(), std::min(rest.size(), rows), gm.begin());
  const double one_gm = rest.empty() ? celkit::k2 : rest[0];

  std::vector<double> in_place(in.begin(), in.end());
  if (gm_per_row) {
    celkit::states_from_elements(in, out, gm, threads);
    celkit::elements_from_states(in, out, gm, threads);
    celkit::states_from_elements(in_place, in_place, gm, threads);
    celkit::elements_from_states(in_place, in_place, gm, threads);
  } else {
    celkit::states_from_elements(in, out, one_gm, threads);
    celkit::elements_from_states(in, out, one_gm, threads);
    celkit::states_from_elements(in_place, in_place, one_gm, threads);
    celkit::elements_from_states(in_place, in_place, one_gm, threads);
  }

  // Mean anomalies: every double; eccentricities: the e column of the rows, then the doubles
  // again, so that both spans are as long.
  std::vector<double> e(values.size());
  for (std::size_t k = 0; k < e.size(); ++k) e[k] = k < rows ? values[6 * k + 1] : values[k];
  std::vector<double> anomaly(values.size());
  celkit::solve_kepler(values, e, anomaly, threads);
  celkit::solve_kepler(values, e, values, threads);
  return 0;
}
