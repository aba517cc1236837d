// Fuzz target records: the fixed-width record decoders of the element and observation records.
//
// Input: a first line "<count><name>", the rest the bytes of a record file. The count is the
// first byte less '0' held to -3..64; the name, the rest of that line, is cut or blank padded
// to the 9 characters of an element record's name field (its first 7 are the observation
// record's name). The file bytes are written to a file in a private temporary directory, then
//   read_elmts looks the name up there, taking the count-th match;
//   read_mpc reads the name's observations there, the count being the arrays' capacity;
//   decode_elmts decodes the first 131 file bytes as one record (blank padded: any byte, a line
//   end too, stands in any column), then each line of the file cut or padded to 131 columns.
// A malformed field stops the call it is in (fuzz builds throw where the kit exits); the next
// call goes on.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "celkit/records.h"
#include "fuzz_support.h"

namespace {

constexpr int kElementWidth = 131;      // columns of an element record
constexpr std::int32_t kCapacity = 64;  // the most observations asked for
// The file-name field, 30 characters blank padded, naming the file written in the directory.
constexpr char kFile[] = "records                       ";
static_assert(sizeof kFile == 31);

fuzz::MemoryFile* records = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::discard_stdout();
  fuzz::enter_temp_dir();
  static fuzz::MemoryFile file("records");
  records = &file;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  const auto* newline = static_cast<const char*>(std::memchr(text, '\n', size));
  const std::size_t head = newline != nullptr ? static_cast<std::size_t>(newline - text) : size;
  const std::size_t body = newline != nullptr ? head + 1 : size;

  const std::int32_t count =
      head > 0 ? std::clamp<std::int32_t>(static_cast<unsigned char>(text[0]) - '0', -3, kCapacity) : 1;
  std::array<char, 9> name;
  name.fill(' ');
  if (head > 1) std::memcpy(name.data(), text + 1, std::min<std::size_t>(head - 1, name.size()));

  const std::uint8_t* file = data + body;
  const std::size_t file_size = size - body;
  records->fill(file, file_size);

  std::array<double, 6> elements{};
  fuzz::guarded([&] { read_elmts(kFile, name.data(), elements.data(), count); });

  std::array<double, kCapacity> times, ra, dec;
  std::int32_t capacity = count;
  fuzz::guarded([&] { read_mpc(kFile, name.data(), times.data(), ra.data(), dec.data(), capacity); });

  // decode_elmts on exactly 131 characters, never more, as its callers give.
  std::array<char, kElementWidth> record;
  record.fill(' ');
  std::memcpy(record.data(), file, std::min<std::size_t>(file_size, record.size()));
  fuzz::guarded([&] { decode_elmts(record.data(), elements.data()); });
  const auto* line = reinterpret_cast<const char*>(file);
  const auto* end = line + file_size;
  while (line < end) {
    const auto* stop = std::find(line, end, '\n');
    record.fill(' ');
    std::memcpy(record.data(), line, std::min<std::size_t>(static_cast<std::size_t>(stop - line), record.size()));
    fuzz::guarded([&] { decode_elmts(record.data(), elements.data()); });
    line = stop + (stop < end ? 1 : 0);
  }
  return 0;
}
