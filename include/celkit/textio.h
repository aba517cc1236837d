#ifndef CELKIT_TEXTIO_H
#define CELKIT_TEXTIO_H

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "celkit/api.h"

// Formatted text input and output of the celkit programs.
//
// The programs read their standard input with a Reader and write their standard output with a
// Writer; numeric lines are written under a Format, parsed once from a format text such as
// "(3(1x,e25.16))" and reused for every write.
//
//   celkit::text::Reader in;                      // standard input
//   celkit::text::Writer out;                     // standard output
//   const double epoch = in.read_double();        // free-form reads, each on a new line
//   const std::int32_t centre = in.read_int();
//   const bool embflag = in.read_logical();
//   const celkit::text::Format fmt = in.read_format();   // a whole line, 255 characters
//   static const celkit::text::Format head("('# k_gauss = ', e22.16)");
//   out.write(head, {k});                         // one double
//   out.write_free(10);                           // the line " 10"
//   double pos[3];
//   in.read(pos);                                 // three values, may run over lines
//   out.write(fmt, pos);                          // a whole array
//   out.write_free("0.0");                        // the line " 0.0"
//
// Fatal errors. Text that cannot be read where a value is due, the end of the input where a
// value or line is due, and a format that cannot be used end the program: standard output is
// flushed (every line written before stays written), one line goes to standard error, and the
// process exits with status 1. The line reads
//   <program>: input line <n>: expected <what>, found <what>
// for input, where <what> expected is "a number", "a 32-bit integer", "a logical (T or F)" or
// "a line", and found is the value in double quotes (cut after 40 characters with "..."), ","
// for an empty value, or end of input; for example
//   icbuild: input line 3: expected a logical (T or F), found "yes"
//   elemvec: input line 7: expected a number, found end of input
// and for a format, reported by the first write that uses it (a format is parsed when it is
// made, and what is wrong is kept until then):
//   icbuild: format "(3(1x,g25.16))" (input line 4), column 7: expected an edit descriptor
//   (F, E, D, A, X, /, quoted text or a group), found "g"
// (one line; "(input line n)" is left out for a format fixed in the program). Quoted input, the
// value or the format, shows every byte outside printable ASCII, and the backslash, as \xNN
// (after the cut at 40 characters), so binary input puts no control bytes on the terminal:
//   vecorb: input line 3: expected a number, found "\x01\x1b[2J\xff"
// <program> is the name the program was started under. Input lines are counted from 1; "end of
// input" names the line after the last one.
//
// Output goes through the C stdio stream, so exit() flushes it.
//
// Library callers that must not end the process (the Python package) hold an
// ErrorsAsExceptions while they read or write: the same faults then throw celkit::Error.

namespace celkit::text {

/// A format parsed from its text: the edit descriptors as a small fixed-capacity program.
///
/// Given:
///   text   the format text: a parenthesised list of descriptors, at most 255 characters up to
///          its closing parenthesis (a blank-padded 255-character line is fine); what follows
///          the closing parenthesis is ignored
///   line   the input line the text came from, named in error reports; 0 for a format fixed in
///          the program
/// Notes:
///   1. Descriptors, letters in either case, blanks outside quotes ignored:
///        Fw.d   the value rounded to d decimals, right-justified in w columns
///        Ew.d   "0.", d digits, "E", the exponent's sign and two digits, right-justified in w
///        Dw.d   as E with the letter "D"
///        A, Aw  a text item: whole (A), or right-justified in w columns, or cut to its first
///               w characters (Aw)
///        nX, X  n blanks (X alone is one); blanks at the end of a line are not written, as a
///               position is only filled when something follows it on the line
///        'text' "text"  written unchanged; a doubled quote inside stands for one quote
///        /      a new line
///        r(...) a group repeated r times; groups nest
///      A repeat count r may precede F, E, D, A, /, and a group. Descriptors are separated by
///      commas; a comma next to a / may be left out. Counts, widths and digit counts are
///      whole numbers from 1 to 32767 (F may have 0 decimals; E and D need at least one digit;
///      at most 255 decimals or digits).
///   2. Anything else (G, I, L, P, T, H, :, a missing width, a trailing comma, an unbalanced
///      parenthesis, an empty or blank text) makes the format unusable, and so does a format
///      one whole pass through which, each group with its full repeat count, comes to more
///      than 65536 characters, counting each field's width, each blank of X, each character
///      of quoted text and each line end (at least one for every step): nested counts could
///      otherwise ask a 255-character text for a write that never ends. This is not reported
///      here: the first write that uses the format ends the program with the error report.
///   3. Numbers, decided here where the notation leaves a choice:
///      - Rounding is correct rounding of the double's exact binary value, ties to even
///        (2.5 in F4.0 gives "  2.", 0.125 in F5.2 gives " 0.12").
///      - A value below 1 in magnitude keeps its "0." when the field has room and drops the
///        zero when that is what makes it fit (-0.5 in F5.2 gives "-0.50", in F4.2 "-.50");
///        the same holds for the "0." of E and D.
///      - The sign is that of the value, also when the printed digits are all zero: -0.001 in
///        F6.2 gives " -0.00", and -0.0 in E10.3 gives "-0.000E+00".
///      - An exponent beyond two digits drops its letter: 1e100 in E11.4 gives " 0.1000+101".
///      - A value too wide for its field fills the field with asterisks.
///      - A value that is not a number is written "NaN" right-justified; infinities as
///        "Infinity" or "-Infinity", or "Inf" or "-Inf" where the long form does not fit;
///        asterisks where neither fits.
class Format {
 public:
  CELKIT_API explicit Format(std::string_view text, std::int64_t line = 0) noexcept;

  /// True when the text is a usable format.
  [[nodiscard]] bool usable() const noexcept { return error_.expected == nullptr; }

 private:
  friend class Writer;
  static constexpr std::size_t kMaxText = 255;

  enum class Code : std::uint8_t { field, skip, text, slash, open, close, end };
  // One step of the program. field: kind 'F', 'E', 'D' or 'A', width a (0: A without width),
  // digits b, repeat r. skip: a blanks. text: b characters of text_ from a. slash: r new lines.
  // open: group repeated r times, its close at a. close: its open at a. end: the final ")".
  struct Op {
    Code code;
    char kind;
    std::uint16_t a, b, r, column;
  };
  struct Error {
    const char* expected = nullptr;  // null: usable
    std::uint16_t column = 0;
    char found[24] = {};  // what stood there, or a description
  };

  void parse() noexcept;
  // Ends the program with a report on this format: column, what was expected, what was found.
  [[noreturn]] void fail(unsigned column, const char* expected, const char* found) const;

  std::array<Op, kMaxText + 2> ops_{};
  std::array<char, kMaxText> text_{};  // the format text, for quoted texts and error reports
  std::uint16_t text_length_ = 0;
  std::uint16_t op_count_ = 0;
  std::uint16_t reversion_ = 0;         // where the program restarts when items remain at the end
  bool reversion_takes_items_ = false;  // whether that part of the program takes any item
  std::int64_t line_ = 0;
  Error error_;
};

/// An item of a formatted write: a double (for F, E, D) or a text (for A).
class Item {
 public:
  constexpr Item(double value) noexcept : value_(value) {}
  // A text: a string literal, a std::string, a std::string_view (for a blank-padded
  // character array of n characters, std::string_view(array, n)).
  template <class T>
  requires std::convertible_to<const T&, std::string_view>
  constexpr Item(const T& text) noexcept : text_(text), is_text_(true) {}
  // An integer is neither: write it free-form, or convert it to double on purpose.
  template <std::integral T>
  Item(T) = delete;

  [[nodiscard]] constexpr bool is_text() const noexcept { return is_text_; }
  [[nodiscard]] constexpr double value() const noexcept { return value_; }
  [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

 private:
  double value_ = 0.0;
  std::string_view text_;
  bool is_text_ = false;
};

/// While an object of this type lives, the fatal errors of the text facility in the calling
/// thread throw celkit::Error instead of ending the program.
///
/// Notes:
///   1. The error's what() is the report's line without "<program>: " (for a format:
///      format "(a25)", column 2: expected a text for A, found a double (item 1)); nothing goes to
///      standard error and standard output is not flushed.
///   2. A Writer that threw has handed part of its lines to its stream (as before an exit):
///      callers write to a stream of their own and drop it on the exception.
///   3. Objects nest; the previous behaviour comes back when the outermost one ends.
class ErrorsAsExceptions {
 public:
  CELKIT_API ErrorsAsExceptions() noexcept;
  CELKIT_API ~ErrorsAsExceptions();
  ErrorsAsExceptions(const ErrorsAsExceptions&) = delete;
  ErrorsAsExceptions& operator=(const ErrorsAsExceptions&) = delete;

 private:
  bool previous_;
};

/// Writes lines to a C stdio stream (standard output by default).
///
/// Each call writes whole lines: it starts a new line and ends its last line. A call's lines
/// are handed to the stream before it returns, so they stay in order with anything else
/// written to the same stream, and exit() flushes them.
class Writer {
 public:
  /// Writes to `out`. For standard output, the first writer also gives the stream a 64 KiB
  /// buffer (so make it before anything is written to standard output) and makes the process
  /// check at exit that everything written reached its destination: a full disk or a closed
  /// pipe then gives the report "<program>: cannot write standard output: <reason>" and exit
  /// status 1 instead of a silent 0.
  CELKIT_API explicit Writer(std::FILE* out = stdout) noexcept;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  /// Formatted write of numbers and texts.
  ///
  /// Given:
  ///   format   the format
  ///   items    doubles for F, E and D, texts for A, in order
  /// Notes:
  ///   1. When the items run out, output goes on up to the next descriptor that would take
  ///      one, or to the final parenthesis, and the line ends. With no items at all, that is
  ///      everything before the first F, E, D or A.
  ///   2. At the final parenthesis with items left, a new line begins and the format restarts
  ///      at the last group directly inside the outer parentheses, with its repeat count, or
  ///      at the start when there is no such group: "(1x,e25.16)" writes three values on
  ///      three lines.
  ///   3. Fatal errors (see the top of this header): an unusable format, before anything of
  ///      this write is written; a double meeting A or a text meeting F, E or D; items left
  ///      when the part of the format that would be repeated takes none ("('x')" with an
  ///      item). The last two end the line written so far before the report.
  CELKIT_API void write(const Format& format, std::initializer_list<Item> items);
  /// Formatted write of an array of doubles (as above).
  CELKIT_API void write(const Format& format, std::span<const double> values);
  /// Formatted write of an array of items (as above).
  CELKIT_API void write(const Format& format, std::span<const Item> items);

  /// Free-form write of an integer: a blank and the decimal value, " 10" or " -3".
  CELKIT_API void write_free(std::int32_t value);
  /// Free-form write of a text: a blank and the text as given (trailing blanks included).
  CELKIT_API void write_free(std::string_view text);

 private:
  template <class Items>
  void run(const Format& format, Items items);
  template <class T>
  void field(const Format& format, const Format::Op& op, const T& item, std::size_t number);
  void put(const char* s, std::size_t n);
  void put_blanks(std::size_t n);
  void end_line();
  void drain();
  [[noreturn]] void fail(const Format& format, unsigned column, const char* expected, const char* found);

  std::FILE* out_;
  std::size_t used_ = 0;     // characters waiting in buf_
  std::size_t pending_ = 0;  // blanks from X, written when something follows on the line
  bool line_empty_ = true;   // nothing written yet on the current line
  std::array<char, 4096> buf_;
};

/// Reads free-form values and whole lines from a C stdio stream (standard input by default).
///
/// Every read starts at the next line of the input. A free-form read takes its values from
/// that line and, when it needs more, from the lines after it; what is left of its last line
/// is skipped.
///
/// Notes:
///   1. Values are separated by blanks (also tabs), by a comma with any blanks around it, or
///      by line ends. Blank lines are passed over. Two commas with no value between them are an
///      error, not an empty value.
///   2. Numbers are decimal, with an optional sign, point and exponent; the exponent letter
///      may be E, e, D or d, or left out before a signed exponent (1.5D-3, 1.5d-3, 1.5E+02,
///      0.1000+101). NaN and Infinity (any case) read as such. Conversion is correctly
///      rounded: a value beyond the double range reads as an infinity, one too small for the
///      smallest subnormal as zero.
///   3. Integers are whole decimal numbers with an optional sign in the 32-bit range; "1.0"
///      is not an integer.
///   4. A logical is T or F in either case, optionally after a point and followed by further
///      characters: .TRUE., .false., T, f, tru.
///   5. A carriage return at the end of a line is taken as part of the line end.
///   6. Text that is not the value due, and the end of the input where a value or a line is
///      due, end the program with the report described at the top of this header.
class Reader {
 public:
  explicit Reader(std::FILE* in = stdin) noexcept : in_(in) {}
  CELKIT_API ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  /// Free-form read of values.size() doubles.
  CELKIT_API void read(std::span<double> values);
  /// Free-form read of one double.
  CELKIT_API double read_double();
  /// Free-form read of one 32-bit integer.
  CELKIT_API std::int32_t read_int();
  /// Free-form read of one logical.
  CELKIT_API bool read_logical();

  /// Whole-line read: the next line's first text.size() characters, blank padded.
  CELKIT_API void read_line(std::span<char> text);
  /// Whole-line read of a format: the next line's first 255 characters, blank padded, parsed
  /// as a Format that names this line in its error reports.
  CELKIT_API Format read_format();

  /// Number of lines read so far (the line the last read ended on).
  [[nodiscard]] std::int64_t line() const noexcept { return line_; }

 private:
  bool next_line();
  void skip_to_value(const char* expected);
  void skip_separator();
  std::string_view next_token(const char* expected);
  [[noreturn]] void fail(const char* expected, std::string_view found);

  std::FILE* in_;
  char* buf_ = nullptr;  // the current line, from getline (grown, never shrunk)
  std::size_t capacity_ = 0;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  std::int64_t line_ = 0;
};

/// The value of one number written as Reader's free-form reads take it (Reader's note 2).
///
/// Given:
///   token   the number's text, nothing before or after it: an optional sign, digits with an
///           optional point, an optional exponent with E, e, D, d or no letter before a signed
///           exponent (1.5D-3, 0.1000+101); NaN and Infinity in any case
/// Returned:
///   value   the correctly rounded double (an infinity beyond the double range, zero below the
///           smallest subnormal)
/// Returns:
///   true; false when `token` is not one number (value is then unspecified).
CELKIT_API bool parse_number(std::string_view token, double& value) noexcept;

}  // namespace celkit::text

#endif
