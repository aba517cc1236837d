// The compiled module _celkit, which the package celkit imports.

#include <pybind11/pybind11.h>

#include <exception>

#include "celkit/error.h"
#include "arrays.h"
#include "module.h"

PYBIND11_MODULE(_celkit, m) {
  m.doc() = "celkit's library over numpy arrays (imported by the package celkit).";
  // The library's failures (file faults, dates outside a file) keep their message.
  static pybind11::exception<celkit::Error>& error =
      pybind11::register_exception<celkit::Error>(m, "EphemerisError", PyExc_RuntimeError);
  // A message may hold a path that is not UTF-8: decoded as the file system's text, not lost.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the translator type takes it by value
  pybind11::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const celkit::Error& e) {
      PyErr_SetObject(error.ptr(), celkit::python::fs_text(e.what()).ptr());
    }
  });
  m.attr("EphemerisError").attr("__doc__") =
      "A fault of an ephemeris file or a date outside it, with the library's message.";
  celkit::python::define_bodies(m);
  celkit::python::define_bulk(m);
  celkit::python::define_ephemeris(m);
  celkit::python::define_initial_conditions(m);
  celkit::python::define_orbits(m);
}
