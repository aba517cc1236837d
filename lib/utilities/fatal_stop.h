#ifndef CELKIT_LIB_FATAL_STOP_H
#define CELKIT_LIB_FATAL_STOP_H

// The kit's one fatal stop, for the C routines and programs whose documented behaviour is to
// end the process: the text facility's report, the ephemeris reader's faults and stops, the
// record readers' report of a malformed field. Header-only, so that both libraries hold it
// without exporting it. Not installed.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace celkit::detail {

#ifdef CELKIT_FUZZ
/// Fuzz builds only (shipped builds never define CELKIT_FUZZ): what the stop throws in place of
/// the exit, after its report, so that a fuzz target can go on with its next input.
struct FuzzStop {
  int status;
};
#endif

/// Ends the program with exit status 1, after the caller has written why (fuzz builds: throws
/// FuzzStop{1}).
[[noreturn]] inline void stop_program() {
#ifdef CELKIT_FUZZ
  throw FuzzStop{1};
#else
  std::exit(1);
#endif
}

/// As fatal_stop, with the message's arguments as a va_list.
[[noreturn]] inline void fatal_stop_v(const char* lead, const char* format, std::va_list args) {
  // Lines already written go out before the report, which goes out before the stop.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", lead);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  stop_program();
}

/// Flushes standard output, writes "<lead>: " and the printf-formatted message as one line on
/// standard error, and ends the program with exit status 1 (stop_program).
[[noreturn, gnu::format(printf, 2, 3)]] inline void fatal_stop(const char* lead, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  fatal_stop_v(lead, format, args);
}

}  // namespace celkit::detail

#endif
