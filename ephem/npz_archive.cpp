// A NumPy .npz archive built in memory (uncompressed zip of .npy files).

#include "npz_archive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "celkit/error.h"

namespace celkit::npz {

namespace {

// Turns doubles, integers and strings into .npy members and appends them one by one to a growing
// zip image. The add overloads reduce their argument to a dtype text, a shape text and raw bytes;
// add_entry puts a .npy header before the bytes, appends the member to body_ and notes its
// checksum, size and offset in entries_. finish then writes the directory from entries_ behind a
// copy of body_, so the two members must stay in step. Zip fields go out byte by byte through put,
// but array data is taken straight from memory, hence the assertion.
static_assert(std::endian::native == std::endian::little, "the .npy arrays are written as the machine holds them");

// Entry n is the CRC register after byte n has been shifted out, low bit first. For n = 128 seven
// shifts leave 1, and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t crc32(std::string_view data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : data) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

template <class T>
void put(std::vector<char>& out, T value) {
  // Low byte first by shifting, so 0x04034b50 goes out as 50 4b 03 04.
  for (std::size_t k = 0; k < sizeof(T); ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// Code points of UTF-8 text; celkit::Error for a malformed sequence.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
    // follow. A continuation byte in lead position gives -1.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0))
      throw Error("npz: a name is not UTF-8 text");  // a stray byte, or a sequence cut short
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one to three extra bytes. C3
    // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next >> 6) != 2) throw Error("npz: a name is not UTF-8 text");
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string shape_text(std::span<const std::size_t> shape) {
  std::string s = "(";
  for (std::size_t k = 0; k < shape.size(); ++k) s += (k == 0 ? "" : ", ") + std::to_string(shape[k]);
  // Without the trailing comma Python would read (3) as a number, not a tuple.
  return s + (shape.size() == 1 ? ",)" : ")");  // "()", "(3,)", "(3, 6)"
}

// The strings as UTF-32 items of one width.
std::string unicode_items(std::span<const std::u32string> texts, std::size_t width) {
  // Zero filling pads texts shorter than width, which must be at least the longest length. With
  // "ab" and "c" at width 2, "c" starts at byte 8 and bytes 12 to 15 stay zero.
  std::string data(texts.size() * width * 4, '\0');
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t k = 0; k < texts[i].size(); ++k) {
      const auto cp = static_cast<std::uint32_t>(texts[i][k]);
      std::memcpy(&data[(i * width + k) * 4], &cp, 4);
    }
  return data;
}

}  // namespace

void Archive::add_entry(std::string_view name, std::string_view descr, const std::string& shape,
                        std::string_view data) {
  // The .npy file: magic, version 1.0, the header padded with blanks to a multiple of 64
  // bytes (counting the first 10) and ended by a line feed, then the data.
  std::string header = "{'descr': '" + std::string(descr) + "', 'fortran_order': False, 'shape': " + shape + ", }";
  // One byte is kept for the line feed: a 60-character header gets 63 - 70 % 64 = 57 blanks, and
  // 10 + 60 + 57 + 1 = 128.
  header.append(63 - (10 + header.size()) % 64, ' ');
  header += '\n';
  std::string npy = "\x93NUMPY\x01";
  // Appended on its own, since a zero inside the literal would end it early.
  npy += '\0';
  npy += static_cast<char>(header.size() & 0xFF);
  npy += static_cast<char>(header.size() >> 8);
  npy += header;
  npy.append(data);

  const std::string file = std::string(name) + ".npy";
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  // The 30 bytes are the fixed part of the local header. Testing before anything is appended means
  // a refusal leaves the archive as it was.
  if (npy.size() >= kMax || body_.size() >= kMax - npy.size() - 30 - file.size())
    throw Error("npz: the archive would reach 4 GiB, beyond the plain zip format");
  // Taken before the header is written, so the offset points at the entry's local header.
  Entry entry{file, crc32(npy), npy.size(), body_.size()};
  put<std::uint32_t>(body_, 0x04034b50);  // local file header
  put<std::uint16_t>(body_, 20);          // version needed: 2.0
  put<std::uint16_t>(body_, 0);           // flags
  put<std::uint16_t>(body_, 0);           // stored
  put<std::uint16_t>(body_, 0);           // time 00:00
  // Year 0 since 1980, month 1 << 5, day 1. A constant date keeps the output dependent on the
  // contents alone.
  put<std::uint16_t>(body_, 0x21);        // date 1980-01-01
  put<std::uint32_t>(body_, entry.crc);
  // Compressed and uncompressed sizes are equal because the data is stored.
  put<std::uint32_t>(body_, static_cast<std::uint32_t>(npy.size()));
  put<std::uint32_t>(body_, static_cast<std::uint32_t>(npy.size()));
  put<std::uint16_t>(body_, static_cast<std::uint16_t>(file.size()));
  put<std::uint16_t>(body_, 0);
  body_.insert(body_.end(), file.begin(), file.end());
  body_.insert(body_.end(), npy.begin(), npy.end());
  entries_.push_back(std::move(entry));
}

// The product of shape must equal values.size(), with 1 for an empty shape.
void Archive::add(std::string_view name, std::span<const double> values, std::span<const std::size_t> shape) {
  add_entry(name, "<f8", shape_text(shape),
            std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double)));
}

void Archive::add(std::string_view name, std::int64_t value) {
  add_entry(name, "<i8", "()", std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
}

void Archive::add(std::string_view name, std::string_view text) {
  const std::u32string points = code_points(text);
  // An empty text still gets one item, a zero, which NumPy strips on reading.
  const std::size_t width = points.empty() ? 1 : points.size();
  add_entry(name, "<U" + std::to_string(width), "()", unicode_items(std::span(&points, 1), width));
}

void Archive::add(std::string_view name, std::span<const std::string> texts) {
  std::vector<std::u32string> points;
  // The width is known only after every text is decoded; an empty list gives "<U1" with shape
  // (0,).
  std::size_t width = 1;
  for (const auto& t : texts) {
    points.push_back(code_points(t));
    width = std::max(width, points.back().size());
  }
  const std::array<std::size_t, 1> shape{texts.size()};
  add_entry(name, "<U" + std::to_string(width), shape_text(shape), unicode_items(points, width));
}

std::vector<char> Archive::finish() const {
  // The end record counts entries in 16 bits, and 0xFFFF is the zip64 marker.
  if (entries_.size() >= 0xFFFF) throw Error("npz: too many arrays for the plain zip format");
  // Working on a copy leaves the archive unchanged, so more arrays may be added and finish called
  // again.
  std::vector<char> out = body_;
  const std::size_t directory = out.size();
  for (const auto& e : entries_) {
    put<std::uint32_t>(out, 0x02014b50);  // central directory header
    put<std::uint16_t>(out, 20);          // made by: version 2.0
    put<std::uint16_t>(out, 20);          // needed
    put<std::uint16_t>(out, 0);
    put<std::uint16_t>(out, 0);
    put<std::uint16_t>(out, 0);
    put<std::uint16_t>(out, 0x21);
    put<std::uint32_t>(out, e.crc);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(e.size));
    put<std::uint32_t>(out, static_cast<std::uint32_t>(e.size));
    put<std::uint16_t>(out, static_cast<std::uint16_t>(e.name.size()));
    put<std::uint16_t>(out, 0);  // extra
    put<std::uint16_t>(out, 0);  // comment
    put<std::uint16_t>(out, 0);  // disk
    put<std::uint16_t>(out, 0);  // internal attributes
    put<std::uint32_t>(out, 0);  // external attributes
    put<std::uint32_t>(out, static_cast<std::uint32_t>(e.offset));
    out.insert(out.end(), e.name.begin(), e.name.end());
  }
  const std::size_t directory_size = out.size() - directory;
  // 22 is the length of the end record written below, without a comment.
  if (out.size() >= std::numeric_limits<std::uint32_t>::max() - 22)
    throw Error("npz: the archive would reach 4 GiB, beyond the plain zip format");
  put<std::uint32_t>(out, 0x06054b50);  // end of central directory
  put<std::uint16_t>(out, 0);
  put<std::uint16_t>(out, 0);
  // Entries on this disk, then in total: the same for a single-part archive.
  put<std::uint16_t>(out, static_cast<std::uint16_t>(entries_.size()));
  put<std::uint16_t>(out, static_cast<std::uint16_t>(entries_.size()));
  put<std::uint32_t>(out, static_cast<std::uint32_t>(directory_size));
  put<std::uint32_t>(out, static_cast<std::uint32_t>(directory));
  put<std::uint16_t>(out, 0);
  return out;
}

}  // namespace celkit::npz
