// Fuzz target format_write: the format parser and the formatted writer.
//
// Input: the format text up to the first line end, then the items of one write, each a tag
// byte followed by its value: an even tag, a double from the next 8 bytes (little-endian, any
// bit pattern); an odd tag, a text of (tag >> 1) % 64 bytes. The items are written under the
// format as a list of items, and the doubles alone as an array.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "celkit/textio.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kMaxItems = 16;  // a write does work linear in its items
std::FILE* sink = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::discard_stdout();
  sink = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  const auto* newline = static_cast<const char*>(std::memchr(text, '\n', size));
  const std::size_t text_size = newline != nullptr ? static_cast<std::size_t>(newline - text) : size;
  const celkit::text::Format format(std::string_view(text, text_size), size % 7);

  std::vector<celkit::text::Item> items;
  std::vector<double> values;
  std::size_t at = newline != nullptr ? text_size + 1 : size;
  while (at < size && items.size() < kMaxItems) {
    const std::uint8_t tag = data[at++];
    if (tag % 2 == 0) {
      double x = 0.0;
      std::memcpy(&x, data + at, std::min<std::size_t>(8, size - at));
      at = std::min(size, at + 8);
      items.emplace_back(x);
      values.push_back(x);
    } else {
      const std::size_t n = std::min<std::size_t>((tag >> 1) % 64, size - at);
      items.emplace_back(std::string_view(text + at, n));
      at += n;
    }
  }

  // A writer per write, as a failed write ends the program that made it.
  fuzz::guarded([&] { celkit::text::Writer(sink).write(format, items); });
  fuzz::guarded([&] { celkit::text::Writer(sink).write(format, values); });
  return 0;
}
