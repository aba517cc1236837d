// Writing lines: formatted writes under a Format, and free-form writes.

#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "celkit/textio.h"
#include "textio_internal.h"

namespace celkit::text {
namespace {

constexpr const char* kNumber = "a double";
constexpr std::size_t kShort = 32;  // a field of at most this many characters and leading blanks
constexpr const char* kText = "a text";

bool is_text(double) { return false; }
bool is_text(const Item& item) { return item.is_text(); }
double value_of(double x) { return x; }
double value_of(const Item& item) { return item.value(); }

// Runs at exit: output that never reached its destination is a failure, not a success.
void check_stdout_at_exit() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int err = errno;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_invocation_short_name,
                 std::strerror(err != 0 ? err : EIO));
    std::_Exit(1);
  }
}

}  // namespace

Writer::Writer(std::FILE* out) noexcept : out_(out) {
  if (out == stdout) {
    // Once per process, before anything is written: a large buffer keeps the many short lines
    // of a big run cheap, and the check at exit catches output that never arrived.
    static char buffer[1 << 16];
    static const bool set_up =
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer) == 0 && std::atexit(check_stdout_at_exit) == 0;
    (void)set_up;
  }
}

void Writer::write(const Format& format, std::initializer_list<Item> items) {
  run(format, std::span<const Item>(items.begin(), items.size()));
}

void Writer::write(const Format& format, std::span<const Item> items) { run(format, items); }

void Writer::write(const Format& format, std::span<const double> values) { run(format, values); }

void Writer::write_free(std::int32_t value) {
  char text[16] = {' '};
  char* end = std::to_chars(text + 1, text + sizeof text - 1, value).ptr;  // room for the line end
  *end++ = '\n';
  put(text, static_cast<std::size_t>(end - text));
  drain();
}

void Writer::write_free(std::string_view text) {
  put(" ", 1);
  put(text.data(), text.size());
  put("\n", 1);
  drain();
}

template <class Items>
void Writer::run(const Format& format, Items items) {
  if (!format.usable()) format.fail(format.error_.column, format.error_.expected, format.error_.found);

  struct Repeat {
    std::uint16_t open, left;
  };
  std::array<Repeat, 128> groups;  // the groups under way, innermost last
  std::size_t depth = 0;
  std::size_t next = 0;  // the next item
  std::size_t pc = 0;
  for (;;) {
    const Format::Op& op = format.ops_[pc];
    switch (op.code) {
      case Format::Code::field:
        for (unsigned r = op.r; r > 0; --r) {
          if (next == items.size()) goto done;
          field(format, op, items[next], next);
          ++next;
        }
        ++pc;
        break;
      case Format::Code::skip:
        pending_ += op.a;
        ++pc;
        break;
      case Format::Code::text:
        put(format.text_.data() + op.a, op.b);
        ++pc;
        break;
      case Format::Code::slash:
        for (unsigned r = op.r; r > 0; --r) end_line();
        ++pc;
        break;
      case Format::Code::open:
        groups[depth++] = Repeat{static_cast<std::uint16_t>(pc), op.r};
        ++pc;
        break;
      case Format::Code::close:
        if (--groups[depth - 1].left > 0) {
          pc = op.a + 1u;
        } else {
          --depth;
          ++pc;
        }
        break;
      case Format::Code::end:
        if (next == items.size()) goto done;
        if (!format.reversion_takes_items_) {
          char found[48];
          std::snprintf(found, sizeof found, "none for item %zu", next + 1);
          fail(format, op.column, "an F, E, D or A descriptor", found);
        }
        end_line();
        pc = format.reversion_;
        break;
    }
  }
done:
  end_line();
  drain();
}

template <class T>
void Writer::field(const Format& format, const Format::Op& op, const T& item, std::size_t number) {
  if ((op.kind == 'A') != is_text(item)) {
    char expected[48];
    char found[48];
    std::snprintf(expected, sizeof expected, "%s for %c", op.kind == 'A' ? kText : kNumber, op.kind);
    std::snprintf(found, sizeof found, "%s (item %zu)", op.kind == 'A' ? kNumber : kText, number + 1);
    fail(format, op.column, expected, found);
  }
  if constexpr (std::is_same_v<T, Item>) {
    if (op.kind == 'A') {
      // Right-justified in w columns, or cut to its first w; A alone takes the whole text.
      const std::string_view text = item.text();
      const std::size_t w = op.a == 0 ? text.size() : op.a;
      if (text.size() < w) put_blanks(w - text.size());
      put(text.data(), std::min(text.size(), w));
      return;
    }
  }
  char digits[detail::kNumberRoom];
  const std::size_t n = detail::edit_number(digits, value_of(item), op.kind, op.a, op.b);
  const std::size_t lead = pending_ + (op.a - n);  // blanks before the characters
  if (n <= kShort && lead <= kShort && buf_.size() - used_ >= 2 * kShort) {
    // The usual field: copies of a fixed length, the characters after it being scratch.
    char* const o = buf_.data() + used_;
    std::memset(o, ' ', kShort);
    std::memcpy(o + lead, digits, kShort);
    used_ += lead + n;
    pending_ = 0;
    line_empty_ = false;
    return;
  }
  put_blanks(op.a - n);
  put(digits, n);
}

void Writer::put(const char* s, std::size_t n) {
  if (n == 0) return;
  if (pending_ > 0) {
    const std::size_t blanks = pending_;
    pending_ = 0;
    put_blanks(blanks);
  }
  line_empty_ = false;
  if (n > buf_.size() - used_) {
    drain();
    if (n > buf_.size()) {
      fwrite_unlocked(s, 1, n, out_);
      return;
    }
  }
  std::memcpy(buf_.data() + used_, s, n);
  used_ += n;
}

void Writer::put_blanks(std::size_t n) {
  static constexpr char kBlanks[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  for (; n > sizeof kBlanks; n -= sizeof kBlanks) put(kBlanks, sizeof kBlanks);
  put(kBlanks, n);
}

void Writer::end_line() {
  pending_ = 0;  // blanks at the end of a line are not written
  put("\n", 1);
  line_empty_ = true;
}

void Writer::drain() {
  if (used_ > 0) fwrite_unlocked(buf_.data(), 1, used_, out_);
  used_ = 0;
}

void Writer::fail(const Format& format, unsigned column, const char* expected, const char* found) {
  if (!line_empty_) end_line();
  drain();
  format.fail(column, expected, found);
}

}  // namespace celkit::text
