#ifndef CELKIT_TESTS_SUPPORT_RUN_PROGRAM_H
#define CELKIT_TESTS_SUPPORT_RUN_PROGRAM_H

// Runs a built program as its users do: a given standard input, a working directory, and
// its standard output, standard error and exit status collected whole.

#include <filesystem>
#include <string>

namespace celkit_test {

struct ProgramRun {
  std::string out;   ///< everything written on standard output
  std::string err;   ///< everything written on standard error
  int status = -1;   ///< exit status; -1 when the program did not exit normally (a signal)
};

/// Runs `program` (a path) with no arguments in directory `dir`, with `input` as its whole
/// standard input, and waits for it.
///
/// Notes:
///   1. Standard input, output and error are unnamed temporary files, so nothing is added to
///      `dir` and no output size can block the program.
///   2. A program that cannot be started gives status 127 and the reason on `err`.
ProgramRun run_program(const std::filesystem::path& program, const std::string& input,
                       const std::filesystem::path& dir);

/// A fresh empty directory under the system's temporary directory, removed with its contents
/// when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace celkit_test

#endif
