// The main of a fuzz target replaying its seed corpus without libFuzzer: reads every file of the
// folders (or the files) named on the command line, then hands each to LLVMFuzzerTestOneInput
// in name order, after LLVMFuzzerInitialize as libFuzzer calls it. A fault ends the process as
// it would end the fuzzer (a crash, a sanitizer's report); finding no input at all is a failure.
//   fuzz_replay_<target> corpus-folder-or-file...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target; libFuzzer calls it once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::uint8_t> slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Read everything first: the targets' initialisation may change the current folder.
  std::vector<fs::path> paths;
  for (int a = 1; a < argc; ++a) {
    const fs::path given = fs::absolute(argv[a]);
    if (fs::is_directory(given)) {
      for (const auto& entry : fs::directory_iterator(given))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    } else if (fs::is_regular_file(given)) {
      paths.push_back(given);
    } else {
      std::fprintf(stderr, "replay: no file or folder %s\n", argv[a]);
      return 1;
    }
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs;
  for (const auto& path : paths) inputs.emplace_back(path.string(), slurp(path));
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }

  const fs::path start = fs::current_path();
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  // A private folder the target entered (fuzz::enter_temp_dir) is removed at the end.
  const fs::path entered = fs::current_path();

  for (const auto& [name, bytes] : inputs) {
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", name.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs, no fault\n", inputs.size());

  if (entered != start && entered.parent_path() == fs::temp_directory_path()) {
    fs::current_path(start);
    std::error_code ignored;
    fs::remove_all(entered, ignored);
  }
  return 0;
}
