// The exception of the C++ face: its one out-of-line member anchors its type information in
// this library, so that every library and program built on celkit catches the same type.

#include "celkit/error.h"

celkit::Error::~Error() = default;
