#ifndef CELKIT_TESTS_TEXTIO_CAPTURE_H
#define CELKIT_TESTS_TEXTIO_CAPTURE_H

// In-memory streams for the text facility's tests.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "celkit/textio.h"

namespace textio_test {

/// Everything that `body(writer)` writes through a Writer on a memory stream.
template <class Body>
std::string written(Body&& body) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  {
    celkit::text::Writer writer(out);
    body(writer);
  }
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

/// A stream that reads the given text (kept in a temporary file, closed with the object).
class Input {
 public:
  explicit Input(std::string_view text) : file_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::rewind(file_);
  }
  ~Input() { std::fclose(file_); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

}  // namespace textio_test

#endif
