// Whole sessions of a small program that uses the text facility: its exact standard output,
// its one line on standard error and its exit status, above all for bad input and formats.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// What one run of the probe left behind: both output streams byte for byte and the exit status, or
// -1 when the command did not exit normally.
struct Result {
  std::string out, err;
  int status;
};

// Binary mode keeps the bytes as the probe wrote them. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the probe through the shell with its three streams redirected to files. The operations are
// pasted in unquoted, so the shell splits "d1 i l" into three arguments. The process id in the
// directory name keeps test programs that run at the same time apart, but calls within one process
// share the directory and must follow one another.
Result run_probe(const std::string& input, const std::string& ops) {
  const auto dir = std::filesystem::temp_directory_path() / ("textio_session_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the probe opens it.
  std::ofstream(dir / "in", std::ios::binary) << input;
  const std::string command = std::string(TEXTIO_PROBE) + " " + ops + " <" + (dir / "in").string() + " >" +
                              (dir / "out").string() + " 2>" + (dir / "err").string();
  const int raw = std::system(command.c_str());
  // system() returns a wait status, not an exit code, so it has to be taken apart. The files are
  // read here, before the directory is removed.
  Result r{slurp(dir / "out"), slurp(dir / "err"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
  std::filesystem::remove_all(dir);
  return r;
}

TEST(Session, AConverterRun) {
  // The reads and writes of an initial-conditions run, with values spread the way input
  // files spread them.
  const Result r = run_probe("2451545.0 11 ignored\n11\n.false.\n(3(1x,e25.16))\n2\n1.0, 0.05,\n1.3 274 100 20 extra\n",
                             "d1 i l f h n10 w1 w3 i d6 w6");
  EXPECT_EQ(r.out,
            " 2451545\n"
            " 11\n"
            " F\n"
            "# k_gauss = 0.1720209895000000E-01\n"
            " 10\n"
            "    0.1000000000000000E+01\n"
            "    0.1000000000000000E+01    0.2000000000000000E+01    0.3000000000000000E+01\n"
            " 2\n"
            " 1 0.05 1.3 274 100 20\n"
            "    0.1000000000000000E+01    0.2000000000000000E+01    0.3000000000000000E+01\n"
            "    0.4000000000000000E+01    0.5000000000000000E+01    0.6000000000000000E+01\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// One failing session. The input is a string_view so that a row can hold a zero byte, which a
// plain C string would end at; such a row must give its length.
struct ErrorCase {
  std::string_view input;
  const char* ops;
  const char* out;  // what was written before the error
  const char* err;  // the one line on standard error, without "textio_probe: "
  const char* why;
};

// Columns in the reports count from 1. In the row of nested nines, nine blanks and their closing
// parenthesis are 10 steps; the groups around them come to 9 * 10 + 1 = 91, then 820, then 7381.
// Nine times 7381 is 66429, above 65536, so the report names column 7, where the group of 7381
// steps opens. In the last row the first item fills f4.1 and the text runs on to the end; the
// second item would repeat 2('x'), which can never take it, so the run must stop there.
const ErrorCase kErrors[] = {
    {"1.0\n2.0 x\n", "d1 d2", " 1\n", "input line 2: expected a number, found \"x\"", "a letter where a number is due"},
    {"1.0\n", "d1 d1", " 1\n", "input line 2: expected a number, found end of input", "end of input at a new read"},
    {"1 2\n\n", "d3", "", "input line 3: expected a number, found end of input", "end of input within a list"},
    {"1.0,,2.0\n", "d3", "", "input line 1: expected a number, found \",\"", "two commas: no empty values"},
    {"1.5e\n", "d1", "", "input line 1: expected a number, found \"1.5e\"", "an exponent letter with no exponent"},
    {"+-1\n", "d1", "", "input line 1: expected a number, found \"+-1\"", "two signs"},
    {"1.5\n", "i", "", "input line 1: expected a 32-bit integer, found \"1.5\"", "a real where an integer is due"},
    {"2147483648\n", "i", "", "input line 1: expected a 32-bit integer, found \"2147483648\"", "beyond 32 bits"},
    {"T\nyes\n", "l l", " T\n", "input line 2: expected a logical (T or F), found \"yes\"", "a bad logical"},
    {".\n", "l", "", "input line 1: expected a logical (T or F), found \".\"", "a point alone"},
    {"", "l", "", "input line 1: expected a logical (T or F), found end of input", "empty input"},
    {"abc\n", "s3 s3", " [abc]\n", "input line 2: expected a line, found end of input", "no line left"},
    {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\n", "d1", "",
     "input line 1: expected a number, found \"abcdefghijabcdefghijabcdefghijabcdefghij...\"",
     "a long value is cut in the report"},
    // What the input held is quoted with every byte outside printable ASCII, and the backslash,
    // as \xNN: binary input puts no control bytes on the terminal.
    {"1.0\n\x01\x1b[2J\xff\\x 2\n", "d1 d2", " 1\n",
     "input line 2: expected a number, found \"\\x01\\x1b[2J\\xff\\x5cx\"", "control bytes, a high byte, a backslash"},
    {std::string_view("7\0z\n", 4), "d1", "", "input line 1: expected a number, found \"7\\x00z\"",
     "a zero byte does not end the quote"},
    {"\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\n",
     "d1", "",
     "input line 1: expected a number, found \"\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f\\x7f...\"",
     "a long value is cut at 40 bytes, then escaped"},
    {"(f5.1,\x07)\n", "f w1", "",
     "format \"(f5.1,\\x07)\" (input line 1), column 7: expected an edit descriptor "
     "(F, E, D, A, X, /, quoted text or a group), found \"\\x07\"",
     "a control byte in a format"},

    // A format is reported by the first write that uses it, after what was written before.
    {"\n", "f h n10 w1", "# k_gauss = 0.1720209895000000E-01\n 10\n",
     "format \"\" (input line 1), column 1: expected \"(\", found end of format", "an empty format line"},
    {"1\n(3(1x,g25.16))\n", "i f h n10 w1", " 1\n# k_gauss = 0.1720209895000000E-01\n 10\n",
     "format \"(3(1x,g25.16))\" (input line 2), column 7: expected an edit descriptor (F, E, D, A, X, /, quoted "
     "text or a group), found \"g\"",
     "a descriptor the facility does not offer"},
    {"(f5.1\n", "f w1", "", "format \"(f5.1\" (input line 1), column 6: expected \",\" or \")\", found end of format",
     "no closing parenthesis"},
    {"(f5.1 e9.2)\n", "f w1", "", "format \"(f5.1 e9.2)\" (input line 1), column 7: expected \",\", found \"e\"",
     "no comma"},
    {"(2x,e25.0)\n", "f w1", "",
     "format \"(2x,e25.0)\" (input line 1), column 9: expected the number of digits, from 1, found \"0\"",
     "E with no digits"},
    {"(f99999.1)\n", "f w1", "",
     "format \"(f99999.1)\" (input line 1), column 3: expected a number up to 32767, "
     "found \"99999\"",
     "a width too large"},
    {"('abc)\n", "f w1", "",
     "format \"('abc)\" (input line 1), column 2: expected a closing quote, found end of format", "an open quote"},
    {"(9(9(9(9(9(9(9x)))))))\n", "f w1", "",
     "format \"(9(9(9(9(9(9(9x)))))))\" (input line 1), column 7: expected a pass through the format of at most "
     "65536 characters, found more",
     "nested counts: the group that first asks for more is named (9 x 7381 steps), and the run ends at once"},
    {"", "b", "", "format \"(e25.0)\", column 6: expected the number of digits, from 1, found \"0\"",
     "a format fixed in the program names no input line"},

    // Items that the format cannot take.
    {"(a)\n", "f w1", "", "format \"(a)\" (input line 1), column 2: expected a text for A, found a double (item 1)",
     "a double meets A"},
    {"(f5.1,1x,f5.1)\n", "f t", "",
     "format \"(f5.1,1x,f5.1)\" (input line 1), column 2: expected a double for F, found a text (item 1)",
     "a text meets F"},
    {"(f4.1,1x,a)\n", "f w2", " 1.0\n",
     "format \"(f4.1,1x,a)\" (input line 1), column 10: expected a text for A, found a double (item 2)",
     "the line written so far is ended before the report"},
    {"('x')\n", "f w1", "x\n",
     "format \"('x')\" (input line 1), column 5: expected an F, E, D or A descriptor, found none for item 1",
     "items left and nothing to take them: no endless loop"},
    {"(f4.1,'|',2('x'))\n", "f w2", " 1.0|xx\n",
     "format \"(f4.1,'|',2('x'))\" (input line 1), column 17: expected an F, E, D or A descriptor, found none "
     "for item 2",
     "the part that would be repeated takes no item"},
};

// The whole of standard error is compared, with the program's name in front and one newline at the
// end, so a second line would fail the test. Standard output is compared as well: lines written
// before the error must still arrive.
TEST(Session, ErrorsEndTheProgramWithOneLineAndStatus1) {
  for (const auto& c : kErrors) {
    // Building the string from the view keeps zero bytes in the input.
    const Result r = run_probe(std::string(c.input), c.ops);
    EXPECT_EQ(r.out, c.out) << c.why;
    EXPECT_EQ(r.err, std::string("textio_probe: ") + c.err + "\n") << c.why;
    EXPECT_EQ(r.status, 1) << c.why;
  }
}

// Linux's /dev/full accepts being opened and fails writes with "No space left on device", which
// stands in for a full disk. This test builds its own command because run_probe sends standard
// output to a regular file.
TEST(Session, OutputThatCannotBeWrittenIsAFailure) {
  // A full disk must not pass for a finished run: the lines never arrived.
  const auto err = std::filesystem::temp_directory_path() / ("textio_full_" + std::to_string(getpid()));
  const std::string command = std::string(TEXTIO_PROBE) + " n10 n11 </dev/null >/dev/full 2>" + err.string();
  const int raw = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so the test stops here otherwise.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  // Two numbers were to be written, but there is a single report.
  EXPECT_EQ(slurp(err), "textio_probe: cannot write standard output: No space left on device\n");
  std::filesystem::remove(err);
}

}  // namespace
