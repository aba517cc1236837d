// Initial conditions in files other programs read: CSV, .npz, and the pl.in/tp.in and
// big.in/small.in pairs of planetary N-body integrators.

#include "celkit/initial_conditions_files.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

#include "celkit/error.h"
#include "npz_archive.h"

namespace celkit {

namespace {

// Writes one set of initial conditions in several layouts, either to streams the caller opens and
// keeps, or through write_initial_conditions_file, which picks a writer from a layout name and
// owns the files it opens. Text goes through Lines, which formats doubles with Number and leaves
// stream errors to a final check(), so a writer has to end with that call. Body k is names[k],
// gm[k] and the six doubles from states[6k] on, and the integrator pairs take the first
// large_bodies rows as the massive ones.
constexpr const char* kAxes = "ecliptic and mean equinox of the date";
// The CSV and the archive copy gm and states unconverted, so this label must match what
// InitialConditions holds.
constexpr const char* kUnits = "AU, AU/day, gm in AU^3/day^2";

// pleph's body codes 1 to 13, named as the conditions name their rows.
constexpr std::array<const char*, 13> kBodyNames{"mercury",
                                                 "venus",
                                                 "earth",
                                                 "mars",
                                                 "jupiter",
                                                 "saturn",
                                                 "uranus",
                                                 "neptune",
                                                 "pluto",
                                                 "moon",
                                                 "sun",
                                                 "barycentre",
                                                 "earth_moon_barycentre"};

// A double in the shortest text that reads back as the same double. From 1e16 on, the
// scientific form: the plain form would spell out every digit of a large whole number
// (2348277170870504652800), more than the 17 significant ones a double needs.
class Number {
 public:
  // Below 1e16 the overload without a format takes the shorter of plain and scientific: 0.5 stays
  // 0.5, but 100000 becomes 1e+05. The longest text, such as -1.7976931348623157e+308, has 24
  // characters, so the buffer cannot run out.
  explicit Number(double x) {
    const auto result = std::abs(x) >= 1e16
                            ? std::to_chars(text_.data(), text_.data() + text_.size(), x, std::chars_format::scientific)
                            : std::to_chars(text_.data(), text_.data() + text_.size(), x);
    length_ = static_cast<std::size_t>(result.ptr - text_.data());
  }
  // Points into this object's buffer, so a view of a temporary is good only within the same full
  // expression.
  [[nodiscard]] std::string_view view() const { return {text_.data(), length_}; }

 private:
  std::array<char, 32> text_{};
  std::size_t length_ = 0;
};

// Lines to a stream; the first failure of the stream is reported once, at check().
class Lines {
 public:
  Lines(std::FILE* out, const char* what) : out_(out), what_(what) {}
  // A short write is not tested here; the stream's error flag stays set for check() to find.
  Lines& operator<<(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    return *this;
  }
  // An integer given to << would convert to double and land here, 100000 as 1e+05; counts passed
  // as std::to_string text keep their plain digits.
  Lines& operator<<(double x) { return *this << Number(x).view(); }
  void check() const {
    // The flush comes first because buffered bytes may fail only when they are pushed out; ferror
    // then covers the earlier writes.
    if (std::fflush(out_) != 0 || std::ferror(out_)) throw Error(std::string(what_) + ": cannot write the file");
  }

 private:
  std::FILE* out_;
  const char* what_;
};

std::string centre_text(Body centre) {
  const auto code = static_cast<std::int32_t>(centre);
  // Guards the table index: code 11 gives "11 sun", a code outside the table gives "unknown".
  if (code < 1 || code > 13) return "unknown";
  return std::to_string(code) + " " + kBodyNames[static_cast<std::size_t>(code) - 1];
}

// NaN is the mark of an unknown date.
std::string date_text(double jed) {
  return std::isnan(jed) ? "unknown" : "JD " + std::string(Number(jed).view()) + " TDB";
}

// A view of x, y, z, vx, vy, vz without a copy or a bounds check: k must be a valid row, and ic
// must outlive the view.
std::span<const double, 6> row(const InitialConditions& ic, std::size_t k) {
  return std::span<const double, 6>(ic.states.data() + 6 * k, 6);
}

double sun_gm(const InitialConditions& ic, const char* what) {
  // The negated comparison also refuses NaN, which a test for gm <= 0 would let through.
  if (ic.gm.empty() || !(ic.gm[0] > 0.0))
    throw Error(std::string(what) + ": the Sun's gm (the first row) must be positive for masses in solar masses");
  return ic.gm[0];
}

void three(Lines& out, double a, double b, double c) { out << " " << a << " " << b << " " << c << "\n"; }

// The head of big.in and small.in.
void head(Lines& out, const char* kind) {
  out << ")O+_06 " << kind << "-body initial data  (WARNING: Do not delete this line!!)\n"
      << ") Lines beginning with `)' are ignored.\n"
      << ")---------------------------------------------------------------------\n"
      << " style (Cartesian, Asteroidal, Cometary) = Cartesian\n";
}

// A file opened for writing, closed when it goes out of scope.
struct Closer {
  // The result of fclose is dropped here, so a path that must report late write errors goes
  // through close() instead.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

File open_for_writing(const std::filesystem::path& path) {
  // Binary mode keeps line ends and archive bytes untranslated; an existing file is emptied.
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) throw Error(path.string() + ": " + std::strerror(errno));
  return f;
}

// Closes `f`, throwing celkit::Error naming `path` where the last writes fail.
void close(File f, const std::filesystem::path& path) {
  const int flushed = std::fflush(f.get());
  const bool failed = flushed != 0 || std::ferror(f.get());
  // release() gives up ownership so that Closer does not close the file a second time, and fclose
  // stands first so that it runs even after an earlier failure.
  if (std::fclose(f.release()) != 0 || failed) throw Error(path.string() + ": cannot write the file");
}

}  // namespace

void write_initial_conditions_csv(const InitialConditions& ic, std::FILE* out) {
  // Fields are written without quoting, so a comma in a name would shift the columns of its row.
  // Names are all tested before the first write, so a refusal leaves the stream untouched.
  for (const auto& name : ic.names)
    if (name.find_first_of(",\"\r\n") != std::string::npos)
      throw Error("csv: the name '" + name + "' holds a comma, a quote or a line break");
  Lines csv(out, "csv");
  csv << "# celkit initial conditions\n"
      << "# date: " << date_text(ic.jed) << "\n"
      << "# centre: " << centre_text(ic.centre) << "\n"
      << "# axes: " << kAxes << "\n"
      << "# units: " << kUnits << "\n"
      << "# k_gauss: " << ic.k_gauss << "\n"
      << "# large_bodies: " << std::to_string(ic.large_bodies) << "\n"
      << "name,gm,x,y,z,vx,vy,vz\n";
  for (std::size_t k = 0; k < ic.names.size(); ++k) {
    csv << ic.names[k] << "," << ic.gm[k];
    for (const double v : row(ic, k)) csv << "," << v;
    csv << "\n";
  }
  csv.check();
}

void write_initial_conditions_npz(const InitialConditions& ic, std::FILE* out) {
  npz::Archive archive;
  const std::array<std::size_t, 1> n{ic.names.size()};
  const std::array<std::size_t, 2> n6{ic.names.size(), 6};
  archive.add("names", ic.names);
  archive.add("gm", ic.gm, n);
  archive.add("states", ic.states, n6);
  // One value with an empty shape is a scalar in NumPy's terms, not an array of length one.
  archive.add("jed", std::span(&ic.jed, 1), {});
  archive.add("k_gauss", std::span(&ic.k_gauss, 1), {});
  archive.add("large_bodies", static_cast<std::int64_t>(ic.large_bodies));
  archive.add("centre", std::string_view(centre_text(ic.centre)));
  archive.add("axes", std::string_view(kAxes));
  archive.add("units", std::string_view(kUnits));
  // The archive is complete in memory before its first byte goes out.
  const std::vector<char> bytes = archive.finish();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  Lines(out, "npz").check();
}

void write_initial_conditions_pl_tp(const InitialConditions& ic, PlTpUnits units, std::FILE* pl, std::FILE* tp) {
  // G = 1 with the Sun's mass 1: masses gm / GMS, time unit 1 / sqrt(GMS) days.
  const double mass_unit = units == PlTpUnits::g1 ? sun_gm(ic, "pl.in") : 1.0;
  // Speeds in AU/day are divided by sqrt(GMS) to count per new time unit. With a gm of 0.0004 the
  // unit is 1 / 0.02 = 50 days, and 0.01 AU/day becomes 0.5.
  const double speed_unit = units == PlTpUnits::g1 ? std::sqrt(mass_unit) : 1.0;
  const auto state = [&](Lines& out, std::size_t k) {
    const auto s = row(ic, k);
    three(out, s[0], s[1], s[2]);
    if (units == PlTpUnits::g1) {
      three(out, s[3] / speed_unit, s[4] / speed_unit, s[5] / speed_unit);
    } else {
      three(out, s[3], s[4], s[5]);
    }
  };
  // Held to the number of rows, so that the particle count below, an unsigned difference, cannot
  // wrap around.
  const std::size_t large = std::min(ic.large_bodies, ic.names.size());
  Lines massive(pl, "pl.in");
  massive << " " << std::to_string(large) << "\n";
  for (std::size_t k = 0; k < large; ++k) {
    const double mass = units == PlTpUnits::g1 ? ic.gm[k] / mass_unit : ic.gm[k];
    massive << " " << std::to_string(k + 1) << " " << mass << "\n";
    state(massive, k);
  }
  massive.check();
  Lines particles(tp, "tp.in");
  particles << " " << std::to_string(ic.names.size() - large) << "\n";
  // Ids run on from pl.in: with 10 large bodies the first particle is 11, so no id stands in both
  // files.
  for (std::size_t k = large; k < ic.names.size(); ++k) {
    particles << " " << std::to_string(k + 1) << "\n";
    state(particles, k);
  }
  particles.check();
}

void write_initial_conditions_big_small(const InitialConditions& ic, std::FILE* big, std::FILE* small) {
  if (std::isnan(ic.jed)) throw Error("big.in: the date of the initial conditions is not known");
  const double gms = sun_gm(ic, "big.in");
  // Blanks separate the fields of a body's line, so a name must be one unbroken word.
  for (const auto& name : ic.names)
    if (name.empty() || name.find_first_of(" \t\r\n") != std::string::npos)
      throw Error("big.in: the name '" + name + "' is empty or holds a blank");
  // Row 0 is taken as the Sun whatever its name or ic.centre says. With the Sun at x = 0.25, a
  // body at 1.25 is written at 1.
  const auto sun = row(ic, 0);
  const auto body = [&](Lines& out, std::size_t k) {
    // Heliocentric: the Sun's state taken off (zero, and so exact, for heliocentric conditions).
    const auto s = row(ic, k);
    three(out, s[0] - sun[0], s[1] - sun[1], s[2] - sun[2]);
    three(out, s[3] - sun[3], s[4] - sun[4], s[5] - sun[5]);
    out << " 0 0 0\n";
  };
  const std::size_t large = std::min(ic.large_bodies, ic.names.size());
  Lines bigs(big, "big.in");
  head(bigs, "Big");
  bigs << " epoch (in days) = " << ic.jed << "\n"
       << ")---------------------------------------------------------------------\n";
  // Starts after the Sun, which is the origin and the unit of mass here: a gm of a thousandth of
  // the Sun's gives m=0.001.
  for (std::size_t k = 1; k < large; ++k) {
    bigs << " " << ic.names[k] << "  m=" << ic.gm[k] / gms << "\n";
    body(bigs, k);
  }
  bigs.check();
  Lines smalls(small, "small.in");
  head(smalls, "Small");
  smalls << ")---------------------------------------------------------------------\n";
  for (std::size_t k = large; k < ic.names.size(); ++k) {
    smalls << " " << ic.names[k] << "\n";
    body(smalls, k);
  }
  smalls.check();
}

bool is_initial_conditions_layout(const std::string& layout) {
  // The dispatch in write_initial_conditions_file must know each name too: one added only here
  // would be written as the pl.in/tp.in pair in k2 units.
  for (const char* name : {"csv", "npz", "pl_tp", "pl_tp_g1", "big_small"})
    if (layout == name) return true;
  return false;
}

// `path` is the file itself for csv and npz, but a directory, created when absent, for the paired
// layouts.
void write_initial_conditions_file(const InitialConditions& ic, const std::string& layout,
                                   const std::filesystem::path& path) {
  if (!is_initial_conditions_layout(layout))
    throw Error("unknown layout '" + layout + "': csv, npz, pl_tp, pl_tp_g1 or big_small");
  if (layout == "csv" || layout == "npz") {
    File f = open_for_writing(path);
    if (layout == "csv") {
      write_initial_conditions_csv(ic, f.get());
    } else {
      write_initial_conditions_npz(ic, f.get());
    }
    close(std::move(f), path);
    return;
  }
  std::error_code made;
  std::filesystem::create_directories(path, made);
  // The error code is tested, not the return value, which is false for a directory that already
  // exists as well.
  if (made) throw Error(path.string() + ": " + made.message());
  const bool pair_pl_tp = layout != "big_small";
  const auto first = path / (pair_pl_tp ? "pl.in" : "big.in");
  const auto second = path / (pair_pl_tp ? "tp.in" : "small.in");
  File a = open_for_writing(first);
  // Both files are open before either is written, so a second one that cannot be opened stops the
  // work before any row goes out.
  File b = open_for_writing(second);
  if (pair_pl_tp) {
    write_initial_conditions_pl_tp(ic, layout == "pl_tp_g1" ? PlTpUnits::g1 : PlTpUnits::k2, a.get(), b.get());
  } else {
    write_initial_conditions_big_small(ic, a.get(), b.get());
  }
  // Should this throw, `b` is still closed by its Closer.
  close(std::move(a), first);
  close(std::move(b), second);
}

}  // namespace celkit
