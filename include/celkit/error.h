#ifndef CELKIT_ERROR_H
#define CELKIT_ERROR_H

#include <stdexcept>

#include "celkit/api.h"

// The exception of celkit's C++ face.
//
// The C-linkage routines report a fault by writing a line and ending the program, as their
// documentation says. The C++ face (namespace celkit: the ephemeris object, initial
// conditions) never writes to the terminal and never ends the process: it throws celkit::Error,
// whose what() carries the same words the C routines print, so nothing is lost.

namespace celkit {

/// A fault of celkit's C++ face: an ephemeris file that cannot be opened or used, a date outside
/// it, a body or block it does not hold. what() is one line of text without a line end.
class CELKIT_API Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~Error() override;
};

}  // namespace celkit

#endif
