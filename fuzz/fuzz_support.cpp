/*
 * Feeds input bytes to code that reads stdin or opens a file by name, and prepares the process for
 * that. enter_temp_dir has to run before a MemoryFile is made, since the link lands in the current
 * directory; fill then swaps the content per input. Checked system calls that fail abort the
 * process, which guarded cannot catch as a FuzzStop.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzz {

StdinFrom::StdinFrom(const std::uint8_t* data, std::size_t size) : saved_(stdin) {
  // fmemopen reads the bytes in place; an empty input is /dev/null.
  file_ = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "r") : std::fopen("/dev/null", "r");
  if (file_ == nullptr) std::abort();
  stdin = file_;
}

StdinFrom::~StdinFrom() {
  // Restored before the close, so stdin never points at a closed stream.
  stdin = saved_;
  std::fclose(file_);
}

void discard_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

void enter_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "celkit_fuzz_XXXXXX").string();
  // mkdtemp overwrites the X's in place, so chdir gets the finished name.
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
}

void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

MemoryFile::MemoryFile(const char* name) : fd_(::memfd_create("celkit_fuzz", MFD_CLOEXEC)) {
  if (fd_ < 0) std::abort();
  const std::string target = "/proc/self/fd/" + std::to_string(fd_);
  // create_symlink fails on an existing name.
  std::filesystem::remove(name);
  std::filesystem::create_symlink(target, name);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

void MemoryFile::fill(const std::uint8_t* data, std::size_t size) {
  // Without this, a 10-byte input after a 50-byte one would keep 40 old bytes.
  if (::ftruncate(fd_, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace fuzz
