#ifndef CELKIT_PYTHON_MEMORY_STREAM_H
#define CELKIT_PYTHON_MEMORY_STREAM_H

// A C stream into memory, for the library's writers that take a std::FILE*.

#include <pybind11/pybind11.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace celkit::python {

/// A stream into memory (open_memstream), closed and freed however the writing ends.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {
    if (file_ == nullptr) throw std::bad_alloc();
  }
  ~MemoryStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  [[nodiscard]] std::FILE* file() const { return file_; }
  /// Closes the stream and gives what was written.
  pybind11::bytes close() {
    std::fclose(file_);
    file_ = nullptr;
    return {data_, size_};
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace celkit::python

#endif
