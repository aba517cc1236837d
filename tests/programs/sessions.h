#ifndef CELKIT_TESTS_PROGRAMS_SESSIONS_H
#define CELKIT_TESTS_PROGRAMS_SESSIONS_H

// Tables of whole program runs: a standard input and what the run must leave behind.

#include <gtest/gtest.h>

#include <span>

#include "support/run_program.h"

namespace celkit::test {

/// A run that ends normally: its whole standard output, nothing on standard error, status 0.
struct Session {
  const char* why;
  const char* input;
  const char* output;
};

/// A run that fails: the lines written before the failure (kept), the one line on standard
/// error, status 1.
struct Failure {
  const char* why;
  const char* input;
  const char* output;
  const char* error;
};

inline void expect_sessions(const char* program, std::span<const Session> sessions) {
  for (const auto& s : sessions) {
    const auto run = run_program(program, s.input);
    EXPECT_EQ(run.out, s.output) << s.why;
    EXPECT_EQ(run.err, "") << s.why;
    EXPECT_EQ(run.status, 0) << s.why;
  }
}

inline void expect_failures(const char* program, std::span<const Failure> failures) {
  for (const auto& f : failures) {
    const auto run = run_program(program, f.input);
    EXPECT_EQ(run.out, f.output) << f.why;
    EXPECT_EQ(run.err, f.error) << f.why;
    EXPECT_EQ(run.status, 1) << f.why;
  }
}

}  // namespace celkit::test

#endif
