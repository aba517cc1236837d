#ifndef CELKIT_EPHEM_NPZ_ARCHIVE_H
#define CELKIT_EPHEM_NPZ_ARCHIVE_H

// A NumPy .npz archive built in memory: .npy arrays of doubles, 64-bit integers and unicode
// strings in an uncompressed zip, as numpy.savez writes them. Internal to celkit_ephem.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace celkit::npz {

class Archive {
 public:
  /// An array of doubles of the given shape (empty shape: a scalar), row-major.
  void add(std::string_view name, std::span<const double> values, std::span<const std::size_t> shape);
  /// A scalar 64-bit integer.
  void add(std::string_view name, std::int64_t value);
  /// A scalar string (UTF-8 in, UTF-32 in the file).
  void add(std::string_view name, std::string_view text);
  /// A one-dimensional array of strings.
  void add(std::string_view name, std::span<const std::string> texts);
  /// The whole archive: entries, central directory, end record. Throws celkit::Error when it
  /// would need the zip64 extensions (4 GiB or more, 65535 entries or more).
  [[nodiscard]] std::vector<char> finish() const;

 private:
  void add_entry(std::string_view name, std::string_view descr, const std::string& shape, std::string_view data);
  struct Entry {
    std::string name;
    std::uint32_t crc;
    std::uint64_t size;
    std::uint64_t offset;
  };
  std::vector<Entry> entries_;
  std::vector<char> body_;  // local headers and data, in order
};

}  // namespace celkit::npz

#endif
