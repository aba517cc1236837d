// Readers of orbit files: the minor planets' one-line orbits, the comets' one-line orbits and a
// plain CSV. Each reads its input a block at a time and holds nothing but the result.

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_internal.h"
#include "celkit/error.h"
#include "celkit/orbits.h"
#include "celkit/utilities.h"

namespace celkit {

namespace {

// Turns text orbit files into Orbits, with angles in radians and each orbit reduced to perihelion
// distance, eccentricity, three angles and the time since perihelion. read() takes lines from a
// LineSource, picks the format from the first line that is not blank unless the caller named one,
// and passes data lines through each() to one of three line readers. These append only after their
// checks; a fault travels as a BadLine, which each() turns into an Error or an entry in skipped.
// The vectors names, epochs, elements and gm stay in step, with six elements to an orbit.
constexpr double kRadian = std::numbers::pi / 180.0;

// Lines of a stream, read in blocks; a line's view lasts until the next call.
class LineSource {
 public:
  explicit LineSource(std::istream& in) : in_(in), buffer_(1 << 20) {}

  // Bytes [begin_, end_) of the buffer are read but not yet handed out. Each pass looks there for
  // a newline; failing that, it moves the rest to the front, reads more and looks again.
  bool next(std::string_view& line) {
    for (;;) {
      const char* start = buffer_.data() + begin_;
      if (const void* nl = std::memchr(start, '\n', end_ - begin_)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
        line = finish(start, length);
        begin_ += length + 1;
        return true;
      }
      // A last line without a newline is still returned, once. A file that ends in a newline
      // yields no extra empty line, because begin_ then equals end_.
      if (eof_) {
        if (begin_ == end_) return false;
        line = finish(start, end_ - begin_);
        begin_ = end_;
        return true;
      }
      // The unfinished line goes to the front so that the free space is in one piece behind it.
      // This may overwrite earlier lines, which is why their views do not last.
      std::memmove(buffer_.data(), start, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());  // a line longer than a block
      in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
      end_ += static_cast<std::size_t>(in_.gcount());
      // A short read may still have delivered bytes, so the loop goes round again instead of
      // returning here. A read error ends the lines in the same way; read() tells it apart with
      // bad().
      if (!in_) eof_ = true;
    }
  }
  // Number of the line last returned, from 1, blank lines included.
  [[nodiscard]] std::size_t number() const { return number_; }

 private:
  std::string_view finish(const char* start, std::size_t length) {
    ++number_;
    // Drops the CR of a CR LF line end, which would otherwise count towards the line's length.
    if (length > 0 && start[length - 1] == '\r') --length;
    return {start, length};
  }
  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0, number_ = 0;
  bool eof_ = false;
};

// A line's fault, thrown inside a reader and turned into an Error or a skipped line.
struct BadLine {
  OrbitLineFault fault;
};

// The casts matter for bytes above 127: isspace is undefined for negative values other than EOF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool blank(std::string_view s) { return trim(s).empty(); }

// A finite number filling the whole of `text` (blanks around it allowed).
std::optional<double> number(std::string_view text) {
  text = trim(text);
  // from_chars takes no leading plus sign, so "+1.5" would be refused without this.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end test is what refuses "1.5x".
  // It also reads "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || text.empty())
    return std::nullopt;
  return value;
}

// For "12.5" the parse stops at the point and the end test gives nothing; a value too large for
// int is refused through ec.
std::optional<int> whole_number(std::string_view text) {
  text = trim(text);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// One line of a fixed-column file: fields by their first and last column (from 1).
class FixedLine {
 public:
  FixedLine(std::string_view line, std::size_t number) : line_(line), number_(number) {}

  // `cut` says that the line ended before the field did. `found` is copied into a string because a
  // fault kept in skipped outlives the line's view.
  [[noreturn]] void fail(std::size_t column, std::string expected, std::string_view found, bool cut = false) const {
    throw BadLine{{number_, column, std::move(expected), std::string(trim(found)), cut}};
  }
  // The text of columns first to last; the line must reach `last`.
  std::string_view text(std::size_t first, std::size_t last, const char* what) const {
    // A line of 30 characters asked for columns 27 to 35 fails at column 27 and reports columns 27
    // to 30 as found. The test on `first` keeps substr from throwing on a still shorter line.
    if (line_.size() < last) fail(first, what, first <= line_.size() ? line_.substr(first - 1) : "", true);
    return line_.substr(first - 1, last - first + 1);
  }
  // Whatever of columns first to last the line holds.
  std::string_view optional_text(std::size_t first, std::size_t last) const {
    if (line_.size() < first) return {};
    // substr clamps the count, so a line that ends inside the field gives the part it has.
    return line_.substr(first - 1, last - first + 1);
  }
  double value(std::size_t first, std::size_t last, const char* what) const {
    const auto t = text(first, last, what);
    const auto v = number(t);
    if (!v) fail(first, std::string("a number (") + what + ")", t);
    return *v;
  }
  int whole(std::size_t first, std::size_t last, const char* what) const {
    const auto t = text(first, last, what);
    const auto v = whole_number(t);
    if (!v) fail(first, std::string("a whole number (") + what + ")", t);
    return *v;
  }

 private:
  std::string_view line_;
  std::size_t number_;
};

// ---------------------------------------------------------------------------------------------
// The minor planets' one-line orbits

bool looks_like_mpc(std::string_view line) {
  // The line must reach column 103, where the semimajor axis ends, and hold a date in columns 21
  // to 25. The length test comes first and keeps substr in range.
  return line.size() >= 103 && catalogue::packed_epoch(line.substr(20, 5)).has_value();
}

bool dashes(std::string_view line) {
  line = trim(line);
  // At least ten dashes, so that neither an empty line nor a short dash ends a header.
  return line.size() >= 10 && line.find_first_not_of('-') == std::string_view::npos;
}

void read_mpc_line(std::string_view raw, std::size_t line_number, Orbits& out) {
  const FixedLine line(raw, line_number);
  const auto packed = trim(line.text(1, 7, "a packed designation"));
  if (packed.empty()) line.fail(1, "a packed designation", packed);
  const auto epoch_text = line.text(21, 25, "a packed epoch");
  const auto epoch = catalogue::packed_epoch(epoch_text);
  if (!epoch) line.fail(21, "a packed epoch such as K205V (a date)", epoch_text);
  std::array<double, 6> el{};  // a, e, i, omega, Omega, M
  // The fields come in file order, M first and a last, but go into el in the order that
  // check_mean_anomaly_form and perihelion_row expect.
  el[5] = line.value(27, 35, "mean anomaly") * kRadian;
  el[3] = line.value(38, 46, "argument of perihelion") * kRadian;
  el[4] = line.value(49, 57, "longitude of the node") * kRadian;
  el[2] = line.value(60, 68, "inclination") * kRadian;
  el[1] = line.value(71, 79, "eccentricity");
  el[0] = line.value(93, 103, "semimajor axis");
  // value() has already refused anything not finite, so the check can name only a or e, and these
  // two columns are enough to place the fault.
  if (const char* bad = catalogue::check_mean_anomaly_form(el)) {
    const bool is_a = std::string_view(bad) == "a";
    line.fail(is_a ? 93 : 71, catalogue::fault_text(bad), is_a ? raw.substr(92, 11) : raw.substr(70, 9));
  }
  std::string name(trim(line.optional_text(167, 194)));
  // Without a name the readable designation is used, and the packed text itself if that cannot be
  // unpacked.
  if (name.empty()) name = catalogue::unpacked_designation(packed).value_or(std::string(packed));
  const auto row = catalogue::perihelion_row(el);
  out.names.push_back(std::move(name));
  out.epochs.push_back(*epoch);
  out.elements.insert(out.elements.end(), row.begin(), row.end());
  out.gm.push_back(0.0);
}

// ---------------------------------------------------------------------------------------------
// The comets' one-line orbits

bool looks_like_comet(std::string_view line) {
  // Offsets are one below the columns: the year in 15 to 18, a blank in 19, the month in 20 and
  // 21. Column 79 is the end of the inclination, the last field that must be there.
  return line.size() >= 79 && whole_number(line.substr(14, 4)).has_value() && line[18] == ' ' &&
         whole_number(line.substr(19, 2)).has_value();
}

void read_comet_line(std::string_view raw, std::size_t line_number, Orbits& out) {
  const FixedLine line(raw, line_number);
  const int year = line.whole(15, 18, "year of perihelion");
  const int month = line.whole(20, 21, "month of perihelion");
  if (month < 1 || month > 12) line.fail(20, "a month 1 to 12", raw.substr(19, 2));
  const double day = line.value(23, 29, "day of perihelion");
  // The day carries a fraction, so the limit is the last day plus one: in April 30.9 passes and
  // 31.0 does not. The month is checked before this because days_in_month takes 1 to 12.
  if (day < 1.0 || day >= catalogue::days_in_month(year, month) + 1.0)
    line.fail(23, "a day of that month", raw.substr(22, 7));
  const double tp = jd(year, month, day);
  std::array<double, 5> el{};
  el[0] = line.value(31, 39, "perihelion distance");
  el[1] = line.value(42, 49, "eccentricity");
  el[3] = line.value(52, 59, "argument of perihelion") * kRadian;
  el[4] = line.value(62, 69, "longitude of the node") * kRadian;
  el[2] = line.value(72, 79, "inclination") * kRadian;
  if (el[0] <= 0.0) line.fail(31, catalogue::fault_text("q"), raw.substr(30, 9));
  // An eccentricity of exactly 1, a parabola, is accepted, since q and the time of perihelion
  // describe it fully.
  if (el[1] < 0.0) line.fail(42, "an eccentricity of at least 0", raw.substr(41, 8));
  // Without an epoch of its own the orbit is dated at its perihelion, which makes the sixth
  // element 0.
  double epoch = tp;
  const auto epoch_text = line.optional_text(82, 89);
  if (!blank(epoch_text)) {
    // Anything in columns 82 to 89 calls for all eight characters; text() fails on a line that
    // stops short, so the three substr calls below stay in range.
    const auto t = line.text(82, 89, "an epoch YYYYMMDD");
    const auto y = whole_number(t.substr(0, 4)), m = whole_number(t.substr(4, 2)), d = whole_number(t.substr(6, 2));
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > catalogue::days_in_month(*y, *m))
      line.fail(82, "an epoch YYYYMMDD (a date)", t);
    epoch = jd(*y, *m, *d);
  }
  std::string name(trim(line.optional_text(103, 158)));
  if (name.empty()) name = std::string(trim(raw.substr(0, 12)));
  out.names.push_back(std::move(name));
  out.epochs.push_back(epoch);
  out.elements.insert(out.elements.end(), el.begin(), el.end());
  // The time from perihelion to the epoch, negative where the perihelion is still to come.
  out.elements.push_back(epoch - tp);
  out.gm.push_back(0.0);
}

// ---------------------------------------------------------------------------------------------
// CSV

bool looks_like_csv(std::string_view line) {
  std::string lower(line);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(',') != std::string::npos && lower.find("epoch") != std::string::npos;
}

struct CsvField {
  std::string_view text;
  std::size_t column;  // from 1
};

// Splits at commas outside double quotes; a quoted field loses its quotes (a doubled quote
// inside stays doubled, names need no more).
void split_csv(std::string_view line, std::vector<CsvField>& fields) {
  fields.clear();
  std::size_t start = 0;
  bool quoted = false;
  // k runs up to line.size() itself so that the end of the line closes the last field: "a,b,"
  // gives three fields, the last one empty.
  for (std::size_t k = 0; k <= line.size(); ++k) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (k < line.size() && line[k] == '"') quoted = !quoted;
    if (k == line.size() || (line[k] == ',' && !quoted)) {
      auto text = line.substr(start, k - start);
      const auto t = trim(text);
      if (t.size() >= 2 && t.front() == '"' && t.back() == '"') text = t.substr(1, t.size() - 2);
      // The line "x, y",5 gives the field x, y at column 1 and the field 5 at column 8. The column
      // is where the raw field starts, before any blanks or quote, and the text is a view into the
      // line.
      fields.push_back({text, start + 1});
      start = k + 1;
    }
  }
}

// The values index both kCsvNames and CsvLayout::index, so the two lists must keep the same order;
// kColumns stays last because it is the count.
enum CsvColumn { kName, kEpoch, kA, kE, kI, kPeri, kNode, kM, kQ, kTp, kGm, kColumns };
constexpr std::array<const char*, kColumns> kCsvNames{"name", "epoch", "a", "e",  "i", "peri",
                                                      "node", "m",     "q", "tp", "gm"};

struct CsvLayout {
  std::array<int, kColumns> index;  // field index of each column, -1 where absent
  bool perihelion_form = false;
};

// Finds the field that holds each known column. Faults here are thrown as Error, not BadLine, so a
// bad header ends the reading even where bad lines are skipped.
CsvLayout csv_layout(std::string_view header) {
  std::vector<CsvField> fields;
  split_csv(header, fields);
  CsvLayout layout;
  layout.index.fill(-1);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    std::string name(trim(fields[f].text));
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A header name that matches none of these is ignored, and so is its column.
    for (int c = 0; c < kColumns; ++c)
      if (name == kCsvNames[static_cast<std::size_t>(c)]) {
        if (layout.index[static_cast<std::size_t>(c)] >= 0)
          throw Error("orbit file: CSV column \"" + name + "\" given twice");
        layout.index[static_cast<std::size_t>(c)] = static_cast<int>(f);
      }
  }
  auto has = [&](CsvColumn c) { return layout.index[c] >= 0; };
  for (const CsvColumn c : {kName, kEpoch, kE, kI, kPeri, kNode})
    if (!has(c)) throw Error(std::string("orbit file: the CSV header names no column \"") + kCsvNames[c] + "\"");
  // Exactly one pair must be there. A header with a, M and also q is refused, so two descriptions
  // of one orbit cannot disagree.
  if (has(kA) && has(kM) && !has(kQ) && !has(kTp)) {
    layout.perihelion_form = false;
  } else if (has(kQ) && has(kTp) && !has(kA) && !has(kM)) {
    layout.perihelion_form = true;
  } else {
    throw Error("orbit file: the CSV header must name the columns a and M, or q and tp");
  }
  return layout;
}

void read_csv_line(std::string_view raw, std::size_t line_number, const CsvLayout& layout,
                   std::vector<CsvField>& fields, Orbits& out) {
  // `fields` belongs to the caller so that its storage is reused from line to line.
  split_csv(raw, fields);
  auto fail = [&](std::size_t column, std::string expected, std::string_view found, bool cut = false) {
    throw BadLine{{line_number, column, std::move(expected), std::string(trim(found)), cut}};
  };
  // To be called only for columns the header has. A line may hold fewer fields than the header;
  // the fault is then placed just past the line's end.
  auto field = [&](CsvColumn c) -> const CsvField& {
    const auto k = static_cast<std::size_t>(layout.index[c]);
    if (k >= fields.size()) fail(raw.size() + 1, std::string("a field \"") + kCsvNames[c] + "\"", "", true);
    return fields[k];
  };
  auto value = [&](CsvColumn c) {
    const auto& f = field(c);
    const auto v = number(f.text);
    if (!v) fail(f.column, std::string("a number (") + kCsvNames[c] + ")", f.text);
    return *v;
  };
  std::string name(trim(field(kName).text));
  const double epoch = value(kEpoch);
  double gm = 0.0;
  // gm stays 0 when the header has no such column or the field is blank, but a line that ends
  // before its gm field is a fault.
  if (layout.index[kGm] >= 0 && !blank(field(kGm).text)) {
    gm = value(kGm);
    if (gm < 0.0) fail(field(kGm).column, "a gm of at least 0", field(kGm).text);
  }
  const double e = value(kE), i = value(kI) * kRadian, w = value(kPeri) * kRadian, node = value(kNode) * kRadian;
  std::array<double, 6> row{};
  if (layout.perihelion_form) {
    const std::array<double, 5> el{value(kQ), e, i, w, node};
    const double tp = value(kTp);
    if (const char* bad = catalogue::check_perihelion_form(el, tp)) {
      // The values are finite by now, so only q or e can be named.
      const CsvColumn c = std::string_view(bad) == "q" ? kQ : kE;
      fail(field(c).column, catalogue::fault_text(bad), field(c).text);
    }
    std::copy(el.begin(), el.end(), row.begin());
    row[5] = epoch - tp;
  } else {
    // Unlike the form with q and tp, this one refuses e = 1, for which a and M give no perihelion
    // distance.
    const std::array<double, 6> el{value(kA), e, i, w, node, value(kM) * kRadian};
    if (const char* bad = catalogue::check_mean_anomaly_form(el)) {
      const CsvColumn c = std::string_view(bad) == "a" ? kA : kE;
      fail(field(c).column, catalogue::fault_text(bad), field(c).text);
    }
    row = catalogue::perihelion_row(el);
  }
  out.names.push_back(std::move(name));
  out.epochs.push_back(epoch);
  out.elements.insert(out.elements.end(), row.begin(), row.end());
  out.gm.push_back(gm);
}

// ---------------------------------------------------------------------------------------------

// Calls read(line) for each line, turning its fault into an Error or a skipped line.
template <typename Read>
void each(std::string_view line, std::size_t number, OnBadLine on_bad, Orbits& out, Read&& read) {
  // names holds one entry per orbit, so its size is the length to cut back to.
  const std::size_t before = out.names.size();
  try {
    read(line, number);
  } catch (const BadLine& bad) {
    // Nothing of a bad line stays in the result.
    out.names.resize(before);
    out.epochs.resize(before);
    // Six numbers to an orbit: with 3 orbits before the bad line, 18 stay.
    out.elements.resize(6 * before);
    out.gm.resize(before);
    if (on_bad == OnBadLine::stop) throw Error("orbit file: " + bad.fault.message());
    out.skipped.push_back(bad.fault);
  }
}

Orbits read(std::istream& in, OrbitFormat format, OnBadLine on_bad, const std::string& source) {
  LineSource lines(in);
  Orbits out;
  std::string_view line;
  // The first line that is not blank tells the format and, for the one-line orbits, whether
  // a header comes first.
  while (lines.next(line) && blank(line)) {
  }
  if (blank(line)) return out;  // an empty file
  if (format == OrbitFormat::automatic) {
    // The order decides doubtful cases: CSV is tried first, and a line that passes both one-line
    // tests counts as a minor planet's.
    if (looks_like_csv(line)) format = OrbitFormat::csv;
    else if (!looks_like_mpc(line) && looks_like_comet(line)) format = OrbitFormat::mpc_comet;
    else format = OrbitFormat::mpc;  // a minor planet's line, a header, or faults reported line by line
  }
  try {
    if (format == OrbitFormat::csv) {
      // The header is used up here, so the loop below starts with the next line.
      const CsvLayout layout = csv_layout(line);
      std::vector<CsvField> fields;
      while (lines.next(line))
        if (!blank(line))
          each(line, lines.number(), on_bad, out,
               [&](std::string_view l, std::size_t n) { read_csv_line(l, n, layout, fields, out); });
    } else if (format == OrbitFormat::mpc_comet) {
      // The line in hand is already data, so it is read before another is fetched.
      do {
        if (!blank(line))
          each(line, lines.number(), on_bad, out,
               [&](std::string_view l, std::size_t n) { read_comet_line(l, n, out); });
      } while (lines.next(line));
    } else {
      auto read_line = [&](std::string_view l, std::size_t n) { read_mpc_line(l, n, out); };
      if (!looks_like_mpc(line)) {
        // A header ends at a line of dashes among the first 64 lines; without one, the lines
        // held are data after all.
        std::vector<std::pair<std::string, std::size_t>> held{{std::string(line), lines.number()}};
        bool header = dashes(line);
        // If the 40th line held is the dashes, those 40 are dropped and data starts after them.
        // Blank lines count towards the 64.
        while (!header && held.size() < 64 && lines.next(line)) {
          header = dashes(line);
          held.emplace_back(std::string(line), lines.number());
        }
        if (!header)
          for (const auto& [text, n] : held)
            if (!blank(text)) each(text, n, on_bad, out, read_line);
      } else {
        each(line, lines.number(), on_bad, out, read_line);
      }
      while (lines.next(line))
        if (!blank(line)) each(line, lines.number(), on_bad, out, read_line);
    }
  } catch (const Error& e) {
    const std::string what = e.what();
    // The messages built above start with "orbit file", ten characters, and the source goes in
    // after them: "orbit file: CSV ..." becomes "orbit file input: CSV ...".
    throw Error(source.empty() ? what : what.substr(0, 10) + " " + source + what.substr(10));
  }
  // To LineSource a read error looks like the end of the input, so without this test a partial set
  // would pass for a whole one.
  if (in.bad()) throw Error("orbit file " + source + ": read error");
  return out;
}

}  // namespace

Orbits read_orbits(std::istream& in, OrbitFormat format, OnBadLine on_bad) { return read(in, format, on_bad, "input"); }

Orbits read_orbits(const std::filesystem::path& file, OrbitFormat format, OnBadLine on_bad) {
  // Binary mode leaves the line ends as they are in the file; LineSource drops any CR itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("orbit file " + file.string() + ": cannot open: " + std::strerror(errno));
  return read(in, format, on_bad, file.string());
}

}  // namespace celkit
