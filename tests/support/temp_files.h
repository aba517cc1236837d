#ifndef CELKIT_TESTS_SUPPORT_TEMP_FILES_H
#define CELKIT_TESTS_SUPPORT_TEMP_FILES_H

// A scratch folder for files a test writes, removed with everything in it when the test ends,
// and blank-padded fixed-length texts for the routines that take them.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace celkit_test {

class TempDir {
 public:
  // Short, directly under /tmp: the record readers take file names of 30 characters.
  TempDir() {
    char pattern[] = "/tmp/ck.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes `text` as it stands into the file `name` of the folder; returns its full name.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }

 private:
  std::string path_;
};

// `text` cut or padded with blanks to n characters: a fixed-length text field.
inline std::string field(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

}  // namespace celkit_test

#endif
