/*
 * Finds, opens and reads the ephemeris file through a plain descriptor for the C-style callers. A
 * caller fills the blank-padded name, opens it, has record 1 parsed into its own structures and
 * closes the descriptor itself. Failures to open or to read the header go to `file_fault`, while
 * `read_at` returns false and leaves the reason in errno.
 */
#include "reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ephem_layout.h"
#include "utilities/fatal_stop.h"

namespace celkit::ephem_detail {

namespace layout = celkit::ephem_layout;

// The buffer must hold 80 characters and gets no terminator.
void set_file_name(char* namfil) {
  std::memset(namfil, ' ', 80);
  std::memcpy(namfil, layout::kFileName, sizeof layout::kFileName - 1);
}

int open_file(const char* namfil) {
  // Trailing blanks are padding; the string made from the rest supplies the terminator that open
  // needs.
  std::size_t used = 80;
  while (used > 0 && namfil[used - 1] == ' ') --used;
  const std::string name(namfil, used);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) file_fault("cannot open: %s", std::strerror(errno));
  return fd;
}

bool read_at(int fd, void* dst, std::size_t n, std::int64_t offset) {
  auto* out = static_cast<unsigned char*>(dst);
  std::size_t done = 0;
  while (done < n) {
    // One pread may deliver less than asked, so reading resumes after the bytes already there.
    const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) errno = 0;  // the file ends here: no error to report
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

void read_record1(int fd, ephhdr_record& numeric, chrhdr_record& text, layout::ExtraTable& extra) {
  // Record 1 up to the furthest place the triples of blocks 14 and 15 can lie, in one read
  // where the file is that long.
  constexpr std::size_t kMost = layout::extension_offset(layout::kMaxFileConstants) + layout::kExtensionBytes;
  unsigned char rec[kMost];
  struct stat st {};
  std::size_t want = layout::kRecord1Bytes;
  if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(want))
    want = std::min(kMost, static_cast<std::size_t>(st.st_size));
  errno = 0;
  // A file too short for record 1 fails here with errno 0, which selects the size message.
  if (!read_at(fd, rec, want, 0)) {
    if (errno != 0) file_fault("cannot read header record 1: %s", std::strerror(errno));
    const long long bytes = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    file_fault("%s", size_fault(bytes).c_str());
  }
  parse_record1(rec, numeric, text);
  // Passes `want`, since `rec` is unfilled beyond it.
  parse_extension(rec, want, numeric.ncon, extra);
}

void file_fault(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string lead = std::string("ephemeris file ") + layout::kFileName;
  celkit::detail::fatal_stop_v(lead.c_str(), format, args);
}

void stop() { celkit::detail::stop_program(); }

}  // namespace celkit::ephem_detail
