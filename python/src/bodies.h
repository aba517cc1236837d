#ifndef CELKIT_PYTHON_BODIES_H
#define CELKIT_PYTHON_BODIES_H

// Bodies as the Python functions take them, and the open ephemeris file they share.

#include <pybind11/pybind11.h>

#include <memory>

#include "celkit/ephemeris_file.h"

namespace celkit::python {

/// A body given by a name celkit::body_from_name knows (celkit/body_names.h: "mercury" ...
/// "pluto", "moon", "sun", "barycentre", "earth_moon_barycentre" and their other names such as
/// "ssb" and "emb"; any case) or by code 1 to 13. Raises ValueError for an
/// unknown name or code and TypeError for anything else, naming `what`.
celkit::Body body_from(pybind11::handle body, const char* what);

/// The Python object Ephemeris: the file, shared with the queries under way so that closing it
/// while another thread queries leaves that query its file.
struct EphemerisHandle {
  std::shared_ptr<const celkit::Ephemeris> file;  // null once closed

  /// The file; ValueError when closed.
  const celkit::Ephemeris& get() const;
  /// The file, held for a query that runs without the GIL; ValueError when closed.
  std::shared_ptr<const celkit::Ephemeris> hold() const;
};

}  // namespace celkit::python

#endif
