#ifndef CELKIT_TOOLS_ICBUILD_EPHEMERIS_OPTION_H
#define CELKIT_TOOLS_ICBUILD_EPHEMERIS_OPTION_H

// icbuild's option --ephemeris PATH: the ephemeris to read instead of QOREPH in the current
// folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace icbuild {

/// The files of `--ephemeris PATH` (the option may be repeated: kernels and a text constants
/// file opened together); empty when the option is not given. Arguments it does not know give
/// a message in `fault`.
struct EphemerisOption {
  std::vector<std::filesystem::path> files;
  std::optional<std::string> fault;
};
EphemerisOption ephemeris_option(int argc, char** argv);

}  // namespace icbuild

#endif
