// Fuzz targets elemvec, vecorb and icbuild: a program's own main (built here as program_main)
// on arbitrary standard input, its output sent to /dev/null.
//
// Input: the whole standard input. icbuild reads the ephemeris file QOREPH from the current
// directory: a private temporary directory holding the ephemeris tests' standard file
// (fuzz/corpus/ephemeris/standard, its path given at build time), with the reader reset before
// each input as a new process would find it.

#include <cstdint>
#include <filesystem>

#include "fuzz_support.h"

int program_main(int argc, char** argv);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::discard_stdout();
#ifdef FUZZ_EPHEMERIS_FILE
  const std::filesystem::path file = FUZZ_EPHEMERIS_FILE;
  fuzz::enter_temp_dir();
  std::filesystem::copy_file(file, "QOREPH");
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  celkit::ephem_detail::fuzz_reset();
  fuzz::StdinFrom input(data, size);
  // With no arguments, as the programs have always been run.
  fuzz::guarded([] {
    char name[] = "program";
    char* argv[] = {name, nullptr};
    program_main(1, argv);
  });
  return 0;
}
