// elemvec end to end: a standard input, the whole standard output, the exit status, and for
// bad input the one line on standard error.

#include <gtest/gtest.h>

#include "sessions.h"

namespace {

using celkit::test::Failure;
using celkit::test::Session;

// Values a reader can check by hand: a circular orbit of a = 1 at perihelion is at (1, 0, 0)
// with speed k = 0.01720209895; with m = 3 k^2 the speed doubles; a = 4 at M = 90 degrees is
// at (0, 4, 0) moving with speed sqrt(mu / a).
const Session kSessions[] = {
    {"three fields: the mass, the position and the velocity on a line each",
     "2451545.0\n"
     "(3(1x,f15.11))\n"
     "2\n"
     "0\n"
     "1 0 0 0 0 0\n"
     "0.0008877366248567733\n"
     "4 0 0 0 0 90\n",
     " 2\n"
     "   0.00000000000\n"
     "   1.00000000000   0.00000000000   0.00000000000\n"
     "  -0.00000000000   0.01720209895   0.00000000000\n"
     "   0.00088773662\n"
     "   0.00000000000   4.00000000000   0.00000000000\n"
     "  -0.01720209895   0.00000000000   0.00000000000\n"},
    {"one field: seven lines per body; the mass enters the speed sqrt(m + k^2)",
     "0\n"
     "(1x,e19.10)\n"
     "1\n"
     "0.0001\n"
     "1 0 0 0 0 0\n",
     " 1\n"
     "    0.1000000000E-03\n"
     "    0.1000000000E+01\n"
     "    0.0000000000E+00\n"
     "    0.0000000000E+00\n"
     "   -0.0000000000E+00\n"
     "    0.1989754277E-01\n"
     "    0.0000000000E+00\n"},
    {"n = 0: the count alone; nothing after it is read, not even the bad format", "0\n(g10.3)\n0\nnot read\n", " 0\n"},
    {"negative n: written as read, no body follows", "1.5\n(q)\n-3\n", " -3\n"},
    {"a = 0, and a below the threshold: the central body, mass as read and a zero state",
     "0\n"
     "(3(1x,f8.4))\n"
     "2\n"
     "0.5\n"
     "0 0.3 10 20 30 40\n"
     "-7\n"
     "-2 0 0 0 0 0\n",
     " 2\n"
     "   0.5000\n"
     "   0.0000   0.0000   0.0000\n"
     "   0.0000   0.0000   0.0000\n"
     "  -7.0000\n"
     "   0.0000   0.0000   0.0000\n"
     "   0.0000   0.0000   0.0000\n"},
    {"e = 1 with a finite a is no orbit: its state is NaN, and the run goes on to the next body",
     "0\n"
     "(3(1x,f8.4))\n"
     "2\n"
     "0\n"
     "1 1 10 0 0 10\n"
     "0\n"
     "1 0 0 0 0 0\n",
     " 2\n"
     "   0.0000\n"
     "      NaN      NaN      NaN\n"
     "      NaN      NaN      NaN\n"
     "   0.0000\n"
     "   1.0000   0.0000   0.0000\n"
     "  -0.0000   0.0172   0.0000\n"},
    {"elements over two lines, and separated by commas",
     "0\n"
     "(3(1x,f15.11))\n"
     "1\n"
     "0\n"
     "1, 0,\n"
     "0 0 0 0\n",
     " 1\n"
     "   0.00000000000\n"
     "   1.00000000000   0.00000000000   0.00000000000\n"
     "  -0.00000000000   0.01720209895   0.00000000000\n"},
    {"mass and elements on one line: the rest of the mass's line is skipped, the elements come "
     "from the next line (a = 4, M = 90)",
     "0\n"
     "(3(1x,f15.11))\n"
     "1\n"
     "0.0008877366248567733 1 0 0 0 0 0\n"
     "4 0 0 0 0 90 and a remark\n",
     " 1\n"
     "   0.00088773662\n"
     "   0.00000000000   4.00000000000   0.00000000000\n"
     "  -0.01720209895   0.00000000000   0.00000000000\n"},
    {"a value too wide for its field fills it with asterisks",
     "0\n"
     "(3(1x,f9.5))\n"
     "1\n"
     "0\n"
     "1000 0 0 0 0 0\n",
     " 1\n"
     "   0.00000\n"
     " *********   0.00000   0.00000\n"
     "  -0.00000   0.00054   0.00000\n"},
};

// The comparison is of text, so blanks, the sign of a zero and the last printed digit all count:
// at M = 0 the first velocity component prints as -0.00000000000. In the first session m = 3 k^2
// makes mu = 4 k^2, so at a = 4 the speed is sqrt(4 k^2 / 4) = k, the same as for the massless
// body at a = 1. In the asterisk session 1000.00000 needs ten characters where f9.5 has nine. The
// span takes its length from the array, so a new row needs no count.
TEST(Elemvec, Sessions) { celkit::test::expect_sessions(ELEMVEC, kSessions); }

const Failure kFailures[] = {
    {"the unused first number must still be a number", "first\n(f8.3)\n1\n", "",
     "elemvec: input line 1: expected a number, found \"first\"\n"},
    {"a letter among the elements of the second body", "0\n(3(1x,f8.4))\n2\n0\n1 0 0 0 0 0\n0\n1 0 x 0 0 0\n",
     " 2\n"
     "   0.0000\n"
     "   1.0000   0.0000   0.0000\n"
     "  -0.0000   0.0172   0.0000\n",
     "elemvec: input line 7: expected a number, found \"x\"\n"},
    {"the input ends inside the second body's elements", "0\n(3(1x,f8.4))\n2\n0\n1 0 0 0 0 0\n0\n1 0 0\n",
     " 2\n"
     "   0.0000\n"
     "   1.0000   0.0000   0.0000\n"
     "  -0.0000   0.0172   0.0000\n",
     "elemvec: input line 8: expected a number, found end of input\n"},
    {"the count is not a 32-bit integer", "0\n(f8.3)\n2.5\n", "",
     "elemvec: input line 3: expected a 32-bit integer, found \"2.5\"\n"},
    {"an unusable format: the count is written, the first body's first write fails",
     "0\n(3(1x,g15.7))\n1\n0\n1 0 0 0 0 0\n", " 1\n",
     "elemvec: format \"(3(1x,g15.7))\" (input line 2), column 7: expected an edit descriptor "
     "(F, E, D, A, X, /, quoted text or a group), found \"g\"\n"},
    {"no input at all", "", "", "elemvec: input line 1: expected a number, found end of input\n"},
};

// Each run must end with status 1, unlike the status 2 of a refused argument. The bad format fails
// only at the first body's write, after the count is out, which agrees with the n = 0 session
// where an unusable format does no harm. A mismatch in one row doesn't stop the rows after it.
TEST(Elemvec, FailuresKeepWrittenLines) { celkit::test::expect_failures(ELEMVEC, kFailures); }

}  // namespace
