// vecorb end to end: a standard input, the whole standard output, the exit status, and for
// bad input the one line on standard error.

#include <gtest/gtest.h>

#include "sessions.h"

namespace {

using celkit::test::Failure;
using celkit::test::run_program;
using celkit::test::Session;

// Unlike elemvec's input there is no unused number and no format line: the count comes first, then
// mass, position and velocity for each body. Every vector starts on a new line, so numbers left
// over after a position are skipped. The columns are a, e, i, omega, Omega and M, with the angles
// in degrees. In the last body r = 1e6 is the far end of an orbit with a near 500846, hence M near
// 180; with sixteen decimals that a needs 23 characters, one more than its field has.
const Session kSessions[] = {
    {"a circular orbit of a = 1 at speed k, and one of a = 4 around a body of m = 3 k^2 at the "
     "same speed; the velocity given on the line after a position that carries more numbers",
     "2\n"
     "0.0008877366248567733\n"
     "4 0 0\n"
     "0 0.0172020989500000 0\n"
     "0\n"
     "1 0 0 0 0.01720209895 0\n"
     "0 0.01720209895 0\n",
     " 2\n"
     "     4.0000000000000009     0.0000000000000002     0.0000000000000000     0.0000000000000000"
     "     0.0000000000000000     0.0000000000000000\n"
     "     1.0000000000000002     0.0000000000000002     0.0000000000000000     0.0000000000000000"
     "     0.0000000000000000     0.0000000000000000\n"},
    {"the state elemvec gives for a = 2, e = 0.2, i = 150, omega = 30, Omega = 60, M = 45: "
     "retrograde, printed with its true inclination and perihelion; mass and vectors spread "
     "over lines",
     "1\n"
     "0.00000000000000000E+00\n"
     "0.12554899574936251E+01\n"
     "-0.87680409690818650E+00   0.88085651943507193E+00\n"
     "-0.58915979173476745E-02  -0.12327252365785947E-01\n"
     "0.61277227720365796E-03\n",
     " 1\n"
     "     2.0000000000000000     0.2000000000000004   149.9999999999998579    29.9999999999998899"
     "    59.9999999999999432    45.0000000000000000\n"},
    {"a state in the reference plane (retrograde: i = 180, node 0), an unbound state (M is not "
     "a number, the run goes on), a semi-major axis too wide for its field",
     "3\n"
     "0\n"
     "1.2 0.5 0\n"
     "0.004 -0.015 0\n"
     "0\n"
     "1 0 0\n"
     "0 0.03 0.001\n"
     "0\n"
     "1e6 0 0\n"
     "0 1e-6 0\n",
     " 3\n"
     "     1.3811567240926426     0.1459100012624922   180.0000000000000000    51.5470645362508222"
     "     0.0000000000000000   301.4000896092269954\n"
     "    -0.9571008324909319     2.0448219937260106     1.9091524329963763     0.0000000000000000"
     "     0.0000000000000000                    NaN\n"
     " **********************     0.9966206193188391     0.0000000000000000   179.9999999897104601"
     "     0.0000000000000000   179.9999999999996589\n"},
    {"n = 0: the count alone, the rest not read", "0\nnot read\n", " 0\n"},
    {"negative n", "-2\n", " -2\n"},
};

// The sixteen printed decimals include rounding residue, such as 149.9999999999998579 for 150, so
// even a reordering of the arithmetic can change the expected text.
TEST(Vecorb, Sessions) { celkit::test::expect_sessions(VECORB, kSessions); }

// Six columns of one blank and 22 characters make 6 * 23 = 138.
TEST(Vecorb, LinesAre138Characters) {
  const auto run = run_program(VECORB, "1\n0\n0.3 -1.1 0.2\n0.01 0.004 -0.002\n");
  // The steps below need output with a newline in it, so a failed run must stop here.
  ASSERT_EQ(run.status, 0);
  const auto first_end = run.out.find('\n');
  // Cuts off the count line and the final newline. With " 1\n" in front, first_end is 2 and the
  // whole output is 142 characters, which leaves 142 - 2 - 2 = 138.
  const std::string line = run.out.substr(first_end + 1, run.out.size() - first_end - 2);
  EXPECT_EQ(line.size(), 138u) << line;
  EXPECT_EQ(run.out.back(), '\n');
}

// In the first row the second body's mass and position are already read when its velocity fails,
// yet only the first body's line is out: a body is printed after its whole state is known.
const Failure kFailures[] = {
    {"a letter in the second body's velocity", "2\n0\n1 0 0\n0 0.01720209895 0\n0\n1 0 0\n0 O.01 0\n",
     " 2\n"
     "     1.0000000000000002     0.0000000000000002     0.0000000000000000     0.0000000000000000"
     "     0.0000000000000000     0.0000000000000000\n",
     "vecorb: input line 7: expected a number, found \"O.01\"\n"},
    {"the input ends before the second body", "2\n0\n1 0 0\n0 0.01720209895 0\n",
     " 2\n"
     "     1.0000000000000002     0.0000000000000002     0.0000000000000000     0.0000000000000000"
     "     0.0000000000000000     0.0000000000000000\n",
     "vecorb: input line 5: expected a number, found end of input\n"},
    {"a count that is not a number", "two\n", "", "vecorb: input line 1: expected a 32-bit integer, found \"two\"\n"},
};

TEST(Vecorb, FailuresKeepWrittenLines) { celkit::test::expect_failures(VECORB, kFailures); }

}  // namespace
