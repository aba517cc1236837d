// The kit's default ephemeris as a kernel: ephgen writes one file in the kit's layout and the
// same polynomials as kernels of segments of types 2 and 3; the Ephemeris object reads every
// body pair alike from all three, and icbuild takes any of them, by --ephemeris or as QOREPH.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "celkit/ephemeris_file.h"
#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

using celkit::Body;
using celkit::Ephemeris;

const std::vector<std::string> kSpan = {"--start", "2458990.5", "--end", "2459054.5"};

// ephgen's three files in one folder, made once for the tests here.
class EphgenKernels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new celkit_test::TempDir;
    for (const auto& extra : std::vector<std::vector<std::string>>{{"--output", "QOREPH"},
                                                                   {"--output", "two.bsp", "--bsp"},
                                                                   {"--output", "three.bsp", "--segment-type", "3"}}) {
      auto args = kSpan;
      args.insert(args.end(), extra.begin(), extra.end());
      const auto made = celkit::test::run_program(EPHGEN_PROGRAM, "", dir_->path(), args);
      ASSERT_EQ(made.status, 0) << made.err;
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::filesystem::path at(const std::string& name) { return std::filesystem::path(dir_->path()) / name; }
  static celkit_test::TempDir* dir_;
};
celkit_test::TempDir* EphgenKernels::dir_ = nullptr;

TEST_F(EphgenKernels, EveryBodyPairAsTheKitsFileGivesIt) {
  const Ephemeris kit(at("QOREPH"));
  for (const char* name : {"two.bsp", "three.bsp"}) {
    const Ephemeris kernel(at(name));
    ASSERT_TRUE(kernel.is_kernel());
    EXPECT_EQ(kernel.start(), kit.start());
    EXPECT_EQ(kernel.end(), kit.end());
    double worst = 0.0, worst_rate = 0.0;
    for (int k = 0; k <= 64; ++k) {
      const double jd = kit.start() + (kit.end() - kit.start()) * k / 64.0 + (k % 7) * 1e-3;
      const double date = std::min(jd, kit.end());
      for (std::int32_t t = 1; t <= 13; ++t) {
        for (std::int32_t c = 1; c <= 13; ++c) {
          if (t == c) continue;
          const auto want = kit.state(date, Body{t}, Body{c});
          const auto got = kernel.state(date, Body{t}, Body{c});
          // The scale of the values each side sums: the pair's own, or the bodies' from the
          // barycentre where it is larger (the kit's file forms the Earth from the Earth-Moon
          // barycentre, so the Earth from that barycentre carries the rounding of 1 AU).
          double distance = std::hypot(want[0], want[1], want[2]);
          double speed = std::hypot(want[3], want[4], want[5]);
          for (const std::int32_t b : {t, c}) {
            if (b == 12) continue;
            const auto from_origin = kit.state(date, Body{b}, Body::barycentre);
            distance = std::max(distance, std::hypot(from_origin[0], from_origin[1], from_origin[2]));
            speed = std::max(speed, std::hypot(from_origin[3], from_origin[4], from_origin[5]));
          }
          for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(got[j] - want[j]) / distance);
          for (int j = 3; j < 6; ++j) worst_rate = std::max(worst_rate, std::fabs(got[j] - want[j]) / speed);
        }
      }
    }
    // Both evaluate the same coefficients; the kernel's Earth and Moon come from the geocentric
    // Moon scaled by the mass ratio, and its dates from seconds: some ulps of each.
    EXPECT_LT(worst, 1e-14) << name;
    EXPECT_LT(worst_rate, 1e-13) << name;
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const char kInput[] = "2459000.5\n11\nT\n(3(1x,e25.16))\n1\n2.7675 0.0785 10.58 73.98 80.49 6.07\n";

TEST_F(EphgenKernels, IcbuildTakesAKernelByOptionOrAsQoreph) {
  const auto today = celkit::test::run_program(ICBUILD_PROGRAM, kInput, dir_->path());
  ASSERT_EQ(today.status, 0) << today.err;

  // The same file named by the option, from another folder: the same output, byte for byte.
  const celkit_test::TempDir elsewhere;
  const auto named =
      celkit::test::run_program(ICBUILD_PROGRAM, kInput, elsewhere.path(), {"--ephemeris", at("QOREPH").string()});
  EXPECT_EQ(named.out, today.out);
  EXPECT_EQ(named.status, 0) << named.err;

  // The kernel by the option, and as QOREPH: a first line says where the GMs came from, the
  // states are the file's.
  std::filesystem::copy_file(at("two.bsp"), std::filesystem::path(elsewhere.path()) / "QOREPH");
  const auto as_qoreph = celkit::test::run_program(ICBUILD_PROGRAM, kInput, elsewhere.path());
  const auto by_option =
      celkit::test::run_program(ICBUILD_PROGRAM, kInput, dir_->path(), {"--ephemeris", at("two.bsp").string()});
  EXPECT_EQ(by_option.status, 0) << by_option.err;
  EXPECT_EQ(as_qoreph.out, by_option.out);
  const auto kit = lines_of(today.out), kernel = lines_of(by_option.out);
  ASSERT_EQ(kernel.size(), kit.size() + 1);
  EXPECT_EQ(kernel[0], "# constants: built-in constants of the current public planetary ephemerides");
  // sqrt of the built-in GMS: 132712440041.279419 km^3/s^2 in AU^3/day^2.
  EXPECT_EQ(kernel[1].substr(0, 16), "# k_gauss = 0.17");
  for (std::size_t line = 2; line < kit.size(); ++line) {
    std::istringstream a(kit[line]), b(kernel[line + 1]);
    std::vector<double> x, y;
    for (double v; a >> v;) x.push_back(v);
    for (double v; b >> v;) y.push_back(v);
    ASSERT_EQ(x.size(), y.size()) << line;
    if (x.size() != 3) continue;  // the states; GMs differ (the file's against the table's)
    const double size = std::hypot(x[0], x[1], x[2]);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(y[j], x[j], 1e-14 * size + 1e-300) << "line " << line;
  }
}

struct Failure {
  std::vector<std::string> args;
  std::string err;
  const char* why;
  int status = 1;  // 2 for arguments the command line refuses
};

TEST_F(EphgenKernels, BadOptionsAndFilesEndTheRunWithOneLine) {
  const celkit_test::TempDir empty;
  std::filesystem::create_directory(std::filesystem::path(empty.path()) / "dir");
  const Failure failures[] = {
      {{"--ephemeris", "missing.bsp"},
       "icbuild: ephemeris file missing.bsp: cannot open: No such file or directory\n",
       "a file that is not there"},
      {{"--ephemeris"}, "icbuild: --ephemeris wants a value (try 'icbuild --help')\n", "no file after the option", 2},
      {{"--bogus"},
       "icbuild: unknown option '--bogus' (try 'icbuild --help')\n",
       "an argument icbuild does not know",
       2},
      {{"--ephemeris", at("two.bsp").string(), "--ephemeris", at("two.bsp").string() + "x"},
       "icbuild: kernel " + at("two.bsp").string() + "x: cannot open: No such file or directory\n",
       "the second of two files missing"},
  };
  for (const auto& f : failures) {
    const auto run = celkit::test::run_program(ICBUILD_PROGRAM, kInput, empty.path(), f.args);
    EXPECT_EQ(run.out, "") << f.why;
    EXPECT_EQ(run.err, f.err) << f.why;
    EXPECT_EQ(run.status, f.status) << f.why;
  }
  // A date outside the kernel: the lines before it stay, then one line.
  const auto late = celkit::test::run_program(ICBUILD_PROGRAM, "2459100.5\n11\nT\n(3(1x,e25.16))\n0\n", empty.path(),
                                              {"--ephemeris", at("two.bsp").string()});
  EXPECT_EQ(late.status, 1);
  // (the Sun from the Sun needs no segment; Mercury is the first query)
  EXPECT_EQ(late.err, "icbuild: no segment of body 1 covers JD 2459100.500000\n");
}

}  // namespace
