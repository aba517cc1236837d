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
#include <stdexcept>
#include <string>
#include <string_view>

#include "generator.h"

namespace {

namespace eg = celkit::ephgen;

constexpr double kDefaultStart = 2433282.5;  // 1950-01-01 0h
constexpr double kDefaultEnd = 2469807.5;    // 2050-01-01 0h

// Where the theories are meant to hold: the Earth theory J2000 +- 100 Julian years, Pluto's
// mean elements 1800 to 2050 AD.
constexpr double kEarthFirst = 2415020.0;
constexpr double kEarthLast = 2488070.0;
constexpr double kPlutoFirst = 2378496.5;  // 1800-01-01 0h
constexpr double kPlutoLast = 2470172.5;   // 2051-01-01 0h

constexpr char kUsage[] = "usage: ephgen [--start JD] [--end JD] [--output FILE] [--theories]\n";

constexpr char kHelp[] =
    "Writes a binary planetary ephemeris for celkit's reader and icbuild: Chebyshev\n"
    "polynomials in records of 32 days.\n"
    "\n"
    "By default the Sun and the planets are integrated numerically: the Sun, Mercury to\n"
    "Neptune with the Earth-Moon barycentre as one body, and Pluto, as point masses with the\n"
    "header's GMs under Newton's law plus the Sun's first post-Newtonian term, from a state at\n"
    "J2000 fitted by least squares to libnova's full theories (VSOP87 for Mercury to Neptune\n"
    "and the Earth, ELP 2000-82B for the Moon's share of the Earth-Moon barycentre, its own\n"
    "series for Pluto) over the file's span, at least 12 years. The Moon (ELP 2000-82B, about\n"
    "the integrated barycentre) and the nutations (IAU 1980) come from their theories. The\n"
    "file is on ICRF axes. With --theories: the analytic theories of the ERFA library, on the\n"
    "mean equator and equinox of J2000.\n"
    "\n"
    "  --start JD     first Julian date (TDB) to cover; default 2433282.5 (1950-01-01)\n"
    "  --end JD       last Julian date to cover; default 2469807.5 (2050-01-01)\n"
    "  --output FILE  file to write; default QOREPH in the current directory\n"
    "  --theories     the Sun and the planets straight from the theories, not integrated\n"
    "  --help         show this help and exit\n"
    "\n"
    "The file begins at 0h on or before the start date and runs in whole records to the end\n"
    "date or beyond. Dates must lie within JD 2086295 to 2816795 (1000 to 3000 AD); the\n"
    "Earth theory is meant for 1900 to 2100 and Pluto's elements for 1800 to 2050, and a span\n"
    "beyond those draws a warning. Progress is shown on standard error when it is a terminal.\n"
    "Exit status: 0 done, 1 the file could not be written, 2 bad arguments.\n";

[[noreturn]] void bad_arguments(const std::string& why) {
  std::fprintf(stderr, "ephgen: %s\n%sTry 'ephgen --help' for more information.\n", why.c_str(), kUsage);
  std::exit(2);
}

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
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
    }
    if (arg == "--theories") {
      o.source = eg::Source::theories;
      continue;
    }
    // --name VALUE or --name=VALUE
    std::string_view name = arg;
    const char* value = nullptr;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = argv[i] + eq + 1;
    }
    if (name != "--start" && name != "--end" && name != "--output")
      bad_arguments("unknown argument '" + std::string(arg) + "'");
    if (value == nullptr) {
      if (i + 1 >= argc) bad_arguments(std::string(name) + " wants a value");
      value = argv[++i];
    }
    if (name == "--start") {
      o.start = julian_date(name, value);
    } else if (name == "--end") {
      o.end = julian_date(name, value);
    } else {
      if (*value == '\0') bad_arguments("--output wants a file name");
      o.output = value;
    }
  }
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
  // Written under another name and renamed when complete, so that a failed run leaves no
  // truncated file and does not spoil one already in place.
  const std::string partial = o.output + ".partial";
  try {
    if (terminal) eg::generate(span, o.source, partial, {show_fit, show_progress});
    else eg::generate(span, o.source, partial);
    if (std::rename(partial.c_str(), o.output.c_str()) != 0)
      throw std::runtime_error("cannot rename " + partial + " to " + o.output + ": " + std::strerror(errno));
  } catch (const std::exception& e) {
    if (terminal) std::fputc('\n', stderr);
    std::fprintf(stderr, "ephgen: %s\n", e.what());
    std::remove(partial.c_str());
    return 1;
  }
  if (terminal)
    std::fprintf(stderr, "ephgen: wrote %s, JD %.1f to %.1f, %lld records\n", o.output.c_str(), span.first,
                 span.last, static_cast<long long>(span.records));
  return 0;
}
