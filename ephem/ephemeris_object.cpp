// The Ephemeris object: a file opened by path and mapped read-only, queried through the
// reader's own header checks, record choice and interpolation.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "body_pair.h"
#include "kernel/bodies.h"
#include "kernel/kernel_set.h"
#include "celkit/ephemeris_file.h"
#include "ephem_layout.h"
#include "reader.h"

namespace celkit {

namespace layout = ephem_layout;
namespace detail = ephem_detail;

namespace {

// A whole file mapped read-only, unmapped when it goes (also when the opening fails later);
// or a copy of bytes held in memory, in doubles so that records are read at their alignment.
struct Mapping {
  // Stays null when the file is shorter than header record 1, so nothing may be read through it
  // until `load` has tested the length.
  const unsigned char* data = nullptr;
  std::size_t bytes = 0;
  std::unique_ptr<double[]> copy;  // the bytes when not mapped

  Mapping() = default;
  ~Mapping() {
    // A non-null `copy` means `data` points into that heap array, which must not go to munmap.
    // Members are destroyed after this body, so `copy` can still be tested here.
    if (data != nullptr && copy == nullptr) ::munmap(const_cast<unsigned char*>(data), bytes);
  }
  // A second object with the same address would unmap the pages twice.
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
};

}  // namespace

// Holds one of two things: a mapped or copied file with its parsed header, or a set of kernels.
// With kernels the header, tables and map keep their empty initial values, so the queries below
// test `kernels` before they touch them.
struct Ephemeris::File {
  std::filesystem::path path;
  ephhdr_record header{};
  chrhdr_record text{};
  layout::ExtraTable extra{};                                // blocks 14 and 15
  std::vector<std::array<char, layout::kNameLength>> names;  // every constant, file order
  std::vector<double> values;
  Mapping map;
  // Length of one record, the two header records included: record 1 starts at byte 0, record 2 at
  // `record_bytes`, and the data records follow.
  std::size_t record_bytes = 0;
  double aufac = 0.0;                                // kilometres to AU, 1 / au, as the C reader forms it
  std::unique_ptr<const kernel::KernelSet> kernels;  // set for kernels, instead of all above

  explicit File(const std::filesystem::path& file);
  File(std::span<const unsigned char> bytes, const std::filesystem::path& name);
  // The header checks and loads of a file of `file_bytes` bytes in `map` (not mapped when
  // shorter than header record 1), whichever way it came there.
  void load(long long file_bytes);
  explicit File(const std::vector<std::filesystem::path>& files);

  [[noreturn]] void fail(const std::string& text) const {
    throw Error("ephemeris file " + path.string() + ": " + text);
  }
  // A fixed line of the C reader, without its leading blanks.
  [[noreturn]] void fail_line(const std::string& line) const {
    // For a line of blanks alone the search gives npos; the clamp to the line's size makes that an
    // empty message, where substr would otherwise throw std::out_of_range.
    fail(line.substr(std::min(line.find_first_not_of(' '), line.size())));
  }

  // The data record and fraction for a date, as `state` finds them; a date the file does not
  // serve throws with the reader's line.
  std::pair<const double*, double> record(const double* jed2) const {
    const auto place = detail::locate(jed2, header.ss);
    if (place.outcome == detail::RecordPlace::outside_span)
      fail_line(detail::out_of_range_line(jed2[0] + jed2[1], header));
    // Record numbers count from 1 at the start of the file, header records included. With records
    // of 8144 bytes, record 3 starts at 2 * 8144 = 16288, just past the two headers.
    const auto offset = static_cast<std::uint64_t>(place.record - 1) * record_bytes;
    // `load` requires no more than the two header records, so a file cut short still opens. This
    // test keeps a date inside the header's span from reading past the end of such a file.
    if (place.outcome == detail::RecordPlace::no_record || offset + record_bytes > map.bytes)
      fail_line(detail::read_error_line(jed2));
    // The base is page-aligned or an array of doubles, and the record length is a multiple of 8,
    // so the cast pointer is aligned. It points into `map` and is good for as long as this File
    // lives.
    return {reinterpret_cast<const double*>(map.data + offset), place.t};
  }

  void extra_block(int block, double jd, const char* what, double* out) const;
};

// `path` is set before anything can fail because `fail` puts it in its message. Errors up to the
// mapping are kept in `read_error` until the descriptor is closed, so a throw does not leak it.
Ephemeris::File::File(const std::filesystem::path& file) : path(file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  int read_error = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (read_error == 0 && S_ISDIR(st.st_mode)) read_error = EISDIR;  // opens, but reads nothing
  // `st` starts zeroed, so a failed fstat leaves a size of 0 here. A short file is left unmapped,
  // since mmap refuses a length of 0, and `load` then reports its size.
  const bool long_enough = static_cast<std::uint64_t>(st.st_size) >= layout::kRecord1Bytes;
  if (read_error == 0 && long_enough) {
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      // Saved at once, because the close below may change errno.
      read_error = errno;
    } else {
      map.data = static_cast<const unsigned char*>(mapped);
      map.bytes = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  if (read_error != 0) fail(std::string("cannot read header record 1: ") + std::strerror(read_error));
  // The mapping outlasts the closed descriptor, so the file can be read from here on without it.
  load(static_cast<long long>(st.st_size));
}

Ephemeris::File::File(std::span<const unsigned char> bytes, const std::filesystem::path& name) : path(name) {
  // Rounded up to whole doubles: 17 bytes take (17 + 7) / 8 = 3. The unused tail is left
  // uninitialised, and `map.bytes` keeps the true length so that it is never counted as file
  // content.
  map.copy = std::make_unique_for_overwrite<double[]>((bytes.size() + sizeof(double) - 1) / sizeof(double));
  // An empty span may hold a null pointer, which memcpy must not be given even for 0 bytes.
  if (!bytes.empty()) std::memcpy(map.copy.get(), bytes.data(), bytes.size());
  map.data = reinterpret_cast<const unsigned char*>(map.copy.get());
  map.bytes = bytes.size();
  load(static_cast<long long>(bytes.size()));
}

void Ephemeris::File::load(long long file_bytes) {
  // Has to come first: for a shorter file `map.data` may be null, and the parsing below reads
  // fixed offsets in record 1.
  if (file_bytes < static_cast<long long>(layout::kRecord1Bytes)) fail(detail::size_fault(file_bytes));

  detail::parse_record1(map.data, header, text);
  // Needs `ncon` from the step before, since the place of these triples depends on the number of
  // constants.
  detail::parse_extension(map.data, map.bytes, header.ncon, extra);
  const std::int64_t doubles = layout::record_doubles(header.ipt, extra);
  // Until this passes, the table is unchecked input. Afterwards `doubles` is known to be 400 to
  // 1500, so the conversion to an unsigned byte count below cannot wrap.
  if (const auto fault = detail::header_fault(header, extra, doubles)) fail(fault.text);
  record_bytes = static_cast<std::size_t>(doubles) * sizeof(double);
  // Both header records must be whole before record 2 is read: 1018 doubles give 8144 bytes, so at
  // least 16288 are needed.
  if (map.bytes < 2 * record_bytes) {
    fail(detail::size_fault(static_cast<long long>(map.bytes), static_cast<long long>(record_bytes)));
  }
  std::memcpy(header.cvals.data(), map.data + record_bytes, layout::kRecord2Bytes);
  // `header_fault` has already refused an AU that is zero, negative or not finite, so the quotient
  // is usable.
  aufac = 1.0 / header.au;
  // Every constant: the first 400 names as the header records hold them, the rest after
  // block 13's triple; the values from record 2, which the header check found long enough.
  const auto count = static_cast<std::size_t>(std::max(header.ncon, 0));
  // A negative count passes the header check and is taken as no constants.
  names.resize(count);
  values.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    // The names lie in two separate stretches of record 1. The index restarts at the second: k =
    // 400 is its first name and k = 402 its third.
    const unsigned char* name = k < layout::kMaxConstants ? map.data + layout::kNamesOffset + layout::kNameLength * k
                                                          : map.data + layout::kMoreNamesOffset +
                                                                layout::kNameLength * (k - layout::kMaxConstants);
    std::memcpy(names[k].data(), name, layout::kNameLength);
    std::memcpy(&values[k], map.data + record_bytes + sizeof(double) * k, sizeof(double));
  }
}

// Block 14 or 15 (components and rates per day) at a date, or the error for a file without it.
void Ephemeris::File::extra_block(int block, double jd, const char* what, double* out) const {
  // Tested first because a File of kernels has an empty `extra`, which would otherwise give the
  // message about a missing block on the file.
  if (kernels) fail(std::string("no ") + what + " in a kernel");
  // Block 14 is entry 0 and block 15 entry 1.
  const auto& [start, ncoef, nsub] = extra[block - layout::kBlocks - 1];
  if (ncoef <= 0) fail(std::string("no ") + what + " (block " + std::to_string(block) + ") on the file");
  const double date[2] = {jd, 0.0};
  const auto [record, fraction] = this->record(date);
  const double t[2] = {fraction, header.ss[2]};
  // `start` counts doubles from 1, hence the -1. `out` receives values and rates, so it must have
  // room for twice the block's components: 2 doubles for block 15, 6 for block 14.
  detail::interpolate_fresh(record + (start - 1), t, ncoef, layout::components(block), nsub, 2, out);
}

// The first path stands for the whole set in messages and in `path()`; an empty list gives an
// empty path.
Ephemeris::File::File(const std::vector<std::filesystem::path>& files) : path(files.empty() ? "" : files.front()) {
  try {
    kernels = std::make_unique<const kernel::KernelSet>(files);
  } catch (const kernel::Fault& fault) {
    // Turned into Error so that callers catch one type for files and kernels alike. The text
    // passes unchanged, without the path that `fail` adds.
    throw Error(fault.text);
  }
}

bool is_kernel_file(const std::filesystem::path& file) { return kernel::kind_of(file) != kernel::Kind::kit_file; }

// The kind of the file decides which File constructor runs; a single kernel becomes a list of one.
Ephemeris::Ephemeris(const std::filesystem::path& file)
    : file_(kernel::kind_of(file) == kernel::Kind::kit_file
                ? std::make_unique<const File>(file)
                : std::make_unique<const File>(std::vector<std::filesystem::path>{file})) {}
// A list goes straight to the kernel set, with no look at the kind of its files here.
Ephemeris::Ephemeris(const std::vector<std::filesystem::path>& files) : file_(std::make_unique<const File>(files)) {}
Ephemeris::Ephemeris(std::unique_ptr<const File> file) : file_(std::move(file)) {}

// The bytes are always read as a mapped file would be, never as a kernel. They are copied, so the
// caller's buffer may go afterwards; `name` serves for messages and `path()`.
Ephemeris Ephemeris::from_bytes(std::span<const unsigned char> bytes, const std::filesystem::path& name) {
  return Ephemeris(std::make_unique<const File>(bytes, name));
}
// Defined here, where File is complete, because the unique_ptr needs its full type to delete it.
Ephemeris::~Ephemeris() = default;
// Leaves the source without a File. The queries use `file_` untested, so a moved-from object may
// just be destroyed or assigned to.
Ephemeris::Ephemeris(Ephemeris&&) noexcept = default;
Ephemeris& Ephemeris::operator=(Ephemeris&&) noexcept = default;

std::array<double, 6> Ephemeris::state(double jd, Body target, Body centre) const {
  return state(jd, 0.0, target, centre);
}

std::array<double, 6> Ephemeris::state(double jd1, double jd2, Body target, Body centre) const {
  std::array<double, 6> result{};
  const auto t_code = static_cast<std::int32_t>(target);
  const auto c_code = static_cast<std::int32_t>(centre);
  // Comes before the checks on codes and date, so equal codes give zeros even for a date the file
  // does not serve.
  if (t_code == c_code) return result;
  for (const auto& [role, code] : {std::pair{"target", t_code}, std::pair{"centre", c_code}}) {
    if (code < 1 || code > detail::kEarthMoon)
      file_->fail(std::string(role) + " code " + std::to_string(code) + " is not one of 1 to 13");
  }
  if (file_->kernels) return kernel_state(jd1, jd2, kernel::kernel_code(t_code), kernel::kernel_code(c_code));
  const double date[2] = {jd1, jd2};
  const auto& header = file_->header;
  // One record serves both bodies, so target and centre are evaluated from the same coefficients
  // and fraction.
  const auto located = file_->record(date);
  const double* record = located.first;
  const double t[2] = {located.second, header.ss[2]};
  // Filled by `evaluate` and handed to `body_pair` beside it; it holds nothing meaningful until
  // `evaluate` has run.
  std::array<double, 6> sun;
  // Passed as a callback so that `body_pair` chooses which bodies to request, while the record,
  // time and scale stay fixed here.
  const auto evaluate = [&](const std::int32_t* requests, double* states) {
    std::array<double, 4> unused_nutations;
    detail::evaluate_record(header, record, t, file_->aufac, true, requests, states, unused_nutations.data(),
                            sun.data());
  };
  detail::body_pair(t_code, c_code, header.emrat, evaluate, sun.data(), result.data());
  return result;
}

// Takes the kernels' own codes as they are; `state` translates its 1 to 13 through `kernel_code`
// before calling this.
std::array<double, 6> Ephemeris::kernel_state(double jd1, double jd2, std::int32_t target, std::int32_t centre) const {
  if (!file_->kernels) file_->fail("kernel body codes are read from kernels only");
  try {
    return file_->kernels->state(jd1, jd2, target, centre);
  } catch (const kernel::Fault& fault) {
    throw Error(fault.text);
  }
}

const std::string& Ephemeris::constants_source() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kOwn = "constants of the ephemeris file";
  return file_->kernels ? file_->kernels->constants_source() : kOwn;
}

bool Ephemeris::is_kernel() const { return file_->kernels != nullptr; }

std::array<double, 4> Ephemeris::nutations(double jd) const {
  if (file_->kernels) file_->fail("no nutations in a kernel");
  const auto& header = file_->header;
  // Entry 11 is block 12 and its second number the coefficients per component; 0 or less means the
  // block is absent.
  if (header.ipt[11][1] <= 0) file_->fail("*****  NO NUTATIONS ON THE EPHEMERIS FILE  *****");
  const double date[2] = {jd, 0.0};
  const auto [record, fraction] = file_->record(date);
  const double t[2] = {fraction, header.ss[2]};
  std::array<std::int32_t, 12> requests{};
  // The request index is one less than the table's: nutations are entry 10 here and entry 11 in
  // `ipt`. The 2 asks for rates too, which makes four results; the zeros request no bodies.
  requests[10] = 2;
  std::array<double, 6 * 11> unused_states;
  std::array<double, 6> sun;
  std::array<double, 4> result;
  detail::evaluate_record(header, record, t, file_->aufac, true, requests.data(), unused_states.data(), result.data(),
                          sun.data());
  return result;
}

std::optional<double> Ephemeris::constant(std::string_view name) const {
  if (file_->kernels) return kernel::find(file_->kernels->constants(), name);
  // A longer name cannot match, and copying it would overrun `wanted`.
  if (name.size() > layout::kNameLength) return std::nullopt;
  std::array<char, layout::kNameLength> wanted;
  // Stored names are padded with blanks and have no terminator, so the wanted name is padded alike
  // and compared at full width. Case counts, and the first of duplicate names wins.
  wanted.fill(' ');
  std::memcpy(wanted.data(), name.data(), name.size());
  for (std::size_t k = 0; k < file_->names.size(); ++k) {
    if (file_->names[k] == wanted) return file_->values[k];
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, double>> Ephemeris::constants() const {
  if (file_->kernels) return file_->kernels->constants();
  std::vector<std::pair<std::string, double>> all;
  for (std::size_t k = 0; k < file_->names.size(); ++k) {
    const auto& name = file_->names[k];
    std::string_view trimmed(name.data(), name.size());
    // For "EMRAT " the last non-blank is at index 4, giving a length of 5. A blank name gives
    // npos, which wraps to 0 when 1 is added, so it becomes an empty string.
    trimmed = trimmed.substr(0, trimmed.find_last_not_of(' ') + 1);
    all.emplace_back(trimmed, file_->values[k]);
  }
  return all;
}

double Ephemeris::tt_minus_tdb(double jd) const {
  std::array<double, 2> value;
  // Block 15 also yields the rate, so two doubles are needed although just the first is returned.
  file_->extra_block(15, jd, "TT-TDB", value.data());
  return value[0];
}

std::array<double, 6> Ephemeris::lunar_mantle(double jd) const {
  // Three components, then their rates per day.
  std::array<double, 6> value;
  file_->extra_block(14, jd, "lunar mantle angular velocity", value.data());
  return value;
}

double Ephemeris::start() const { return file_->kernels ? file_->kernels->table().start() : file_->header.ss[0]; }
double Ephemeris::end() const { return file_->kernels ? file_->kernels->table().end() : file_->header.ss[1]; }
// Kernels report 0 here, so a caller must not divide by this without testing it.
double Ephemeris::days_per_record() const { return file_->kernels ? 0.0 : file_->header.ss[2]; }
const std::filesystem::path& Ephemeris::path() const { return file_->path; }

}  // namespace celkit
