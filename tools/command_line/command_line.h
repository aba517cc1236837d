#ifndef CELKIT_TOOLS_COMMAND_LINE_H
#define CELKIT_TOOLS_COMMAND_LINE_H

// The command line every celkit program shares: --help and --version, options of the form
// --name, --name VALUE or --name=VALUE, and a one-line refusal with exit status 2 for
// anything else. With no arguments a program runs exactly as it always did.

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace celkit::tool {

/// What a program says about itself.
struct Program {
  const char* name;   ///< the program's name, as it is installed
  const char* usage;  ///< the usage line, ending in a newline
  const char* help;   ///< the rest of --help: the input it reads, its options, an example
};

/// An option the program takes beside --help and --version.
struct OptionSpec {
  std::string_view name;  ///< with its dashes, e.g. "--format"
  bool takes_value;       ///< true: --name VALUE or --name=VALUE
};

/// An option given on the command line and its value (empty for one that takes none).
using Given = std::pair<std::string_view, std::string_view>;

/// Reads the arguments.
///
/// Given:
///   program   name, usage and help
///   argc, argv  the arguments of main
///   options   the program's own options
/// Returns:
///   the options given, in order (an option given twice appears twice).
/// Notes:
///   1. --help (or -h) writes usage and help to standard output and ends the program, status 0
///      (1 when standard output cannot be written); --version writes "NAME (celkit) VERSION".
///   2. An unknown option, a stray argument, an option without its value or a value given to
///      an option that takes none: one line "NAME: WHY (try 'NAME --help')" on standard
///      error and exit status 2.
std::vector<Given> parse_command_line(const Program& program, int argc, char** argv,
                                      std::initializer_list<OptionSpec> options = {});

/// Ends the program for a bad argument: "NAME: WHY (try 'NAME --help')" on standard error and
/// exit status 2.
[[noreturn]] void refuse_arguments(const Program& program, std::string_view why);

}  // namespace celkit::tool

#endif
