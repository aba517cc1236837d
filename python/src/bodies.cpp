/*
 * Turns a Python value, either a name or an integer code, into a celkit::Body, and registers a
 * lookup from name to code. Both paths resolve names through celkit::body_from_name, but an
 * unknown name raises ValueError in body_from and gives None in _body_code.
 */
#include "bodies.h"

#include <string>

#include "celkit/body_names.h"

namespace celkit::python {

namespace py = pybind11;
using namespace pybind11::literals;

celkit::Body body_from(py::handle body, const char* what) {
  if (py::isinstance<py::str>(body)) {
    const std::string name = body.cast<std::string>();
    if (const auto known = celkit::body_from_name(name)) return *known;
    throw py::value_error(std::string(what) + ": unknown body \"" + name + "\"; known: " + celkit::body_names());
  }
  // An integer code, also a numpy integer; not a bool, not a float.
  if (!py::isinstance<py::bool_>(body) && py::hasattr(body, "__index__")) {
    // PyNumber_Index returns a new reference, which the steal takes over. On failure it returns
    // null with a Python error set, which error_already_set carries on.
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(body.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long code = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    // An integer too large for long long, such as 2**80, sets overflow and gets the same
    // ValueError as 0.
    if (overflow != 0 || code < 1 || code > static_cast<long long>(celkit::Body::earth_moon_barycentre)) {
      throw py::value_error(std::string(what) + ": body codes run from 1 to 13, not " + std::string(py::str(index)));
    }
    return static_cast<celkit::Body>(code);
  }
  throw py::type_error(std::string(what) + " must be a body name or code, not " +
                       std::string(py::str(body.get_type().attr("__name__"))));
}

void define_bodies(py::module_& m) {
  m.def(
      "_body_code",
      [](const std::string& name) -> py::object {
        if (const auto known = celkit::body_from_name(name)) return py::int_(static_cast<int>(*known));
        return py::none();
      },
      "name"_a, "The body code (1 to 13) of a body's name, as every function takes names; None for an unknown name.");
}

}  // namespace celkit::python
