// The fatal error report of the text facility.

#include <errno.h>  // program_invocation_short_name

#include <cstdarg>
#include <cstdio>

#include "celkit/error.h"
#include "celkit/textio.h"
#include "textio_internal.h"
#include "utilities/fatal_stop.h"

namespace celkit::text {

namespace {
thread_local bool errors_throw = false;
}

ErrorsAsExceptions::ErrorsAsExceptions() noexcept : previous_(errors_throw) { errors_throw = true; }
ErrorsAsExceptions::~ErrorsAsExceptions() { errors_throw = previous_; }

namespace detail {

void die(const char* format, ...) {
  if (errors_throw) {
    va_list args;
    va_start(args, format);
    char line[1024];  // room for the longest report: a 255-character format and short descriptions
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    throw Error(line);
  }
  va_list args;
  va_start(args, format);
  celkit::detail::fatal_stop_v(program_invocation_short_name, format, args);
}

}  // namespace detail
}  // namespace celkit::text
