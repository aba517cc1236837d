// The compiled module _celkit, which the package celkit imports.

#include <pybind11/pybind11.h>

#include "celkit/error.h"
#include "module.h"

PYBIND11_MODULE(_celkit, m) {
  m.doc() = "celkit's library over numpy arrays (imported by the package celkit).";
  // The library's failures (file faults, dates outside a file) keep their message.
  pybind11::register_exception<celkit::Error>(m, "EphemerisError", PyExc_RuntimeError);
  m.attr("EphemerisError").attr("__doc__") =
      "A fault of an ephemeris file or a date outside it, with the library's message.";
  celkit::python::define_bulk(m);
  celkit::python::define_ephemeris(m);
  celkit::python::define_initial_conditions(m);
  celkit::python::define_orbits(m);
}
