// The programs' command line: --help, --version and the refusal of anything else; with no
// arguments the programs read standard input as before (their own tests show that).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using celkit::test::run_program;

// The name is used for messages and also to build expected text, so it must be spelled as the
// program prints it.
struct Tool {
  const char* name;
  const char* path;
  const char* usage;  // the first line of --help
};

// The path macros must be defined by the build. Each test below loops over this table, so a new
// entry also needs a help text that names examples/NAME.in.
const Tool kTools[] = {
    {"elemvec", ELEMVEC, "usage: elemvec < INPUT > OUTPUT"},
    {"vecorb", VECORB, "usage: vecorb < INPUT > OUTPUT"},
    {"icbuild", ICBUILD, "usage: icbuild [OPTION]... < INPUT > OUTPUT"},
};

// A final newline adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CommandLine, HelpIsOneScreenWithInputOptionsAndExample) {
  for (const auto& tool : kTools) {
    const auto run = run_program(tool.path, "", {}, {"--help"});
    EXPECT_EQ(run.status, 0) << tool.name;
    EXPECT_EQ(run.err, "") << tool.name;
    const auto lines = lines_of(run.out);
    // front() needs at least one line, so this check ends the test before reading it.
    ASSERT_FALSE(lines.empty()) << tool.name;
    EXPECT_EQ(lines.front(), tool.usage);
    EXPECT_LE(lines.size(), 24u) << tool.name << " --help is longer than a screen";
    for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << tool.name << ": " << line;
    for (const char* part : {"Standard input", "Options:", "--help", "--version", "Example:"})
      EXPECT_NE(run.out.find(part), std::string::npos) << tool.name << " --help lacks " << part;
    // The two leading blanks matter: they match an indented command, which the usage line, with
    // one blank before the name, can't satisfy.
    EXPECT_NE(run.out.find(std::string("  ") + tool.name + " < examples/" + tool.name + ".in"), std::string::npos)
        << tool.name << " --help shows no example run";
    EXPECT_EQ(run_program(tool.path, "", {}, {"-h"}).out, run.out) << tool.name << ": -h is --help";
  }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  for (const auto& tool : kTools) {
    const auto run = run_program(tool.path, "", {}, {"--version"});
    // CELKIT_VERSION must be a string literal, because it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(run.out, std::string(tool.name) + " (celkit) " CELKIT_VERSION "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

struct Refusal {
  std::vector<std::string> args;
  const char* why;
};

TEST(CommandLine, AnythingElseIsOneLineAndStatusTwo) {
  // An unknown option is reported without its value, so --layout=csv is named '--layout', while a
  // lone dash counts as an argument.
  const Refusal refusals[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--layout=csv"}, "unknown option '--layout'"},
      {{"my.in"}, "unexpected argument 'my.in'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--version=1"}, "--version takes no value"},
  };
  for (const auto& tool : kTools) {
    for (const auto& r : refusals) {
      // A valid input on stdin: a program that ignored the argument would run and succeed.
      const auto run = run_program(tool.path, "1\n", {}, r.args);
      // For elemvec and --bogus this expects "elemvec: unknown option '--bogus' (try 'elemvec
      // --help')" and a newline, nothing more.
      EXPECT_EQ(run.err, std::string(tool.name) + ": " + r.why + " (try '" + tool.name + " --help')\n");
      EXPECT_EQ(run.out, "") << tool.name << " " << r.why;
      EXPECT_EQ(run.status, 2) << tool.name << " " << r.why;
    }
  }
}

}  // namespace
