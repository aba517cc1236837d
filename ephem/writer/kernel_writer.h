#ifndef CELKIT_EPHEM_KERNEL_WRITER_H
#define CELKIT_EPHEM_KERNEL_WRITER_H

// Writer of DAF/SPK kernels (static library celkit_ephem_writer, not installed): segments of
// type 2 (Chebyshev position) or 3 (Chebyshev position and velocity) on the ICRF axes, in the
// machine's byte order; and the conversion of a file in the kit's layout into such a kernel.
//
// Errors (a failed write, a file that cannot be read) throw std::runtime_error.

#include <cstdint>
#include <string>
#include <vector>

namespace celkit::ephem_writer {

/// One segment: records of equal length, each [midpoint, half-length, coefficients...].
struct KernelSegment {
  std::int32_t target = 0;
  std::int32_t centre = 0;
  std::int32_t type = 2;  // 2 or 3
  double first = 0.0;     // TDB seconds from JD 2451545.0
  double last = 0.0;
  double init = 0.0;            // start of the first record, seconds
  double intlen = 0.0;          // seconds per record
  std::int32_t rsize = 0;       // doubles per record
  std::vector<double> records;  // rsize doubles per record
};

/// Writes `segments` as a kernel at `path`: the file record, summary and name records (25
/// summaries each), then each segment's records and its four closing doubles.
void write_kernel(const std::string& path, const std::vector<KernelSegment>& segments);

/// The kit's file at `kit_path` as a kernel of segments of `type` (2 or 3) at `kernel_path`:
/// the Sun (10), the planets or their systems' barycentres (1, 2, 4 to 9) and the Earth-Moon
/// barycentre (3) from the Solar-System barycentre (0), the Earth (399) and the Moon (301)
/// from the Earth-Moon barycentre, formed from the geocentric Moon with the file's EMRAT.
/// Each sub-interval of a block becomes one record, with the same coefficients (type 3 adds
/// the derivative's series).
void kernel_from_kit_file(const std::string& kit_path, const std::string& kernel_path, int type);

}  // namespace celkit::ephem_writer

#endif
