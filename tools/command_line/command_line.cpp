// The programs' shared command line.

#include "command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace celkit::tool {

namespace {

// Output is buffered, so a failed write may appear only at the flush; ferror also catches one that
// happened earlier.
[[noreturn]] void finish_stdout() { std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1); }

// The pointer refers to the caller's list and must not outlive it.
const OptionSpec* find(std::initializer_list<OptionSpec> options, std::string_view name) {
  for (const auto& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

}  // namespace

void refuse_arguments(const Program& program, std::string_view why) {
  // A string_view need not end in a null, hence the explicit length.
  std::fprintf(stderr, "%s: %.*s (try '%s --help')\n", program.name, static_cast<int>(why.size()), why.data(),
               program.name);
  std::exit(2);
}

std::vector<Given> parse_command_line(const Program& program, int argc, char** argv,
                                      std::initializer_list<OptionSpec> options) {
  std::vector<Given> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Arguments are handled left to right, so a bad one before --help is refused first.
    if (arg == "--help" || arg == "-h") {
      std::fputs(program.usage, stdout);
      std::fputs(program.help, stdout);
      finish_stdout();
    }
    if (arg == "--version") {
      std::printf("%s (celkit) %s\n", program.name, CELKIT_VERSION);
      finish_stdout();
    }
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    // Only the first '=' splits: --format=a=b gives the value a=b, and --format= gives an empty
    // value that still counts as given.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    if (name == "--help" || name == "--version") refuse_arguments(program, std::string(name) + " takes no value");
    const OptionSpec* spec = find(options, name);
    if (spec == nullptr) {
      if (!arg.starts_with("-") || arg == "-")
        refuse_arguments(program, "unexpected argument '" + std::string(arg) + "'");
      refuse_arguments(program, "unknown option '" + std::string(name) + "'");
    }
    if (!spec->takes_value && has_value) refuse_arguments(program, std::string(name) + " takes no value");
    if (spec->takes_value && !has_value) {
      if (i + 1 >= argc) refuse_arguments(program, std::string(name) + " wants a value");
      // The next word is taken whatever it looks like, even --help, and the increment keeps it
      // from being parsed again.
      value = argv[++i];
    }
    // The value is a view into argv, not a copy.
    given.emplace_back(spec->name, value);
  }
  return given;
}

}  // namespace celkit::tool
