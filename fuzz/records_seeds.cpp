// Writes the seed corpus of the records target from the record readers' own tests: the tests of
// tests/observations/records_test.cpp are run with their calls of read_elmts, read_mpc and
// decode_elmts renamed (by fuzz/CMakeLists.txt) to the recording routines below, which save each
// call's file, name and count in the target's input form (see records.cpp) and then make the
// call. Built by fuzz/CMakeLists.txt as records_seeds; run in fuzz/corpus/records. The outcome
// of the tests does not matter here (in this build a malformed field throws, so their death
// tests fail); only the inputs are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "celkit/records.h"

namespace {

// Saves "<count><name>\n<file text>" under a name made from its hash.
void save(std::int32_t count, const char* name, int name_length, const std::string& file_text) {
  std::string seed(1, static_cast<char>('0' + std::clamp<std::int32_t>(count, -3, 64)));
  seed.append(name, static_cast<std::size_t>(name_length));
  seed += '\n';
  seed += file_text;
  char file_name[32];
  std::snprintf(file_name, sizeof file_name, "%016zx", std::hash<std::string>{}(seed));
  std::ofstream(file_name, std::ios::binary) << seed;
}

// The text of the file named by a 30-character blank-padded field, or nothing when it cannot
// be read as a file.
bool file_text(const char* field, std::string& text) {
  std::string path(field, 30);
  path.erase(path.find_last_not_of(' ') + 1);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  if (!(all << in.rdbuf())) return false;
  text = all.str();
  return true;
}

}  // namespace

extern "C" void seed_read_elmts(const char* file, const char* name, double* elements, const std::int32_t& count) {
  std::string text;
  if (file_text(file, text)) save(count, name, 9, text);
  read_elmts(file, name, elements, count);
}

extern "C" void seed_read_mpc(const char* file, const char* name, double* times, double* ra, double* dec,
                              std::int32_t& count) {
  std::string text;
  if (file_text(file, text)) save(count, name, 7, text);
  read_mpc(file, name, times, ra, dec, count);
}

extern "C" void seed_decode_elmts(const char* record, double* elements) {
  save(1, "", 0, std::string(record, 131));
  decode_elmts(record, elements);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  (void)RUN_ALL_TESTS();
  return 0;
}
