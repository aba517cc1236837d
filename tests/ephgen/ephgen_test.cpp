// ephgen: the files it writes with --theories, read back by the ephemeris reader and compared
// with the theories they were fitted to; its header constants; its command line. (The
// integrated files: integrated_test.cpp.)

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "celkit/ephemeris.h"
#include "celkit/ephemeris_file.h"
#include "ephem/ephem_test_support.h"
#include "theories.h"

namespace {

using namespace ephem_test;
namespace eg = celkit::ephgen;
using eg::Vec3;

// ---------------------------------------------------------------------------------------------
// Running the program

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs ephgen with `args` in the current directory, standard error not a terminal.
Outcome ephgen(const std::vector<std::string>& args) {
  std::string command = "'" EPHGEN_PROGRAM "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " >ephgen.out 2>ephgen.err </dev/null";
  const int raw = std::system(command.c_str());
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("ephgen.out"), slurp("ephgen.err")};
  std::filesystem::remove("ephgen.out");
  std::filesystem::remove("ephgen.err");
  return run;
}

// Runs ephgen with `args`, standard error on a pseudo-terminal; returns what it wrote there, or
// status -2 when no pseudo-terminal can be opened (a container without /dev/pts).
Outcome ephgen_on_terminal(const std::vector<std::string>& args) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return {-2, "", std::string("forkpty: ") + std::strerror(errno)};
  if (pid == 0) {
    // Standard output away from the terminal, as when it is redirected; only stderr is one.
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    (void)out;
    std::vector<char*> argv{const_cast<char*>(EPHGEN_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(EPHGEN_PROGRAM, argv.data());
    std::_Exit(127);
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the child has gone
    text.append(buffer, static_cast<std::size_t>(got));
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  ::close(master);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", text};
}

// ---------------------------------------------------------------------------------------------
// The file against the theories

// The theories at one date.
struct Snapshot {
  eg::SunAndEmb sun_emb;
  eg::EarthState earth;
  Vec3 moon;
  std::array<Vec3, 10> heliocentric;  // [b] for planets b = 1, 2, 4 to 9
  std::array<double, 2> nutation;
};

Snapshot theories_at(double jd1, double jd2) {
  Snapshot s{eg::sun_and_emb(jd1, jd2), eg::earth(jd1, jd2), eg::moon_geocentric(jd1, jd2), {}, eg::nutation(jd1, jd2)};
  for (int b : {1, 2, 4, 5, 6, 7, 8, 9})
    s.heliocentric[static_cast<std::size_t>(b)] = eg::planet_heliocentric(b, jd1, jd2);
  return s;
}

Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// One quantity that the file gives through pleph, and the same from the theories.
struct Quantity {
  const char* name;
  std::int32_t target;
  std::int32_t centre;
  Vec3 (*theory)(const Snapshot&);
  double position_bound;  // km (radians for the nutations)
  double rate_bound;      // km/day (radians/day)
};

// The fit is made to stay within about 0.1 m of the theories (measured: at most 0.07 m over the
// default file); the bounds leave a factor of ten. Rates: the derivative of the interpolant
// against a five-point central difference of the theory, whose own rounding noise is of the
// order of 1e-4 km/day (theory positions carry some 1e-5 km of noise).
constexpr double kKm = 1e-3;
constexpr double kKmPerDay = 2e-2;
template <int b>
Vec3 barycentric(const Snapshot& s) {
  return plus(s.heliocentric[b], s.sun_emb.sun);
}
template <int b>
Vec3 heliocentric(const Snapshot& s) {
  return s.heliocentric[b];
}

const Quantity kQuantities[] = {
    {"Mercury", 1, 12, barycentric<1>, kKm, kKmPerDay},
    {"Venus", 2, 12, barycentric<2>, kKm, kKmPerDay},
    {"Earth-Moon bary.", 13, 12, [](const Snapshot& s) { return s.sun_emb.emb; }, kKm, kKmPerDay},
    {"Mars", 4, 12, barycentric<4>, kKm, kKmPerDay},
    {"Jupiter", 5, 12, barycentric<5>, kKm, kKmPerDay},
    {"Saturn", 6, 12, barycentric<6>, kKm, kKmPerDay},
    {"Uranus", 7, 12, barycentric<7>, kKm, kKmPerDay},
    {"Neptune", 8, 12, barycentric<8>, kKm, kKmPerDay},
    {"Pluto", 9, 12, barycentric<9>, kKm, kKmPerDay},
    {"Moon (geocentric)", 10, 3, [](const Snapshot& s) { return s.moon; }, kKm, kKmPerDay},
    {"Sun", 11, 12, [](const Snapshot& s) { return s.sun_emb.sun; }, kKm, kKmPerDay},
    {"Earth", 3, 12, [](const Snapshot& s) { return s.earth.barycentric; }, kKm, kKmPerDay},
    {"Mercury helioc.", 1, 11, heliocentric<1>, kKm, kKmPerDay},
    {"Venus helioc.", 2, 11, heliocentric<2>, kKm, kKmPerDay},
    {"Earth helioc.", 3, 11, [](const Snapshot& s) { return s.earth.heliocentric; }, kKm, kKmPerDay},
    {"Mars helioc.", 4, 11, heliocentric<4>, kKm, kKmPerDay},
    {"Jupiter helioc.", 5, 11, heliocentric<5>, kKm, kKmPerDay},
    {"Saturn helioc.", 6, 11, heliocentric<6>, kKm, kKmPerDay},
    {"Uranus helioc.", 7, 11, heliocentric<7>, kKm, kKmPerDay},
    {"Neptune helioc.", 8, 11, heliocentric<8>, kKm, kKmPerDay},
    {"Pluto helioc.", 9, 11, heliocentric<9>, kKm, kKmPerDay},
    {"nutations (rad)", 14, 3,
     [](const Snapshot& s) {
       return Vec3{s.nutation[0], s.nutation[1], 0.0};
     },
     1e-10, 1e-9},
};
constexpr std::size_t kCount = std::size(kQuantities);

struct Worst {
  double position = 0.0;
  double rate = 0.0;
  double position_date = 0.0;
  double rate_date = 0.0;
};

double distance(const double* a, const Vec3& b, int n) {
  double sum = 0.0;
  for (int c = 0; c < n; ++c) sum += (a[c] - b[static_cast<std::size_t>(c)]) * (a[c] - b[static_cast<std::size_t>(c)]);
  return std::sqrt(sum);
}

// Reads the file in the current directory (in this process: call it in a fresh one) at the
// dates, compares every quantity with the theories, and returns the largest differences.
std::array<Worst, kCount> compare(const std::vector<double>& dates) {
  stcomx.kmflag = 1;  // km and km/s
  std::array<Worst, kCount> worst{};
  constexpr double h = 0.05;  // days; the central difference's own error is then negligible
  for (const double jd : dates) {
    const Snapshot at = theories_at(jd, 0.0);
    std::array<Snapshot, 4> near{theories_at(jd, -2 * h), theories_at(jd, -h), theories_at(jd, h),
                                 theories_at(jd, 2 * h)};
    for (std::size_t q = 0; q < kCount; ++q) {
      const Quantity& x = kQuantities[q];
      double result[6];
      pleph(jd, x.target, x.centre, result);
      const int n = x.target == 14 ? 2 : 3;
      const Vec3 position = x.theory(at);
      Vec3 rate{};
      const Vec3 m2 = x.theory(near[0]), m1 = x.theory(near[1]), p1 = x.theory(near[2]), p2 = x.theory(near[3]);
      for (std::size_t c = 0; c < 3; ++c) rate[c] = (m2[c] - 8.0 * m1[c] + 8.0 * p1[c] - p2[c]) / (12.0 * h);
      // Rates from the reader per second (km/s; nutations rad/s); to per day.
      double file_rate[3];
      for (int c = 0; c < n; ++c) file_rate[c] = result[(x.target == 14 ? 2 : 3) + c] * 86400.0;
      const double dp = distance(result, position, n);
      const double dr = distance(file_rate, rate, n);
      if (dp > worst[q].position) worst[q] = {dp, worst[q].rate, jd, worst[q].rate_date};
      if (dr > worst[q].rate) worst[q] = {worst[q].position, dr, worst[q].position_date, jd};
    }
  }
  return worst;
}

// The dates: both ends of the file and `count` drawn at random in between.
std::vector<double> dates_in(double first, double last, int count) {
  std::mt19937_64 random(20240501);
  std::uniform_real_distribution<double> within(first, last);
  std::vector<double> dates{first, last};
  for (int i = 0; i < count; ++i) dates.push_back(within(random));
  return dates;
}

// In a fresh process: compares and checks the bounds; writes the table of largest differences
// to `table` so that the parent can show it.
void check_against_theories(double first, double last, int count, const std::string& table) {
  in_fresh_process([&] {
    double result[6];
    pleph(0.0, 1, 2, result);  // loads the header
    ASSERT_EQ(ephhdr.ss[0], first);
    ASSERT_EQ(ephhdr.ss[1], last);
    const auto worst = compare(dates_in(first, last, count));
    std::ofstream out(table);
    char title[120];
    std::snprintf(title, sizeof title, "largest differences from the theories at %d dates, JD %.1f to %.1f:\n",
                  count + 2, first, last);
    out << title;
    for (std::size_t q = 0; q < kCount; ++q) {
      const Quantity& x = kQuantities[q];
      char line[160];
      std::snprintf(line, sizeof line, "  %-18s position %.2e (JD %.4f)  rate %.2e per day (JD %.4f)\n", x.name,
                    worst[q].position, worst[q].position_date, worst[q].rate, worst[q].rate_date);
      out << line;
      EXPECT_LT(worst[q].position, x.position_bound) << x.name << " at JD " << worst[q].position_date;
      EXPECT_LT(worst[q].rate, x.rate_bound) << x.name << " at JD " << worst[q].rate_date;
    }
  });
  std::cout << slurp(table);
}

// ---------------------------------------------------------------------------------------------

// A short file from the theories: four records from 0h before the start date.
class ShortFile : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    run_ = ephgen({"--start", "2451540.2", "--end", "2451640", "--output", "QOREPH", "--theories"});
  }
  static constexpr double kFirst = 2451539.5;         // 0h before 2451540.2
  static constexpr double kLast = kFirst + 4 * 32.0;  // 100.5 days need four records
  Outcome run_;
};

TEST_F(ShortFile, RunsQuietlyOffATerminal) {
  EXPECT_EQ(run_.status, 0) << run_.err;
  EXPECT_EQ(run_.out, "");
  EXPECT_EQ(run_.err, "");
  EXPECT_FALSE(std::filesystem::exists("QOREPH.partial"));
  // Two header records and four data records, of the length the block table gives.
  in_fresh_process([] {
    double result[6];
    pleph(0.0, 1, 2, result);
    const auto& ipt = ephhdr.ipt;
    std::int64_t doubles = 0;
    for (int b = 0; b < 13; ++b)
      if (ipt[b][1] > 0)
        doubles = std::max<std::int64_t>(doubles, ipt[b][0] - 1 + (b == 11 ? 2 : 3) * ipt[b][1] * ipt[b][2]);
    EXPECT_EQ(std::filesystem::file_size("QOREPH"), static_cast<std::uintmax_t>(8 * doubles * 6));
    EXPECT_EQ(ephhdr.ss[2], 32.0);
    EXPECT_EQ(ipt[12][1], 0) << "no librations";
  });
}

TEST_F(ShortFile, FollowsTheTheories) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  check_against_theories(kFirst, kLast, 300, "errors.txt");
}

TEST_F(ShortFile, ServesItsWholeSpanAndNoMore) {
  ASSERT_EQ(run_.status, 0);
  double result[6];
  in_fresh_process([&] {
    pleph(kFirst, 5, 11, result);
    pleph(kLast, 5, 11, result);
    EXPECT_TRUE(std::isfinite(result[0]));
  });
  expect_stop([&] { pleph(kLast + 0.01, 5, 11, result); }, 1, Stream::out,
              " ***  Requested JED,  2451667.51 not within ephemeris limits,  2451539.50  2451667.50  ***\n");
  expect_stop([&] { pleph(kFirst - 0.01, 5, 11, result); }, 1, Stream::out,
              " ***  Requested JED,  2451539.49 not within ephemeris limits,  2451539.50  2451667.50  ***\n");
  expect_stop([&] { pleph(kFirst, 15, 3, result); }, 1, Stream::out,
              " *****  NO LIBRATIONS ON THE EPHEMERIS FILE  *****\n");
}

// The IAU 2009 reciprocal mass ratios (Sun over planet system), the source of GM1 to GM9.
struct MassRatio {
  const char* name;
  double sun_over_body;
};
constexpr MassRatio kMassRatios[] = {
    {"GM1   ", 6.0236e6},     {"GM2   ", 4.08523719e5},  {"GM3   ", 332946.0487},
    {"GM4   ", 3.09870359e6}, {"GM5   ", 1.047348644e3}, {"GM6   ", 3.4979018e3},
    {"GM7   ", 2.290298e4},   {"GM8   ", 1.941226e4},    {"GM9   ", 1.36566e8},
};

TEST_F(ShortFile, CarriesTheConstantsAndTitles) {
  ASSERT_EQ(run_.status, 0);
  in_fresh_process([] {
    const double gms = 0.01720209895 * 0.01720209895;
    double v[5];
    findvals("AU    EMRAT GMS   START END   ", 5, v);
    EXPECT_EQ(v[0], 149597870.7);
    EXPECT_DOUBLE_EQ(v[1], 1.0 / 1.23000371e-2) << "the IAU 2009 Moon/Earth mass ratio";
    EXPECT_EQ(v[2], gms);
    EXPECT_EQ(v[3], kFirst);
    EXPECT_EQ(v[4], kLast);
    EXPECT_EQ(ephhdr.au, v[0]);
    EXPECT_EQ(ephhdr.emrat, v[1]);

    for (const auto& m : kMassRatios) {
      double gm = 0.0;
      findvals(m.name, 1, &gm);
      EXPECT_DOUBLE_EQ(gms / gm, m.sun_over_body) << m.name;
    }
    // The barycentre's parameter is the Earth's and the Moon's: Earth / (1 + 1/EMRAT) as icbuild
    // takes it back apart.
    double earth_and_bary[2];
    findvals("GM3   GMB   ", 2, earth_and_bary);
    EXPECT_DOUBLE_EQ(earth_and_bary[1] / (1.0 / v[1] + 1.0), earth_and_bary[0]);

    const std::string titles(&chrhdr.ttl[0][0], 252);
    EXPECT_EQ(titles.substr(0, 84).find("ephgen"), 0u) << titles.substr(0, 84);
    for (const char* theory : {"Plan94", "Epv00", "Moon98", "Nut80", "Pluto"})
      EXPECT_NE(titles.substr(84, 84).find(theory), std::string::npos) << theory;
    EXPECT_NE(titles.substr(168, 84).find("2451539.5"), std::string::npos) << titles.substr(168);
    EXPECT_NE(titles.substr(168, 84).find("2451667.5"), std::string::npos) << titles.substr(168);
  });
}

// The default span, 1950 to 2050, from the theories, written in the current directory under
// the fixed name.
class DefaultFile : public InTempDir {};

TEST_F(DefaultFile, CoversTheCenturyAndFollowsTheTheories) {
  const Outcome run = ephgen({"--theories"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // 1950-01-01 0h, and 1142 records of 32 days reach 2050-01-20, beyond 2050-01-01.
  check_against_theories(2433282.5, 2433282.5 + 1142 * 32.0, 2000, "errors.txt");
}

// ---------------------------------------------------------------------------------------------
// The command line

class CommandLine : public InTempDir {};

TEST_F(CommandLine, HelpSaysHowToUseIt) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome run = ephgen({option});
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: ephgen [--start JD] [--end JD] [--long] [--output FILE] [--theories] "
                            "[--bsp [--segment-type 2|3]]\n",
                            0),
              0u)
        << run.out;
    for (const char* word : {"--start JD", "--end JD", "--long", "2378496.5", "2524593.5", "--output FILE",
                             "--theories", "2433282.5", "2469807.5", "QOREPH", "post-Newtonian"})
      EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  EXPECT_FALSE(std::filesystem::exists("QOREPH")) << "help writes no file";
}

struct BadCase {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(CommandLine, VersionIsTheProjectVersion) {
  const Outcome run = ephgen({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "ephgen (celkit) " CELKIT_VERSION "\n");
}

TEST_F(CommandLine, BadArgumentsGiveOneLineAndStatusTwo) {
  const BadCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"2451545"}, "unexpected argument '2451545'"},
      {{"--theories=yes"}, "--theories takes no value"},
      {{"--start"}, "--start wants a value"},
      {{"--end", "2451545", "--output"}, "--output wants a value"},
      {{"--start", "abc"}, "--start wants a Julian date, not 'abc'"},
      {{"--start", "2451545x"}, "--start wants a Julian date, not '2451545x'"},
      {{"--end="}, "--end wants a Julian date, not ''"},
      {{"--end", "nan"}, "--end wants a Julian date, not 'nan'"},
      {{"--start", "2451545", "--end", "2451545"}, "the start date must come before the end date"},
      {{"--start=2451600", "--end=2451545"}, "the start date must come before the end date"},
      {{"--start", "2000000.5", "--end", "2000100.5"}, "dates must lie within JD 2086295 to 2816795 (1000 to 3000 AD)"},
      {{"--end", "2816796"}, "dates must lie within JD 2086295 to 2816795 (1000 to 3000 AD)"},
      {{"--output", ""}, "--output wants a file name"},
      {{"--segment-type", "4"}, "--segment-type wants 2 or 3, not '4'"},
      {{"--long=yes"}, "--long takes no value"},
      {{"--long", "--end", "2378000"}, "the start date must come before the end date"},
  };
  for (const auto& c : cases) {
    const Outcome run = ephgen(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("ephgen: ") + c.message + " (try 'ephgen --help')\n");
  }
  EXPECT_TRUE(std::filesystem::is_empty(".")) << "no file written";
}

TEST_F(CommandLine, OptionsWithEqualsAndAnotherOutputName) {
  const Outcome run = ephgen({"--start=2451545", "--end=2451550", "--output=short.eph"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists("short.eph"));
  EXPECT_FALSE(std::filesystem::exists("QOREPH"));
}

TEST_F(CommandLine, WarnsBeyondTheTheoriesRanges) {
  // 1797: before both the Earth theory's and Pluto's ranges (from the theories, which is quick).
  const Outcome run = ephgen({"--start", "2378000.5", "--end", "2378010.5", "--theories"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "ephgen: warning: the Earth theory is meant for 1900 to 2100 (JD 2415020 to 2488070)\n"
            "ephgen: warning: Pluto's mean elements are meant for 1800 to 2050 (JD 2378496.5 to 2470172.5)\n");
  EXPECT_TRUE(std::filesystem::exists("QOREPH"));
}

// --long covers 1800-01-01 to 2200-01-01: a file that keeps its start (and one that keeps its
// end), the other end given, begins (ends) where the whole span does; from the theories, which
// is quick.
TEST_F(CommandLine, LongCoversEighteenHundredToTwentyTwoHundred) {
  constexpr char kEarth[] = "ephgen: warning: the Earth theory is meant for 1900 to 2100 (JD 2415020 to 2488070)\n";
  constexpr char kPluto[] =
      "ephgen: warning: Pluto's mean elements are meant for 1800 to 2050 (JD 2378496.5 to 2470172.5)\n";
  const struct {
    std::vector<std::string> args;
    double start, end;  // the header's START and END
    std::string err;
    const char* why;
  } cases[] = {
      {{"--long", "--end", "2378600", "--theories"},
       2378496.5,
       2378496.5 + 4 * 32.0,
       kEarth,
       "1800-01-01 0h, JD 2378496.5, and four records; within Pluto's range"},
      {{"--start", "2524500", "--theories", "--long"},
       2524499.5,
       2524499.5 + 3 * 32.0,
       std::string(kEarth) + kPluto,
       "to 2200-01-01 0h, JD 2524593.5, in three records from 0h before the start"},
      {{"--long", "--start", "2378496.5", "--end", "2378500", "--theories"},
       2378496.5,
       2378496.5 + 32.0,
       kEarth,
       "both ends given: --long changes nothing"},
  };
  for (const auto& c : cases) {
    const Outcome run = ephgen(c.args);
    ASSERT_EQ(run.status, 0) << c.why << ": " << run.err;
    EXPECT_EQ(run.err, c.err) << c.why;
    in_fresh_process([&] {
      double span[2];
      findvals("START END   ", 2, span);
      EXPECT_EQ(span[0], c.start) << c.why;
      EXPECT_EQ(span[1], c.end) << c.why;
    });
    std::filesystem::remove("QOREPH");
  }
}

TEST_F(CommandLine, UnwritableOutputFailsAndLeavesNothing) {
  const Outcome run = ephgen({"--start", "2451545", "--end", "2451550", "--output", "missing/QOREPH"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ephgen: cannot create missing/QOREPH.partial: No such file or directory\n");

  // An existing file stays as it was when the new one cannot be put in its place.
  std::filesystem::create_directory("QOREPH");
  const Outcome over_directory = ephgen({"--start", "2451545", "--end", "2451550"});
  EXPECT_EQ(over_directory.status, 1);
  EXPECT_EQ(over_directory.err, "ephgen: cannot rename QOREPH.partial to QOREPH: Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_directory("QOREPH"));
  EXPECT_FALSE(std::filesystem::exists("QOREPH.partial"));
}

// A symbolic link is followed: the file it names is written, through the partial file beside
// it, and the link stays a link; so is a link to a file not there yet.
TEST_F(CommandLine, AnOutputLinkIsFollowedAndStaysALink) {
  namespace fs = std::filesystem;
  fs::create_directory("data");
  { std::ofstream("data/old.bin") << "an older file"; }
  fs::create_symlink("data/old.bin", "link.eph");
  fs::create_symlink("../data/new.bin", "data/dangling.eph");
  fs::create_symlink("dangling.eph", "data/chain.eph");
  const struct {
    const char* output;
    const char* target;
    const char* why;
  } cases[] = {
      {"link.eph", "data/old.bin", "a link to a file in place"},
      {"data/chain.eph", "data/new.bin", "a link to a link to a file not there yet, relative to each link"},
  };
  for (const auto& c : cases) {
    const Outcome run = ephgen({"--start", "2451545", "--end", "2451550", "--theories", "--output", c.output});
    EXPECT_EQ(run.status, 0) << c.why << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.why;
    EXPECT_TRUE(fs::is_symlink(c.output)) << c.why;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target))) << c.why;
    EXPECT_FALSE(fs::exists(std::string(c.target) + ".partial")) << c.why;
    const celkit::Ephemeris written(c.output);
    EXPECT_EQ(written.start(), 2451544.5) << c.why;
  }
  EXPECT_TRUE(fs::is_symlink("data/dangling.eph"));
}

// A FIFO or a device in the output's place is refused at once with one line and status 1, and
// stays what it was: renaming the new file over it would replace it.
TEST_F(CommandLine, AFifoOrADeviceIsNeverReplaced) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0) << std::strerror(errno);
  fs::create_symlink("pipe", "to_pipe");
  struct Case {
    const char* output;
    const char* line;
    fs::file_type stays;
  };
  std::vector<Case> cases{
      {"pipe", "ephgen: pipe is a FIFO, not a regular file: it is not replaced\n", fs::file_type::fifo},
      {"to_pipe", "ephgen: to_pipe (pipe) is a FIFO, not a regular file: it is not replaced\n", fs::file_type::fifo},
  };
  // A character device of its own (the null device's numbers), where this process may make one.
  if (::mknod("null", S_IFCHR | 0600, makedev(1, 3)) == 0) {
    cases.push_back({"null", "ephgen: null is a character device, not a regular file: it is not replaced\n",
                     fs::file_type::character});
  } else {
    std::cout << "no device node can be made here (" << std::strerror(errno) << "): the FIFO cases only\n";
  }
  for (const auto& c : cases) {
    const Outcome run = ephgen({"--start", "2451545", "--end", "2451550", "--theories", "--output", c.output});
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(fs::status(c.output).type(), c.stays) << c.output;
  }
  EXPECT_FALSE(fs::exists("pipe.partial"));
  EXPECT_FALSE(fs::exists("null.partial"));
}

TEST_F(CommandLine, ShowsProgressOnATerminal) {
  const Outcome theories = ephgen_on_terminal({"--start", "2451545", "--end", "2451600", "--theories"});
  if (theories.status == -2) GTEST_SKIP() << "no pseudo-terminal can be opened here (" << theories.err << ")";
  EXPECT_EQ(theories.status, 0);
  // 55.5 days from 0h before the start: two records; the terminal turns "\n" into "\r\n".
  const std::string records =
      "\rephgen: record 2 of 2\r\nephgen: wrote QOREPH, JD 2451544.5 to 2451608.5, 2 records\r\n";
  EXPECT_EQ(theories.err, records);

  // Integrated: first the fit's iterations, rewritten in place, on a line of their own.
  const Outcome integrated = ephgen_on_terminal({"--start", "2451545", "--end", "2451600"});
  EXPECT_EQ(integrated.status, 0);
  const std::string fit = "\rephgen: fitting the initial state, iteration ";
  ASSERT_EQ(integrated.err.rfind(fit + "1\r", 0), 0u) << integrated.err;
  const std::size_t end_of_fit = integrated.err.find("\r\n");
  ASSERT_NE(end_of_fit, std::string::npos) << integrated.err;
  EXPECT_EQ(integrated.err.substr(end_of_fit + 2), records);
  for (std::size_t at = 0, n = 1; at < end_of_fit; at = integrated.err.find('\r', at + 1), ++n)
    EXPECT_EQ(integrated.err.substr(at, fit.size() + std::to_string(n).size()), fit + std::to_string(n));
}

}  // namespace
