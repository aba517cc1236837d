#ifndef CELKIT_TESTS_EPHEM_TEST_SUPPORT_H
#define CELKIT_TESTS_EPHEM_TEST_SUPPORT_H

// Test ephemeris files with known polynomials, a reference evaluation of them, and the
// process handling that the reader's run-long state calls for.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "celkit/error.h"
#include "ephem_writer.h"

namespace ephem_test {

namespace ew = celkit::ephem_writer;

/// T_j(x) and T_j'(x) from the definitions T_j(cos t) = cos(j t) (cosh for |x| > 1), not by
/// the recurrence the reader uses. Exact at x = -1, 0 and 1.
struct Chebyshev {
  double t;
  double dt;
};
Chebyshev chebyshev(int j, double x);

/// The standard test file: 4 records of 16 days from JD 2451536.5 to 2451600.5, every block
/// present (18 coefficients for the Moon, 1 for planet 9, 1 to 4 sub-intervals), records of
/// 512 doubles, constants including a repeated name.
ew::Header standard_header();

/// The standard file without nutations and librations (blocks 12 and 13 absent).
ew::Header header_without_angles();

/// Doubles per record of the standard file, counted by hand from its block table.
inline constexpr std::int64_t kStandardRecordDoubles = 512;

/// The coefficient written for degree j (0-based) of component c in sub-interval s of block b
/// in data record k (0 = record 3): a whole number of kilometres for the bodies, a multiple of
/// 2^-30 for the angles, so that sums at x = -1, 0, 1 are exact.
double coefficient(std::int64_t k, int b, int s, int c, int j);

/// Writes `header` with coefficient() into `path`, `records` data records (default: all).
void write_ephemeris(const ew::Header& header, const std::string& path = "QOREPH", std::int64_t records = -1);

/// Block b's component c (1-based) as stored (km or angle) and its rate per day or per second
/// at date jd, from the coefficients and chebyshev(); a tolerance is 0 where the reference is
/// exact.
enum class Per { day, second };
struct Expected {
  double value;
  double rate;
  double value_tolerance;
  double rate_tolerance;
};
Expected expected(const ew::Header& header, int b, int c, double jd, Per unit = Per::day);

/// Overwrites bytes of a file in place.
void patch(const std::string& path, std::size_t offset, const void* bytes, std::size_t size);
template <typename T>
void patch_value(const std::string& path, std::size_t offset, const T& value) {
  patch(path, offset, &value, sizeof value);
}

/// Number of read system calls (read, pread, ...) this process has made so far.
long read_calls();
/// Read system calls made while `f` runs.
long reads_during(const std::function<void()>& f);

/// Runs `body` in a child process, where the reader has not been used yet; passes when the
/// body's expectations pass (their failures are printed by the child).
void in_fresh_process(const std::function<void()>& body);

/// Runs `body` in a child process and expects it to end with `status`, having written exactly
/// `text` on the stream named (standard output or standard error).
enum class Stream { out, err };
void expect_stop(const std::function<void()>& body, int status, Stream stream, const std::string& text);

/// Each test runs in a fresh temporary directory, the current directory meanwhile.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path home_;
  std::filesystem::path dir_;
};

// `body` throws celkit::Error with exactly `what`.
inline void expect_error(const std::function<void()>& body, const std::string& what) {
  try {
    body();
    ADD_FAILURE() << "no celkit::Error; expected: " << what;
  } catch (const celkit::Error& e) {
    EXPECT_EQ(e.what(), what);
  }
}

}  // namespace ephem_test

#endif
