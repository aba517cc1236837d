// The text facility's fatal errors thrown as celkit::Error for library callers.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "capture.h"
#include "celkit/error.h"
#include "celkit/textio.h"

namespace {

using celkit::text::ErrorsAsExceptions;
using celkit::text::Format;
using celkit::text::Reader;
using celkit::text::Writer;
using textio_test::Input;

// Writes `values` under `format` to a scratch file, closed however the write ends.
void write_to_scratch(const char* format, std::span<const double> values) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch(std::tmpfile(), &std::fclose);
  Writer w(scratch.get());
  w.write(Format(format), values);
}

// The what() of the celkit::Error that `body` throws, or "" when it throws nothing.
template <class Body>
std::string thrown(Body&& body) {
  try {
    body();
  } catch (const celkit::Error& e) {
    return e.what();
  }
  return "";
}

TEST(ErrorsAsExceptions, EveryFatalErrorThrowsTheReportsLine) {
  const ErrorsAsExceptions errors_throw;
  const std::array<double, 1> one{1.0};
  struct Case {
    const char* format;
    const char* want;
  };
  const Case cases[] = {
      {"(3(1x,g25.16))",
       "format \"(3(1x,g25.16))\", column 7: expected an edit descriptor (F, E, D, A, X, /, quoted text or a "
       "group), found \"g\""},
      {"(a25)", "format \"(a25)\", column 2: expected a text for A, found a double (item 1)"},
      {"('x')", "format \"('x')\", column 5: expected an F, E, D or A descriptor, found none for item 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thrown([&] { write_to_scratch(c.format, one); }), c.want) << c.format;
  }
  Input in("yes\n");
  Reader r(in.get());
  EXPECT_EQ(thrown([&] { (void)r.read_logical(); }), "input line 1: expected a logical (T or F), found \"yes\"");
  EXPECT_EQ(thrown([&] { (void)r.read_double(); }), "input line 2: expected a number, found end of input");
}

TEST(ErrorsAsExceptions, NestedObjectsKeepThrowingUntilTheOutermostEnds) {
  const std::array<double, 1> one{1.0};
  const auto bad_write = [&] { write_to_scratch("(a25)", one); };
  {
    const ErrorsAsExceptions outer;
    { const ErrorsAsExceptions inner; }
    EXPECT_NE(thrown(bad_write), "");
  }
  // Once the outermost has ended, the program ends with the report and status 1.
  const auto bad_write_to_stdout = [&] {
    Writer w(stdout);
    w.write(Format("(a25)"), one);
  };
  EXPECT_EXIT(bad_write_to_stdout(), testing::ExitedWithCode(1), "expected a text for A");
}

}  // namespace
