// Fuzz target text_session: the free-form reader, whole-line and format reads, and the
// writes of the text facility's test program (tests/textio/probe.cpp, built here with its main
// renamed program_main) on arbitrary standard input.
//
// Input: the program's operations on the first line, blank separated (as its arguments), then
// its standard input. Counts are held small (at most 64 values, 512 characters, 32
// operations), and writes under the read format only follow a format read, as the program
// takes its arguments from its caller, not from its input.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"

int program_main(int argc, char** argv);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::discard_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  const auto* newline = static_cast<const char*>(std::memchr(text, '\n', size));
  const std::size_t head = newline != nullptr ? static_cast<std::size_t>(newline - text) : size;

  std::vector<std::string> ops{"textio_probe"};
  bool have_format = false;
  std::size_t at = 0;
  while (at < head && ops.size() <= 32) {
    const std::size_t end = std::min(head, static_cast<std::size_t>(std::find(text + at, text + head, ' ') - text));
    std::string op(text + at, end - at);
    at = end + 1;
    if (op.empty()) continue;
    const int n = op.size() > 1 ? std::atoi(op.c_str() + 1) : 0;
    const char c = op[0];
    if (std::strchr("dilsfwthnb", c) == nullptr) continue;
    if ((c == 'w' || c == 't') && !have_format) continue;
    if (c == 'f') have_format = true;
    const int limit = c == 's' ? 512 : 64;
    // Appended rather than joined with +, which g++ 12 misreads as an overlapping copy (-Wrestrict).
    std::string kept(1, c);
    kept += std::to_string(std::clamp(n, 0, limit));
    ops.push_back(std::move(kept));
  }
  std::vector<char*> argv;
  for (auto& op : ops) argv.push_back(op.data());
  argv.push_back(nullptr);

  const std::size_t rest = newline != nullptr ? head + 1 : size;
  fuzz::StdinFrom input(data + rest, size - rest);
  fuzz::guarded([&] { program_main(static_cast<int>(ops.size()), argv.data()); });
  return 0;
}
