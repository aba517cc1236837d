// The fatal error report of the text facility.

#include <errno.h>  // program_invocation_short_name

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "textio_internal.h"

namespace celkit::text::detail {

void die(const char* format, ...) {
  // Lines already written go out before the report, which goes out before the exit.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", program_invocation_short_name);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
#ifdef CELKIT_FUZZ
  throw FuzzStop{1};
#else
  std::exit(1);
#endif
}

}  // namespace celkit::text::detail
