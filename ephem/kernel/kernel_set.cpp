// Kernels opened together: mapping, sorting out kernels from constants files, units.

#include "kernel_set.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

namespace celkit::kernel {

namespace {
// Maps each file read-only, sorts it by content into kernel or constants text, and gathers all
// segments into one table and all assignments into one list. The table's segments point into the
// mappings, so these are kept as long as the table. State queries go to that table, and its km and
// km/s are scaled by factors fixed at opening.
constexpr double kDay = 86400.0;
}

// Sole owner of one mapping. For an empty file `data` stays null, so view() is empty and nothing
// is unmapped.
struct KernelSet::Mapped {
  const unsigned char* data = nullptr;
  std::size_t bytes = 0;
  Mapped() = default;
  ~Mapped() {
    if (data != nullptr) ::munmap(const_cast<unsigned char*>(data), bytes);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  std::span<const unsigned char> view() const { return {data, bytes}; }
};

Kind kind_of(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Kind::kit_file;
  std::array<unsigned char, 512> head{};
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (got <= 0) return Kind::kit_file;
  const std::span<const unsigned char> bytes(head.data(), static_cast<std::size_t>(got));
  if (is_kernel(bytes)) return Kind::kernel;
  // Only the first line decides for a text file; the whole file is read when it is opened.
  if (is_text_constants(bytes.first(std::min<std::size_t>(bytes.size(), 80)))) return Kind::text_constants;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Catches a file that opens with prose and has its marker later in the 512 bytes read; a zero
  // byte rules text out.
  if (text.find("\\begindata") != std::string_view::npos && text.find('\0') == std::string_view::npos)
    return Kind::text_constants;
  return Kind::kit_file;
}

KernelSet::KernelSet(const std::vector<std::filesystem::path>& files) {
  std::vector<Segment> segments;
  std::vector<std::string> names;
  Constants given;
  std::string given_from;
  for (const auto& path : files) {
    const std::string name = path.string();
    auto mapped = std::make_unique<Mapped>();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Fault{"kernel " + name + ": cannot open: " + std::strerror(errno)};
    struct stat st {};
    // The error is kept in a variable because close() below may change errno.
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
    // mmap refuses a length of zero, so an empty file is left unmapped.
    if (error == 0 && st.st_size > 0) {
      void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at == MAP_FAILED) {
        error = errno;
      } else {
        mapped->data = static_cast<const unsigned char*>(at);
        mapped->bytes = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
    if (error != 0) throw Fault{"kernel " + name + ": cannot read: " + std::strerror(error)};
    const auto bytes = mapped->view();
    // Only "DAF/" is tested, so that a DAF file of another kind gets the more exact fault of
    // read_segments.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "DAF/", 4) == 0) {
      auto read = read_segments(bytes, static_cast<int>(names.size()), name);
      segments.insert(segments.end(), read.begin(), read.end());
      names.push_back(name);
      // Moving the pointer leaves the mapping's address unchanged, so the segments stay valid; a
      // text file's mapping ends with this iteration, its values already copied.
      maps_.push_back(std::move(mapped));
    } else if (is_text_constants(bytes)) {
      const auto parsed =
          parse_text_constants(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      given.insert(given.end(), parsed.begin(), parsed.end());
      given_from += (given_from.empty() ? "" : ", ") + name;
    } else {
      throw Fault{"kernel " + name + ": neither an SPK kernel nor a text constants file"};
    }
  }
  if (names.empty()) throw Fault{"no kernel among the files given"};
  table_ = SegmentTable(std::move(segments), std::move(names));

  Constants source = given;
  // Any text file replaces the built-in table entirely, even one that yields no assignments.
  if (given_from.empty()) {
    for (const auto& [n, v] : builtin_constants()) source.emplace_back(n, v);
    source_ = "built-in constants of the current public planetary ephemerides";
  } else {
    source_ = "constants from " + given_from;
  }
  constants_ = kit_constants(source);
  const double km_per_au = find(constants_, "AU").value_or(0.0);
  au_per_km_ = 1.0 / km_per_au;
  // With AU = 149597870.7 km, 1 km/s becomes 86400 / 149597870.7, about 0.00057755 AU/day.
  au_day_per_km_s_ = kDay / km_per_au;
  // Appended last: find() returns the first occurrence, so the kit's values win over source
  // entries of the same name.
  constants_.insert(constants_.end(), source.begin(), source.end());
}

// Defined here because destroying `maps_` needs the complete Mapped type.
KernelSet::~KernelSet() = default;

std::array<double, 6> KernelSet::state(double jd1, double jd2, std::int32_t target, std::int32_t centre) const {
  auto s = table_.state(jd1, jd2, target, centre);
  for (int c = 0; c < 3; ++c) s[c] *= au_per_km_;
  for (int c = 3; c < 6; ++c) s[c] *= au_day_per_km_s_;
  return s;
}

}  // namespace celkit::kernel
