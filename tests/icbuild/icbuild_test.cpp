// icbuild end to end. The program runs on ephemeris files whose polynomials the test writes,
// at dates where every Chebyshev series sums exactly, so that each line of its output is known:
// the bodies' states follow from the coefficients, the axes from the obliquity of the date, the
// small bodies from their elements. Failures are checked line for line, with the exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "celkit/elements.h"
#include "celkit/precession.h"
#include "celkit/textio.h"
#include "ephem/ephem_test_support.h"
#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

namespace ew = celkit::ephem_writer;
using celkit::test::ProgramRun;
using celkit_test::TempDir;
using Vec3 = std::array<double, 3>;
using Vec6 = std::array<double, 6>;

// -------------------------------------------------------------------------------------------
// The test ephemeris: two records of 32 days, with the coefficients of the ephemeris tests
// (whole multiples of 1000 km), read at dates where every series sums exactly.

constexpr double kFirst = 2451536.5;
constexpr double kStep = 32.0;
constexpr double kLast = kFirst + 2 * kStep;  // 2451600.5

// 2^27 km to the AU: the whole kilometres of the coefficients become AU without rounding.
constexpr double kAu = 134217728.0;
// Earth-Moon mass ratio 4: the Earth is the barycentre less Moon / 5 (the Moon's kilometres
// are multiples of 5), and the Earth alone has GMB / (1 + 1/4) = 0.8 GMB.
constexpr double kEmrat = 4.0;
constexpr double kGmb = 0x5p-32;
constexpr double kGmEarth = 0x1p-30;  // 0.8 * 5 * 2^-32, by hand
constexpr double kGauss = 0.01720209895;

enum class Constants { all, without_gms, without_emrat };

std::vector<ew::Constant> constants(Constants which) {
  // Not in the order icbuild asks for them: it looks them up by name.
  std::vector<ew::Constant> all = {{"AU", kAu},
                                   {"GMS", kGauss * kGauss},
                                   {"GM1", 4.912547451450812e-11},
                                   {"GM2", 7.243452486162703e-10},
                                   {"GMB", kGmb},
                                   {"GM4", 9.549535105779258e-11},
                                   {"GM5", 2.825345842083778e-07},
                                   {"GM6", 8.459715185680659e-08},
                                   {"GM7", 1.292024916781969e-08},
                                   {"GM8", 1.524358900784276e-08},
                                   {"GM9", 2.188699765425970e-12},
                                   {"EMRAT", kEmrat}};
  const char* left_out = which == Constants::without_gms ? "GMS" : which == Constants::without_emrat ? "EMRAT" : "";
  std::erase_if(all, [&](const ew::Constant& c) { return c.name == left_out; });
  return all;
}

// The value of a header constant, 0 when the file lacks it.
double constant(Constants which, const std::string& name) {
  for (const auto& c : constants(which))
    if (c.name == name) return c.value;
  return 0.0;
}

ew::Header header(Constants which) {
  ew::Header h;
  h.titles = {"celkit icbuild test ephemeris", "Start Epoch: JED=  2451536.5", "Final Epoch: JED=  2451600.5"};
  h.first = kFirst;
  h.last = kLast;
  h.step = kStep;
  h.au = kAu;
  h.emrat = kEmrat;
  h.numde = 1;
  h.constants = constants(which);
  // {coefficients, sub-intervals} of blocks 1 to 13: the planets (3 the Earth-Moon barycentre),
  // the geocentric Moon, the Sun; no nutations or librations. 417 coefficients a record.
  h.blocks = ew::packed(
      {{{8, 4}, {7, 2}, {6, 2}, {6, 1}, {5, 1}, {5, 1}, {4, 1}, {4, 1}, {3, 1}, {10, 4}, {7, 2}, {0, 0}, {0, 0}}});
  return h;
}

// Block b's three positions (AU) and rates (AU/day) at date jd, which must make every series
// sum exactly (the start, middle or end of a sub-interval).
Vec6 block_state(int b, double jd) {
  const ew::Header h = header(Constants::all);
  Vec6 out{};
  for (int c = 1; c <= 3; ++c) {
    const ephem_test::Expected e = ephem_test::expected(h, b, c, jd);
    if (e.value_tolerance != 0.0 || e.rate_tolerance != 0.0) throw std::logic_error("test date inside a sub-interval");
    out[c - 1] = e.value / kAu;
    out[c + 2] = e.rate / kAu;
  }
  return out;
}

// Body `code` relative to the Solar-System barycentre.
Vec6 barycentric(int code, double jd) {
  switch (code) {
    case 12: return Vec6{};
    case 11: return block_state(11, jd);
    case 13: return block_state(3, jd);
    case 3: {
      const Vec6 emb = block_state(3, jd), moon = block_state(10, jd);
      Vec6 earth;
      for (int j = 0; j < 6; ++j) earth[j] = emb[j] - moon[j] / (1.0 + kEmrat);
      return earth;
    }
    default: return block_state(code, jd);
  }
}

Vec6 relative(int target, int centre, double jd) {
  if (target == centre) return Vec6{};
  const Vec6 t = barycentric(target, jd), c = barycentric(centre, jd);
  Vec6 out;
  for (int j = 0; j < 6; ++j) out[j] = t[j] - c[j];
  return out;
}

// Equatorial to ecliptic axes: x stays, y' = y cos eps + z sin eps, z' = z cos eps - y sin eps.
Vec3 ecliptic(double x, double y, double z, double eps) {
  return {x, y * std::cos(eps) + z * std::sin(eps), z * std::cos(eps) - y * std::sin(eps)};
}

// -------------------------------------------------------------------------------------------
// The expected output, written with the text facility into memory.

class Text {
 public:
  Text() : file_(open_memstream(&data_, &size_)), out_(file_) {}
  ~Text() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  celkit::text::Writer& out() { return out_; }
  std::string take() {
    std::fclose(file_);
    file_ = nullptr;
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
  celkit::text::Writer out_;
};

const char* const kHeader = "# k_gauss = 0.1720209895000000E-01\n";  // sqrt of 0.01720209895^2

struct Session {
  std::string epoch;  // as typed on the first line
  int centre;
  bool emb;  // the Earth-Moon switch's value
  std::string format;
  std::vector<std::string> small;  // element lines in degrees
  Constants file = Constants::all;
};

// The six values of an element line (blanks or commas between them).
Vec6 elements(std::string line) {
  std::replace(line.begin(), line.end(), ',', ' ');
  std::istringstream in(line);
  Vec6 el;
  for (double& v : el) in >> v;
  return el;
}

// Everything icbuild writes for the run; `count` is the number of small bodies announced
// when it differs from those given (the output then stops after them).
std::string expected_output(const Session& run, int count = -1) {
  const double jd = std::strtod(run.epoch.c_str(), nullptr);
  const double eps = eps_earth((jd - 2451545.0) / 36525.0);
  const celkit::text::Format format(run.format);
  Text text;
  auto& out = text.out();
  out.write(celkit::text::Format("('# k_gauss = ', e22.16)"), {std::sqrt(constant(run.file, "GMS"))});
  out.write_free(10);

  const int third = run.emb ? 13 : 3;
  const double earth_gm = run.file == Constants::without_emrat ? 0.0 : kGmEarth;
  const std::array<int, 10> codes{11, 1, 2, third, 4, 5, 6, 7, 8, 9};
  const std::array<double, 10> gm{constant(run.file, "GMS"), constant(run.file, "GM1"), constant(run.file, "GM2"),
                                  run.emb ? kGmb : earth_gm, constant(run.file, "GM4"), constant(run.file, "GM5"),
                                  constant(run.file, "GM6"), constant(run.file, "GM7"), constant(run.file, "GM8"),
                                  constant(run.file, "GM9")};
  for (int i = 0; i < 10; ++i) {
    const Vec6 s = relative(codes[i], run.centre, jd);
    out.write(format, {gm[i]});
    out.write(format, ecliptic(s[0], s[1], s[2], eps));
    out.write(format, ecliptic(s[3], s[4], s[5], eps));
  }

  out.write_free(count < 0 ? static_cast<std::int32_t>(run.small.size()) : count);
  // The Sun relative to the centre, added to the heliocentric states of the elements; nothing
  // is added for the heliocentric centre.
  const Vec6 sun = relative(11, run.centre, jd);
  const Vec3 sun_pos = ecliptic(sun[0], sun[1], sun[2], eps), sun_vel = ecliptic(sun[3], sun[4], sun[5], eps);
  for (const std::string& line : run.small) {
    Vec6 el = elements(line);
    for (int j = 2; j < 6; ++j) el[j] *= 0.017453292519943278;  // degrees, with the library's factor
    Vec3 pos, vel;
    pv(el.data(), pos.data(), vel.data());
    if (run.centre != 11) {
      for (int j = 0; j < 3; ++j) {
        pos[j] += sun_pos[j];
        vel[j] += sun_vel[j];
      }
    }
    out.write(format, pos);
    out.write(format, vel);
    out.write_free("0");
    out.write_free("0.0");
  }
  return text.take();
}

// The input of the run with the switch typed as `embflag`; `count` as in expected_output.
std::string input_of(const Session& run, const std::string& embflag, int count = -1) {
  const std::size_t n = count < 0 ? run.small.size() : static_cast<std::size_t>(count);
  std::string in = run.epoch + "\n" + std::to_string(run.centre) + "\n" + embflag + "\n" + run.format + "\n" +
                   std::to_string(n) + "\n";
  for (const auto& line : run.small) in += line + "\n";
  return in;
}

ProgramRun run_icbuild(const std::string& input, Constants file = Constants::all) {
  TempDir dir;
  ephem_test::write_ephemeris(header(file), dir.path() + "/QOREPH");
  return celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const char* const kThreeFields = "(3(1x,e25.16))";
const char* const kOneField = "(1x,e25.16)";

// a, e, i, omega, Omega, M (degrees).
const std::vector<std::string> kSmall = {
    "2.7675 0.0785 10.58 73.98 80.49 6.07",     // a main-belt orbit
    "1.0 0.0 0.0 0.0 0.0 0.0",                  // circular, in the ecliptic
    "5.2, 0.05, 1.3, 274.0, 100.5, 20.0",       // commas between values
    "0.7 0.2 170.0 30.0 200.0 359.9 and notes"  // retrograde; the rest of the line is skipped
};

std::vector<std::string> first_bodies(std::size_t n) { return {kSmall.begin(), kSmall.begin() + n}; }

// -------------------------------------------------------------------------------------------

struct RunCase {
  Session run;
  const char* embflag;  // as typed
  const char* why;
};

TEST(Icbuild, WritesTheFileStatesAndTheSmallBodiesLineForLine) {
  const RunCase cases[] = {
      {{"2451584.5", 11, true, kThreeFields, first_bodies(3)}, "T", "heliocentric, the Earth-Moon barycentre"},
      {{"2451584.5", 11, false, kThreeFields, first_bodies(3)}, "F", "heliocentric, the Earth alone"},
      {{"2451584.5", 12, true, kThreeFields, first_bodies(4)},
       ".TRUE.",
       "barycentric: the Sun moves, and the small bodies with it"},
      {{"2451536.5", 12, false, kOneField, first_bodies(2)},
       ".false.",
       "the first date of the file; one field, so three lines a vector"},
      {{"2451600.5", 11, true, kOneField, {}}, "t", "the last date of the file; no small bodies"},
      {{"2451552.5", 3, false, "(3(1x,f20.16))", first_bodies(1)},
       "f",
       "geocentric: the Sun and the small bodies seen from the Earth"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run_icbuild(input_of(c.run, c.embflag));
    EXPECT_EQ(r.out, expected_output(c.run)) << c.why;
    EXPECT_EQ(r.err, "") << c.why;
    EXPECT_EQ(r.status, 0) << c.why;

    // The layout, counted by hand: header, " 10", ten blocks of a value and two vectors,
    // the count, then per small body two vectors and two lines.
    const std::size_t per_vector = c.run.format == kOneField ? 3 : 1;
    const auto lines = lines_of(r.out);
    EXPECT_EQ(lines.size(), 2 + 10 * (1 + 2 * per_vector) + 1 + c.run.small.size() * (2 * per_vector + 2)) << c.why;
    ASSERT_GE(lines.size(), 33u) << c.why;
    EXPECT_EQ(lines[0] + "\n", kHeader) << c.why;
    EXPECT_EQ(lines[1], " 10") << c.why;
    std::ostringstream count;
    count << ' ' << c.run.small.size();
    EXPECT_EQ(lines[2 + 10 * (1 + 2 * per_vector)], count.str()) << c.why;
    if (!c.run.small.empty()) {
      EXPECT_EQ(lines[lines.size() - 2], " 0") << c.why;
      EXPECT_EQ(lines.back(), " 0.0") << c.why;
    }
  }
}

TEST(Icbuild, TheThirdBodyFollowsTheSwitch) {
  // The first line of the fourth block (line 12: the header, " 10", three blocks of three
  // lines before it) holds its parameter: GMB for the barycentre, 0.8 GMB for the Earth
  // alone, written out by hand.
  const struct {
    const char* flag;
    const char* parameter;
  } cases[] = {{"T", "    0.1164153218269348E-08"},
               {".TRUE.", "    0.1164153218269348E-08"},
               {"F", "    0.9313225746154785E-09"},
               {".false.", "    0.9313225746154785E-09"},
               {"fals", "    0.9313225746154785E-09"}};
  for (const auto& c : cases) {
    const Session run{"2451584.5", 11, false, kThreeFields, {}};
    const ProgramRun r = run_icbuild(input_of(run, c.flag));
    ASSERT_EQ(r.status, 0) << c.flag;
    EXPECT_EQ(lines_of(r.out).at(2 + 3 * 3), c.parameter) << c.flag;
  }
}

TEST(Icbuild, EveryBodyIsReferredToTheSameCentre) {
  // The same bodies heliocentric and barycentric: every one of them, planets and small bodies
  // alike, moves by the same vector, the Sun's barycentric state of the second run. (Small
  // bodies written heliocentric whatever the centre would mix two origins here.)
  const Session helio{"2451584.5", 11, true, kThreeFields, first_bodies(4)};
  Session bary = helio;
  bary.centre = 12;
  const auto numbers = [](const ProgramRun& r) {
    std::vector<Vec3> rows;
    for (const std::string& line : lines_of(r.out)) {
      Vec3 row{};
      if (std::sscanf(line.c_str(), "%lf %lf %lf", &row[0], &row[1], &row[2]) == 3) rows.push_back(row);
    }
    return rows;
  };
  const ProgramRun rh = run_icbuild(input_of(helio, "T")), rb = run_icbuild(input_of(bary, "T"));
  ASSERT_EQ(rh.status, 0);
  ASSERT_EQ(rb.status, 0);
  const auto h = numbers(rh), b = numbers(rb);
  // Ten position and velocity rows of the large bodies, then two of each small body.
  ASSERT_EQ(h.size(), 20u + 8u);
  ASSERT_EQ(b.size(), h.size());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(h[0][k], 0.0) << "the Sun is the heliocentric origin";
    EXPECT_EQ(h[1][k], 0.0);
  }
  for (std::size_t row = 2; row < h.size(); ++row) {
    const Vec3& sun = b[row % 2];  // position rows are even, velocity rows odd
    for (int k = 0; k < 3; ++k) {
      // Each value is printed to 16 digits (within 5e-16 of itself, the first digit being at
      // least 1) and was rounded a few times on its way.
      const double tolerance = 1e-15 * (std::fabs(b[row][k]) + std::fabs(h[row][k]) + std::fabs(sun[k]));
      EXPECT_NEAR(b[row][k] - h[row][k], sun[k], tolerance) << "row " << row << " component " << k;
    }
  }
}

TEST(Icbuild, EachReadStartsOnANewLine) {
  // The date and a centre on one line: the centre comes from the next line. Values after the
  // count of zero small bodies are never read.
  const Session run{"2451584.5", 11, true, kThreeFields, {}};
  const ProgramRun r = run_icbuild("2451584.5 12\n11\nT and more\n(3(1x,e25.16))\n0\nnot elements\n");
  EXPECT_EQ(r.out, expected_output(run));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(Icbuild, AMissingConstantCountsAsZero) {
  const struct {
    Constants file;
    bool emb;
    std::size_t line;  // the line that shows it
    const char* shown;
    const char* why;
  } cases[] = {
      {Constants::without_gms, true, 0, "# k_gauss = 0.0000000000000000E+00", "no GMS: the header line shows 0"},
      {Constants::without_gms, true, 2, "    0.0000000000000000E+00", "no GMS: and the Sun's parameter"},
      {Constants::without_emrat, false, 11, "    0.0000000000000000E+00", "no EMRAT: the Earth alone gets 0"},
      {Constants::without_emrat, true, 11, "    0.1164153218269348E-08", "no EMRAT: the barycentre keeps GMB"},
  };
  for (const auto& c : cases) {
    Session run{"2451584.5", 12, c.emb, kThreeFields, first_bodies(1), c.file};
    const ProgramRun r = run_icbuild(input_of(run, c.emb ? "T" : "F"), c.file);
    EXPECT_EQ(r.out, expected_output(run)) << c.why;
    EXPECT_EQ(lines_of(r.out).at(c.line), c.shown) << c.why;
    EXPECT_EQ(r.status, 0) << c.why;
  }
}

TEST(Icbuild, ElementsCutShortEndTheRunAfterWhatWasWritten) {
  // Two bodies announced, one and a half given: the first is written, then the input error.
  Session run{"2451584.5", 12, true, kThreeFields, first_bodies(1)};
  const ProgramRun r = run_icbuild(input_of(run, "T", 2) + "1.5 0.1 5.0\n");
  EXPECT_EQ(r.out, expected_output(run, 2));
  EXPECT_EQ(r.err, "icbuild: input line 8: expected a number, found end of input\n");
  EXPECT_EQ(r.status, 1);
}

struct Failure {
  const char* input;
  const char* out;
  const char* err;
  const char* why;
};

TEST(Icbuild, FailuresStopWithTheirLineAndStatus1) {
  // Fixed-point fields make the lines written before the stop easy to check by hand.
  const Failure cases[] = {
      {"2451700.5\n12\nT\n(3(1x,f12.8))\n0\n",
       "# k_gauss = 0.1720209895000000E-01\n 10\n"
       " ***  Requested JED,  2451700.50 not within ephemeris limits,  2451536.50  2451600.50  ***\n",
       "", "after the file: the Sun's query stops the run after the header and the count"},
      {"2451500.25\n11\nT\n(3(1x,f12.8))\n0\n",
       "# k_gauss = 0.1720209895000000E-01\n 10\n"
       "   0.00029591\n   0.00000000   0.00000000   0.00000000\n   0.00000000   0.00000000   0.00000000\n"
       " ***  Requested JED,  2451500.25 not within ephemeris limits,  2451536.50  2451600.50  ***\n",
       "", "before the file, heliocentric: the Sun needs no record, Mercury's query stops the run"},
      {"0\n11\nT\n(3(1x,f12.8))\n0\n",
       "# k_gauss = 0.1720209895000000E-01\n 10\n"
       "   0.00029591\n   0.00000000   0.00000000   0.00000000\n   0.00000000   0.00000000   0.00000000\n"
       " ***  Requested JED,        0.00 not within ephemeris limits,  2451536.50  2451600.50  ***\n",
       "", "the date 0.0, which the reader takes as a header load alone, is outside the file like any other"},
      {"2451584.5\n12\nT\n\n0\n", "# k_gauss = 0.1720209895000000E-01\n 10\n",
       "icbuild: format \"\" (input line 4), column 1: expected \"(\", found end of format\n",
       "an empty format fails at its first use, after the header and the count"},
      {"2451584.5\n12\nT\n(3(1x,g25.16))\n0\n", "# k_gauss = 0.1720209895000000E-01\n 10\n",
       "icbuild: format \"(3(1x,g25.16))\" (input line 4), column 7: expected an edit descriptor (F, E, D, A, X, "
       "/, quoted text or a group), found \"g\"\n",
       "a descriptor the facility does not offer"},
      {"2451584.5\n12\nyes\n(3(1x,e25.16))\n0\n", "",
       "icbuild: input line 3: expected a logical (T or F), found \"yes\"\n",
       "a bad switch: nothing is written before all five values are read"},
      {"2451584.5\n12\nT\n(3(1x,e25.16))\n", "",
       "icbuild: input line 5: expected a 32-bit integer, found end of input\n", "no count of small bodies"},
      {"2451584.5\n0\nT\n(3(1x,f12.8))\n0\n", "# k_gauss = 0.1720209895000000E-01\n 10\n",
       "pleph: centre code 0 is not one of 1 to 13\n", "a centre that is no body"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run_icbuild(c.input);
    EXPECT_EQ(r.out, c.out) << c.why;
    EXPECT_EQ(r.err, c.err) << c.why;
    EXPECT_EQ(r.status, 1) << c.why;
  }
}

TEST(Icbuild, WithoutAnEphemerisFileItSaysSoAndFails) {
  TempDir empty;
  const ProgramRun r =
      celkit::test::run_program(ICBUILD_PROGRAM, "2451584.5\n11\nT\n(3(1x,e25.16))\n0\n", empty.path());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ephemeris file QOREPH: cannot open: No such file or directory\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
