#include "ephem/ephem_test_support.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ephem_test {

Chebyshev chebyshev(int j, double x) {
  const double jj = j;
  if (x == 1.0) return {1.0, jj * jj};
  if (x == -1.0) return {j % 2 == 0 ? 1.0 : -1.0, j % 2 == 0 ? -jj * jj : jj * jj};
  if (x == 0.0) {
    // cos(j pi/2) and j sin(j pi/2)
    constexpr double kCos[] = {1.0, 0.0, -1.0, 0.0};
    constexpr double kSin[] = {0.0, 1.0, 0.0, -1.0};
    return {kCos[j % 4], jj * kSin[j % 4]};
  }
  if (std::fabs(x) < 1.0) {
    const double theta = std::acos(x);
    return {std::cos(jj * theta), jj * std::sin(jj * theta) / std::sin(theta)};
  }
  // Beyond [-1, 1]: x = +-cosh(phi), T_j(x) = (+-1)^j cosh(j phi), T_j'(x) = (+-1)^(j+1) j sinh(j phi) / sinh(phi).
  const double phi = std::acosh(std::fabs(x));
  const double sign = (x < 0.0 && j % 2 == 1) ? -1.0 : 1.0;
  return {sign * std::cosh(jj * phi), (x < 0.0 ? -sign : sign) * jj * std::sinh(jj * phi) / std::sinh(phi)};
}

ew::Header standard_header() {
  ew::Header h;
  h.titles = {"celkit test ephemeris", "Start Epoch: JED=  2451536.5", "Final Epoch: JED=  2451600.5"};
  h.first = 2451536.5;
  h.last = 2451600.5;
  h.step = 16.0;
  h.au = 149597870.7;
  h.emrat = 81.30056907;
  h.numde = 1;
  h.constants = {{"GM1", 4.9e-11},       {"GM2", 7.2e-10},    {"GMB", 8.9e-10}, {"GM4", 9.5e-11}, {"GM5", 2.8e-7},
                 {"GM6", 8.4e-8},        {"GM7", 1.3e-8},     {"GM8", 1.5e-8},  {"GM9", 2.2e-12}, {"GMS", 2.9591e-4},
                 {"EMRAT", 81.30056907}, {"AU", 149597870.7}, {"TWICE", 1.0},   {"TWICE", 2.0},   {"ZERO", 0.0}};
  // {coefficients, sub-intervals} of blocks 1 to 13.
  h.blocks = ew::packed(
      {{{7, 2}, {6, 1}, {9, 2}, {5, 1}, {5, 1}, {4, 1}, {4, 1}, {4, 1}, {1, 1}, {18, 4}, {8, 2}, {6, 4}, {5, 1}}});
  return h;
}

ew::Header header_without_angles() {
  ew::Header h = standard_header();
  h.blocks[11].ncoef = 0;
  h.blocks[12].ncoef = 0;
  return h;
}

double coefficient(std::int64_t k, int b, int s, int c, int j) {
  // A mix of the five indexes, so that no two coefficients follow from each other.
  std::uint64_t z = static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(b) * 1000003ULL +
                    static_cast<std::uint64_t>(s) * 10007ULL + static_cast<std::uint64_t>(c) * 101ULL +
                    static_cast<std::uint64_t>(j);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  const double whole = static_cast<double>(static_cast<std::int64_t>(z % 1999) - 999);
  return b >= 12 ? std::ldexp(whole, -30) : whole * 1000.0;
}

void write_ephemeris(const ew::Header& header, const std::string& path, std::int64_t records) {
  ew::Writer writer(path, header);
  ew::Record record(header.blocks);
  const std::int64_t count = records < 0 ? ew::data_records(header) : records;
  for (std::int64_t k = 0; k < count; ++k) {
    for (int b = 1; b <= 15; ++b) {
      const auto& block = header.blocks[b - 1];
      if (block.ncoef <= 0) continue;
      for (int s = 1; s <= block.nsub; ++s)
        for (int c = 1; c <= ew::components(b); ++c) {
          auto coefs = record.coefficients(b, s, c);
          for (int j = 0; j < block.ncoef; ++j) coefs[j] = coefficient(k, b, s, c, j);
        }
    }
    writer.append(record);
  }
  writer.close();
}

Expected expected(const ew::Header& header, int b, int c, double jd, Per unit) {
  const auto& block = header.blocks[b - 1];
  const double subs = block.nsub;
  // The record whose interval holds the date; the last date belongs to the last record.
  double k = std::floor((jd - header.first) / header.step);
  if (jd == header.last) k = k - 1.0;
  const double fraction = (jd - (header.first + k * header.step)) / header.step;
  double s = std::floor(fraction * subs);
  if (s > subs - 1.0) s = subs - 1.0;
  const double x = 2.0 * (fraction * subs - s) - 1.0;

  double value = 0.0, rate = 0.0, size = 0.0, rate_size = 0.0;
  for (int j = 0; j < block.ncoef; ++j) {
    const double a = coefficient(static_cast<std::int64_t>(k), b, static_cast<int>(s) + 1, c, j);
    const Chebyshev t = chebyshev(j, x);
    value += a * t.t;
    rate += a * t.dt;
    size += std::fabs(a);
    rate_size += std::fabs(a) * j * j;
  }
  // d(normalised time)/d(time): twice the sub-intervals over the record's length in the unit.
  const double length = unit == Per::day ? header.step : header.step * 86400.0;
  const double per_unit = (subs + subs) / length;
  // Rounding of the sums of at most 18 terms, on both sides: well within 1e-13 of the sum of
  // the terms' magnitudes; none where the reference is exact.
  const bool exact = x == -1.0 || x == 0.0 || x == 1.0;
  return {value, per_unit * rate, exact ? 0.0 : 1e-13 * size, exact ? 0.0 : 1e-13 * rate_size * per_unit};
}

void patch(const std::string& path, std::size_t offset, const void* bytes, std::size_t size) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f) << path;
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  ASSERT_TRUE(f) << path;
}

long read_calls() {
  const int fd = ::open("/proc/self/io", O_RDONLY);
  char text[1024] = {};
  const ssize_t got = fd < 0 ? -1 : ::read(fd, text, sizeof text - 1);
  if (fd >= 0) ::close(fd);
  if (got <= 0) return -1;
  const char* at = std::strstr(text, "syscr:");
  return at == nullptr ? -1 : std::strtol(at + 6, nullptr, 10);
}

long reads_during(const std::function<void()>& f) {
  const long before = read_calls();
  f();
  const long after = read_calls();
  // read_calls itself makes one read, counted by the second look.
  return after - before - 1;
}

namespace {

// Runs `body`, collecting its expectations' results instead of reporting them (a death test's
// child reports nothing itself); writes each failure on standard error, says whether any.
bool failed_in_child(const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter collect(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body();
  }
  bool failed = false;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    failed = true;
    std::fprintf(stderr, "%s:%d: %s\n", r.file_name() != nullptr ? r.file_name() : "?", r.line_number(), r.message());
  }
  return failed;
}

}  // namespace

void in_fresh_process(const std::function<void()>& body) {
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        ::dup2(2, 1);
        const bool failed = failed_in_child(body);
        std::fflush(stdout);
        std::exit(failed ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

void expect_stop(const std::function<void()>& body, int status, Stream stream, const std::string& text) {
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (stream == Stream::out) {
          ::dup2(2, 1);
          ::dup2(devnull, 2);
        } else {
          ::dup2(devnull, 1);
        }
        body();
        std::exit(100);  // the body was expected to end the program
      },
      ::testing::ExitedWithCode(status), ::testing::Matcher<const std::string&>(text));
}

void InTempDir::SetUp() {
  home_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "celkit-ephem-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

void InTempDir::TearDown() {
  std::filesystem::current_path(home_);
  std::filesystem::remove_all(dir_);
}

}  // namespace ephem_test
