/*
 * Builds an ephemeris file in one forward pass. The block table fixes the record length, which
 * sizes both the header records composed in memory and each Record the caller fills. The Writer
 * constructor makes its checks and lays out both header records before it creates the file, so a
 * refused header leaves a file already at that path untouched. After that, append adds data
 * records in the order of the calls, and close is the step that reports a late write failure.
 */
#include "ephem_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace celkit::ephem_writer {

namespace layout = celkit::ephem_layout;

namespace {

layout::BlockTable table_of(const Blocks& blocks) {
  layout::BlockTable ipt{};
  for (int b = 0; b < layout::kBlocks; ++b) ipt[b] = {blocks[b].start, blocks[b].ncoef, blocks[b].nsub};
  return ipt;
}

layout::ExtraTable extra_of(const Blocks& blocks) {
  layout::ExtraTable extra{};
  for (int b = 0; b < 2; ++b) {
    const Block& block = blocks[layout::kBlocks + b];
    extra[b] = {block.start, block.ncoef, block.nsub};
  }
  return extra;
}

// Copies the bytes in the machine's own order and checks no bounds; the constructor's length
// checks must come first. memcpy also serves offsets that are not aligned for T.
template <typename T>
void put(std::vector<unsigned char>& record, std::size_t offset, const T& value) {
  std::memcpy(record.data() + offset, &value, sizeof value);
}

// A text into a blank-padded field of `width` characters.
void put_text(std::vector<unsigned char>& record, std::size_t offset, const std::string& text, std::size_t width,
              const char* what) {
  // A text of exactly `width` characters fills the field, with no terminator after it.
  if (text.size() > width) throw std::runtime_error(std::string(what) + " longer than its field: " + text);
  std::memset(record.data() + offset, ' ', width);
  std::memcpy(record.data() + offset, text.data(), text.size());
}

}  // namespace

std::int64_t record_doubles(const Blocks& blocks) { return layout::record_doubles(table_of(blocks), extra_of(blocks)); }

Blocks packed(const std::array<std::array<std::int32_t, 2>, 15>& shape, std::int32_t first) {
  Blocks blocks{};
  // `next` is the 1-based index of the first free double. With first = 3, a block 1 of {8, 2}
  // takes 3 * 8 * 2 = 48 doubles, so the next block present starts at 51.
  std::int32_t next = first;
  for (int b = 1; b <= layout::kAllBlocks; ++b) {
    const auto [ncoef, nsub] = shape[b - 1];
    if (ncoef <= 0) continue;
    blocks[b - 1] = {next, ncoef, nsub};
    next += components(b) * ncoef * nsub;
  }
  return blocks;
}

// A span of 64 days in steps of 16 gives 4 records, one of 70 days gives 5, and an empty span
// still gives 1. The Writer does not count what is appended, so the caller must append this many.
std::int64_t data_records(const Header& header) {
  const double records = std::ceil((header.last - header.first) / header.step);
  return records < 1.0 ? 1 : static_cast<std::int64_t>(records);
}

Record::Record(const Blocks& blocks) : blocks_(blocks) {
  const std::int64_t doubles = record_doubles(blocks);
  // Tested before the cast below, which would turn a negative length into a huge one.
  if (doubles < 1) throw std::runtime_error("block table gives an empty record");
  values_.assign(static_cast<std::size_t>(doubles), 0.0);
}

std::span<double> Record::coefficients(int block, int sub, int comp) {
  if (block < 1 || block > layout::kAllBlocks) throw std::runtime_error("no such block");
  const Block& b = blocks_[block - 1];
  if (b.ncoef <= 0 || sub < 1 || sub > b.nsub || comp < 1 || comp > components(block))
    throw std::runtime_error("no such coefficients in block " + std::to_string(block));
  // Coefficients run fastest, then components, then sub-intervals. For start 3, ncoef 8 and three
  // components, sub 2 and comp 3 begin at 2 + 8 * 2 + 24 * 1 = 42, counted from 0.
  const std::int64_t at = std::int64_t{b.start} - 1 + std::int64_t{b.ncoef} * (comp - 1) +
                          std::int64_t{b.ncoef} * components(block) * (sub - 1);
  // A table made by hand can fail here: the block with the largest start sets the record length,
  // so a longer block that starts earlier may run past the end.
  if (at < 0 || at + b.ncoef > static_cast<std::int64_t>(values_.size()))
    throw std::runtime_error("block " + std::to_string(block) + " lies outside the record");
  return {values_.data() + at, static_cast<std::size_t>(b.ncoef)};
}

// Overwrites in place, so spans handed out by coefficients stay valid and one Record can serve for
// the whole file.
void Record::clear() { std::fill(values_.begin(), values_.end(), 0.0); }

Writer::Writer(const std::string& path, const Header& header) : path_(path) {
  const std::int64_t doubles = record_doubles(header.blocks);
  if (doubles < layout::kMinRecordDoubles)
    throw std::runtime_error("records of " + std::to_string(doubles) + " doubles cannot hold the 400 constant values");
  const std::size_t count = header.constants.size();
  if (count > static_cast<std::size_t>(layout::kMaxFileConstants)) throw std::runtime_error("more than 1000 constants");
  // Record 2 holds one double per constant, so the count is also bounded by the record length.
  if (count > static_cast<std::size_t>(doubles))
    throw std::runtime_error("records of " + std::to_string(doubles) + " doubles cannot hold the constant values");
  const auto ncon = static_cast<std::int32_t>(count);
  record_bytes_ = static_cast<std::size_t>(doubles) * sizeof(double);
  const layout::ExtraTable extra = extra_of(header.blocks);
  // Any nonzero field in the triples of blocks 14 and 15 selects the extended layout, even if
  // ncoef is 0.
  const bool extended = ncon > layout::kMaxConstants || extra != layout::ExtraTable{};
  if (extended && layout::extension_offset(ncon) + layout::kExtensionBytes > record_bytes_)
    throw std::runtime_error("record 1 cannot hold the names of " + std::to_string(ncon) + " constants");

  std::vector<unsigned char> first(record_bytes_, 0);
  for (std::size_t line = 0; line < header.titles.size(); ++line)
    put_text(first, layout::kTitleOffset + 84 * line, header.titles[line], 84, "title");
  // All 400 name fields are written, so those without a constant hold blanks and not zero bytes.
  for (std::size_t k = 0; k < static_cast<std::size_t>(layout::kMaxConstants); ++k) {
    const std::string name = k < header.constants.size() ? header.constants[k].name : std::string();
    put_text(first, layout::kNamesOffset + layout::kNameLength * k, name, layout::kNameLength, "constant name");
  }
  put(first, layout::kSpanOffset, header.first);
  put(first, layout::kSpanOffset + 8, header.last);
  put(first, layout::kSpanOffset + 16, header.step);
  // The full count is stored even above 400, since the place of the extension depends on it.
  put(first, layout::kNconOffset, ncon);
  put(first, layout::kAuOffset, header.au);
  put(first, layout::kEmratOffset, header.emrat);
  for (int b = 1; b <= layout::kBlocks; ++b) {
    const Block& block = header.blocks[b - 1];
    const std::array<std::int32_t, 3> triple{block.start, block.ncoef, block.nsub};
    put(first, layout::ipt_offset(b), triple);
  }
  put(first, layout::kNumdeOffset, header.numde);
  if (extended) {
    for (std::size_t k = layout::kMaxConstants; k < count; ++k)
      put_text(first, layout::kMoreNamesOffset + layout::kNameLength * (k - layout::kMaxConstants),
               header.constants[k].name, layout::kNameLength, "constant name");
    put(first, layout::extension_offset(ncon), extra);
  }

  std::vector<unsigned char> second(record_bytes_, 0);
  for (std::size_t k = 0; k < header.constants.size(); ++k) put(second, 8 * k, header.constants[k].value);

  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  if (std::fwrite(first.data(), 1, first.size(), file_) != first.size() ||
      std::fwrite(second.data(), 1, second.size(), file_) != second.size())
    throw std::runtime_error("cannot write " + path);
}

void Writer::append(const Record& record) {
  const auto values = record.doubles();
  // Only the length is compared. A Record built from another block table of equal length would
  // pass, so it must come from the header's own table.
  if (values.size() * sizeof(double) != record_bytes_)
    throw std::runtime_error("a record of another length than the header's");
  if (file_ == nullptr || std::fwrite(values.data(), sizeof(double), values.size(), file_) != values.size())
    throw std::runtime_error("cannot write " + path_);
}

// Output is buffered, so a full disk may show only when fclose flushes. The pointer is cleared
// before the throw so that the destructor does not close it again; a second close does nothing,
// and a later append throws.
void Writer::close() {
  if (file_ == nullptr) return;
  const int status = std::fclose(file_);
  file_ = nullptr;
  if (status != 0) throw std::runtime_error("cannot write " + path_);
}

// A destructor must not throw, so a failed flush goes unreported here; call close to learn of it.
Writer::~Writer() {
  if (file_ != nullptr) std::fclose(file_);
}

}  // namespace celkit::ephem_writer
