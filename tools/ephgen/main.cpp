// ephgen: writes a binary planetary ephemeris, in the layout that celkit's reader and icbuild
// read: by default a numerical integration of the Solar System from a state fitted to the
// analytic theories of the ERFA library, with --theories those theories themselves; Chebyshev
// polynomials either way.

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "command_line.h"
#include "generator.h"
#include "kernel_writer.h"

namespace {

namespace eg = celkit::ephgen;

constexpr double kDefaultStart = 2433282.5;  // 1950-01-01 0h
constexpr double kDefaultEnd = 2469807.5;    // 2050-01-01 0h
// The longer span of --long, where libnova's theories still hold (README: its accuracy there).
constexpr double kLongStart = 2378496.5;  // 1800-01-01 0h
constexpr double kLongEnd = 2524593.5;    // 2200-01-01 0h

// Where the theories are meant to hold: the Earth theory J2000 +- 100 Julian years, Pluto's
// mean elements 1800 to 2050 AD.
constexpr double kEarthFirst = 2415020.0;
constexpr double kEarthLast = 2488070.0;
constexpr double kPlutoFirst = 2378496.5;  // 1800-01-01 0h
constexpr double kPlutoLast = 2470172.5;   // 2051-01-01 0h

constexpr char kUsage[] =
    "usage: ephgen [--start JD] [--end JD] [--long] [--output FILE] [--theories] [--bsp [--segment-type 2|3]]\n";

constexpr char kHelp[] =
    "Writes a binary planetary ephemeris for celkit's reader and icbuild: Chebyshev\n"
    "polynomials in records of 32 days.\n"
    "\n"
    "By default the Sun and the planets are integrated numerically: the Sun, Mercury to\n"
    "Neptune with the Earth-Moon barycentre as one body, Pluto, Ceres, Pallas and Vesta, as\n"
    "point masses with the header's GMs under Newton's law plus the Sun's first post-Newtonian\n"
    "term and its pull on the Earth-Moon pair. The asteroids start from real osculating\n"
    "elements (their states at J2000 in the header); the others from a state at J2000 fitted\n"
    "by least squares to libnova's full theories (VSOP87 for Mercury to Neptune and the\n"
    "Earth, ELP 2000-82B for the Moon's share of the Earth-Moon barycentre, its own series\n"
    "for Pluto) over the file's span, at least 12 years. The Moon (ELP 2000-82B, about\n"
    "the integrated barycentre) and the nutations (IAU 1980) come from their theories. The\n"
    "file is on ICRF axes. With --theories: the analytic theories of the ERFA library, on the\n"
    "mean equator and equinox of J2000.\n"
    "\n"
    "  --start JD     first Julian date (TDB) to cover; default 2433282.5 (1950-01-01)\n"
    "  --end JD       last Julian date to cover; default 2469807.5 (2050-01-01)\n"
    "  --long         cover 1800-01-01 to 2200-01-01 (JD 2378496.5 to 2524593.5) instead;\n"
    "                 --start or --end, if given, still set that end\n"
    "  --output FILE  file to write; default QOREPH in the current directory\n"
    "  --theories     the Sun and the planets straight from the theories, not integrated\n"
    "  --bsp          write the same polynomials as a DAF/SPK kernel (.bsp) on the ICRF axes:\n"
    "                 bodies 1 to 10 and 3 from 0, 399 and 301 from 3\n"
    "  --segment-type N  (implies --bsp) kernel segments of type 2 (position; the default) or 3\n"
    "                 (position and velocity)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The file begins at 0h on or before the start date and runs in whole records to the end\n"
    "date or beyond. Dates must lie within JD 2086295 to 2816795 (1000 to 3000 AD); the\n"
    "Earth theory is meant for 1900 to 2100 and Pluto's elements for 1800 to 2050, and a span\n"
    "beyond those draws a warning. Progress is shown on standard error when it is a terminal.\n"
    "Exit status: 0 done, 1 the file could not be written, 2 bad arguments.\n";

constexpr celkit::tool::Program kProgram{"ephgen", kUsage, kHelp};

[[noreturn]] void bad_arguments(const std::string& why) { celkit::tool::refuse_arguments(kProgram, why); }

double julian_date(std::string_view option, const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value))
    bad_arguments(std::string(option) + " wants a Julian date, not '" + text + "'");
  return value;
}

struct Options {
  double start = kDefaultStart;
  double end = kDefaultEnd;
  std::string output = "QOREPH";
  eg::Source source = eg::Source::integration;
  int kernel_type = 0;  // 0: the kit's layout; 2 or 3: a kernel of those segments
};

Options parse(int argc, char** argv) {
  Options o;
  const auto given = celkit::tool::parse_command_line(kProgram, argc, argv,
                                                      {{"--start", true},
                                                       {"--end", true},
                                                       {"--long", false},
                                                       {"--output", true},
                                                       {"--theories", false},
                                                       {"--bsp", false},
                                                       {"--segment-type", true}});
  bool long_span = false, start_given = false, end_given = false;
  for (const auto& [name, value] : given) {
    if (name == "--theories") {
      o.source = eg::Source::theories;
    } else if (name == "--start") {
      o.start = julian_date(name, std::string(value).c_str());
      start_given = true;
    } else if (name == "--end") {
      o.end = julian_date(name, std::string(value).c_str());
      end_given = true;
    } else if (name == "--long") {
      long_span = true;
    } else if (name == "--bsp") {
      if (o.kernel_type == 0) o.kernel_type = 2;
    } else if (name == "--segment-type") {
      if (value != "2" && value != "3") bad_arguments("--segment-type wants 2 or 3, not '" + std::string(value) + "'");
      o.kernel_type = value[0] - '0';
    } else {
      if (value.empty()) bad_arguments("--output wants a file name");
      o.output = value;
    }
  }
  if (long_span && !start_given) o.start = kLongStart;
  if (long_span && !end_given) o.end = kLongEnd;
  if (!(o.start < o.end)) bad_arguments("the start date must come before the end date");
  if (o.start < eg::kFirstUsableDate || o.end > eg::kLastUsableDate)
    bad_arguments("dates must lie within JD 2086295 to 2816795 (1000 to 3000 AD)");
  return o;
}

// Progress on a terminal: the fit's iterations, then the record count, each rewritten in place.
bool fit_line_open = false;

void show_fit(int iteration) {
  std::fprintf(stderr, "\rephgen: fitting the initial state, iteration %d", iteration);
  fit_line_open = true;
}

void show_progress(std::int64_t done, std::int64_t total) {
  if (done % 16 != 0 && done != total) return;
  if (fit_line_open) std::fputc('\n', stderr);  // the record count is the shorter line
  fit_line_open = false;
  std::fprintf(stderr, "\rephgen: record %lld of %lld", static_cast<long long>(done), static_cast<long long>(total));
  if (done == total) std::fputc('\n', stderr);
}

// What a file that is neither regular nor a directory is, for the refusal.
const char* kind_of(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::character: return "a character device";
    case file_type::block: return "a block device";
    case file_type::fifo: return "a FIFO";
    case file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

// The file to write in place of `output`: a symbolic link is followed to the file it names
// (which the new file then replaces, the link staying a link), a file that is neither regular
// nor a directory is refused, since renaming over it would replace a device or a FIFO. Nothing
// there yet, a regular file and a directory (whose rename fails with its own message) pass.
std::string target_of(const std::string& output) {
  namespace fs = std::filesystem;
  fs::path path = output;
  for (int links = 0;; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::symlink) {
      if (links == 40) throw std::runtime_error(output + ": too many levels of symbolic links");
      const fs::path next = fs::read_symlink(path);
      path = next.is_absolute() ? next : path.parent_path() / next;
      continue;
    }
    const fs::file_type type = status.type();
    if (type != fs::file_type::not_found && type != fs::file_type::none && type != fs::file_type::regular &&
        type != fs::file_type::directory) {
      const std::string named = path.string() == output ? output : output + " (" + path.string() + ")";
      throw std::runtime_error(named + " is " + kind_of(type) + ", not a regular file: it is not replaced");
    }
    return path.string();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const eg::Span span = eg::covering(o.start, o.end);
  if (span.first < kEarthFirst || span.last > kEarthLast)
    std::fputs("ephgen: warning: the Earth theory is meant for 1900 to 2100 (JD 2415020 to 2488070)\n", stderr);
  if (span.first < kPlutoFirst || span.last > kPlutoLast)
    std::fputs("ephgen: warning: Pluto's mean elements are meant for 1800 to 2050 (JD 2378496.5 to 2470172.5)\n",
               stderr);
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  std::string target;
  try {
    target = target_of(o.output);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ephgen: %s\n", e.what());
    return 1;
  }
  // Written under another name beside the target and renamed when complete, so that a failed
  // run leaves no truncated file and does not spoil one already in place.
  const std::string partial = target + ".partial";
  try {
    if (terminal) eg::generate(span, o.source, partial, {show_fit, show_progress});
    else eg::generate(span, o.source, partial);
    if (o.kernel_type != 0) {
      // The same polynomials as kernel segments, through the file just written.
      const std::string kit_file = partial + ".kit";
      if (std::rename(partial.c_str(), kit_file.c_str()) != 0)
        throw std::runtime_error("cannot rename " + partial + ": " + std::strerror(errno));
      try {
        celkit::ephem_writer::kernel_from_kit_file(kit_file, partial, o.kernel_type);
      } catch (...) {
        std::remove(kit_file.c_str());
        throw;
      }
      std::remove(kit_file.c_str());
    }
    // Looked at again: what the path leads to may have changed during the run.
    if (target_of(o.output) != target) throw std::runtime_error(o.output + " changed while the file was written");
    if (std::rename(partial.c_str(), target.c_str()) != 0)
      throw std::runtime_error("cannot rename " + partial + " to " + target + ": " + std::strerror(errno));
  } catch (const std::exception& e) {
    if (terminal) std::fputc('\n', stderr);
    std::fprintf(stderr, "ephgen: %s\n", e.what());
    std::remove(partial.c_str());
    return 1;
  }
  if (terminal)
    std::fprintf(stderr, "ephgen: wrote %s, JD %.1f to %.1f, %lld records\n", o.output.c_str(), span.first, span.last,
                 static_cast<long long>(span.records));
  return 0;
}
