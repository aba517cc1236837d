#ifndef CELKIT_TESTS_RUN_PROGRAM_H
#define CELKIT_TESTS_RUN_PROGRAM_H

#include <filesystem>
#include <string>
#include <vector>

namespace celkit::test {

/// What a program run left behind.
struct ProgramRun {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status;       // exit status; 128 + the signal number when a signal ended it
};

/// Runs an executable as a child process with the given standard input and collects its
/// standard output, standard error and exit status.
///
/// Given:
///   program  path of the executable (run directly, no shell)
///   input    the whole of its standard input
///   dir      working directory of the run (empty: the caller's)
///   args     command-line arguments after the program name
/// Returns:
///   the run's output, error text and status.
/// Notes:
///   1. The three streams go through unnamed temporary files, so output of any size is
///      collected without the child blocking on a full pipe.
///   2. A program that cannot be started gives status 127 and the reason on err.
ProgramRun run_program(const std::string& program, const std::string& input, const std::filesystem::path& dir = {},
                       const std::vector<std::string>& args = {});

}  // namespace celkit::test

#endif
