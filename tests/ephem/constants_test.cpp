// const_ and findvals: the header constants, by list and by name.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "celkit/ephemeris.h"
#include "ephem/ephem_test_support.h"

namespace {

using namespace ephem_test;

class Constants : public InTempDir {
 protected:
  // The base class must go first: it enters the temporary directory, and the file is written under
  // a relative name.
  void SetUp() override {
    InTempDir::SetUp();
    write_ephemeris(header_);
  }
  const ew::Header header_ = standard_header();
};

TEST_F(Constants, ConstHandsOutTheHeaderWithoutReadingData) {
  // The reader keeps its state for the whole run, so the read counts below hold only in a process
  // that has not used it yet.
  in_fresh_process([&] {
    std::array<char, 400 * 6> names;
    std::array<double, 400> values;
    std::array<double, 3> span;
    std::int32_t count = -1;
    const_(names.data(), values.data(), span.data(), count);
    ASSERT_EQ(count, static_cast<std::int32_t>(header_.constants.size()));
    for (std::size_t k = 0; k < header_.constants.size(); ++k) {
      std::string name = header_.constants[k].name;
      // Names come back as six characters padded with blanks and without a terminator, so "AU" is
      // compared as "AU" and four blanks.
      name.resize(6, ' ');
      EXPECT_EQ(std::string(names.data() + 6 * k, 6), name);
      EXPECT_EQ(values[k], header_.constants[k].value) << name;
    }
    EXPECT_EQ(span, (std::array<double, 3>{header_.first, header_.last, header_.step}));

    // No data record came with the header: the first date needs its record read.
    double result[6];
    // The date lies in the first record, 2451536.5 to 2451552.5, which serves both bodies with a
    // single read.
    EXPECT_EQ(reads_during([&] { pleph(2451540.0, 5, 11, result); }), 1);
    EXPECT_EQ(reads_during([&] { const_(names.data(), values.data(), span.data(), count); }), 0)
        << "the header is loaded once";
  });
}

struct Lookup {
  const char* name;  // six characters
  double value;
  const char* why;
};
constexpr Lookup kLookups[] = {
    {"GMS   ", 2.9591e-4, "a name in the file"},
    {"TWICE ", 1.0, "a repeated name gives its first value"},
    {"GM10  ", 0.0, "a name the file lacks gives 0"},
    {"gms   ", 0.0, "names are case-sensitive"},
    {"GMS  X", 0.0, "all six characters count"},
    {"EMRAT ", 81.30056907, "a five-letter name"},
    {"ZERO  ", 0.0, "a stored 0 reads the same as a missing name"},
};

TEST_F(Constants, FindvalsByName) {
  in_fresh_process([] {
    std::string wanted;
    // The names are joined without separators, so name i starts at character 6 i; an entry of any
    // other length would shift those after it.
    for (const auto& l : kLookups) wanted += l.name;
    std::array<double, std::size(kLookups)> found;
    // Filled with a value no lookup expects, so that a 0 found later was written by findvals and
    // is not left over.
    found.fill(-7.0);
    findvals(wanted.data(), static_cast<std::int32_t>(found.size()), found.data());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], kLookups[i].value) << kLookups[i].why;

    double untouched = -7.0;
    for (const std::int32_t n : {0, -1}) {
      findvals("GMS   ", n, &untouched);
      EXPECT_EQ(untouched, -7.0) << "n = " << n << " writes nothing";
    }
  });
}

}  // namespace
