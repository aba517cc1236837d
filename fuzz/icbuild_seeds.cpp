// Writes the seed corpus of the icbuild target from icbuild's own tests: the tests of
// tests/icbuild/icbuild_test.cpp are run with their program runs renamed (by
// fuzz/CMakeLists.txt) to the recording routine below, which saves the standard input of each
// run and runs nothing. Built by fuzz/CMakeLists.txt as icbuild_seeds; run in
// fuzz/corpus/icbuild. The outcome of the tests does not matter here (no program runs, so
// they fail); only the inputs are kept.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "support/run_program.h"

namespace celkit::test {

ProgramRun seed_run_program(const std::string&, const std::string& input, const std::filesystem::path&,
                            const std::vector<std::string>&) {
  char file_name[32];
  std::snprintf(file_name, sizeof file_name, "%016zx", std::hash<std::string>{}(input));
  std::ofstream(file_name, std::ios::binary) << input;
  return {"", "", 0};
}

}  // namespace celkit::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  (void)RUN_ALL_TESTS();
  return 0;
}
