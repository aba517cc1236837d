/*
 * Scans the arguments left to right, collecting file names in the order given, and stops at the
 * first unusable one, returning its message in fault.
 */
#include "ephemeris_option.h"

namespace icbuild {

EphemerisOption ephemeris_option(int argc, char** argv) {
  EphemerisOption option;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--ephemeris") {
      if (k + 1 == argc) {
        option.fault = "--ephemeris needs a file";
        return option;
      }
      option.files.emplace_back(argv[++k]);
    } else if (arg.starts_with("--ephemeris=")) {
      // The prefix, equals sign included, is 12 characters long.
      option.files.emplace_back(arg.substr(12));
    } else {
      option.fault = "unknown argument " + arg;
      return option;
    }
  }
  return option;
}

}  // namespace icbuild
