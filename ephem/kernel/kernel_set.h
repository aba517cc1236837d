#ifndef CELKIT_EPHEM_KERNEL_KERNEL_SET_H
#define CELKIT_EPHEM_KERNEL_KERNEL_SET_H

// Kernels opened together with their constants, behind the Ephemeris object (not installed).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "constants.h"
#include "spk.h"

namespace celkit::kernel {

/// What a file holds, from its first bytes.
enum class Kind { kit_file, kernel, text_constants };
/// The kind of the file at `path`; a file that cannot be read counts as the kit's own, whose
/// reader then says why.
Kind kind_of(const std::filesystem::path& path);

/// Kernels and text constants files mapped read-only; the later kernel wins where two cover the
/// same body and date. Nothing changes after opening: any number of threads may query at once.
class KernelSet {
 public:
  /// Opens `files` (kernels and text constants files in any order, at least one kernel).
  /// Throws Fault naming the file and the fault.
  explicit KernelSet(const std::vector<std::filesystem::path>& files);
  ~KernelSet();
  KernelSet(const KernelSet&) = delete;
  KernelSet& operator=(const KernelSet&) = delete;

  /// State of kernel body `target` relative to `centre` at jd1 + jd2 (TDB): AU and AU/day.
  std::array<double, 6> state(double jd1, double jd2, std::int32_t target, std::int32_t centre) const;

  /// Kit-named constants (AU, EMRAT, GM1 ... in AU^3/day^2), then every constant of the text
  /// files as given (or the built-in table's, km^3/s^2).
  const Constants& constants() const { return constants_; }
  /// Where the constants came from: the text file(s), or the built-in table.
  const std::string& constants_source() const { return source_; }
  const SegmentTable& table() const { return table_; }

 private:
  struct Mapped;
  std::vector<std::unique_ptr<Mapped>> maps_;
  SegmentTable table_;
  Constants constants_;
  std::string source_;
  double au_per_km_ = 0.0;        // 1 / AU
  double au_day_per_km_s_ = 0.0;  // 86400 / AU
};

}  // namespace celkit::kernel

#endif
