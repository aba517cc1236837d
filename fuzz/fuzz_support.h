#ifndef CELKIT_FUZZ_SUPPORT_H
#define CELKIT_FUZZ_SUPPORT_H

// Shared pieces of the fuzz targets. The kit is built for them with CELKIT_FUZZ defined, under
// which its fatal stops (the text facility's report, the ephemeris reader's stops, the record
// readers' report of a malformed field) throw a FuzzStop after writing their message instead of
// ending the process, so that one process can run input after input.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "reader.h"                // the ephemeris reader's fuzz_reset
#include "utilities/fatal_stop.h"  // the kit's FuzzStop

namespace fuzz {

/// Runs `body` and returns 0, or the exit status of the kit's fatal stop that ended it.
template <class Body>
int guarded(Body&& body) {
  try {
    body();
  } catch (const celkit::detail::FuzzStop& stop) {
    return stop.status;
  }
  return 0;
}

/// Makes `size` bytes of `data` the process's standard input (stdin) while it lives, and
/// puts the previous standard input back when it ends.
class StdinFrom {
 public:
  StdinFrom(const std::uint8_t* data, std::size_t size);
  ~StdinFrom();
  StdinFrom(const StdinFrom&) = delete;
  StdinFrom& operator=(const StdinFrom&) = delete;

 private:
  std::FILE* saved_;
  std::FILE* file_;
};

/// Sends standard output to /dev/null for the whole run (the targets look at behaviour, not
/// at the text written).
void discard_stdout();

/// Makes a fresh temporary directory the current one (for files the kit opens by name).
void enter_temp_dir();

/// Writes `size` bytes to the file `name` in the current directory, replacing it.
void write_file(const char* name, const std::uint8_t* data, std::size_t size);

/// A file held in memory (an anonymous memory file) that the kit opens by a name: `name` in the
/// current directory is made a symbolic link to it once, so each input is copied into memory
/// instead of being written to a file system and the kit's own opening and reading run as
/// they do on a file.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  /// Makes the file's content exactly these bytes.
  void fill(const std::uint8_t* data, std::size_t size);

 private:
  int fd_;
};

}  // namespace fuzz

#endif
