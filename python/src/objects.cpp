// Classes whose objects exist only as their __init__ makes them.

#include <string>

#include "module.h"

namespace celkit::python {

namespace py = pybind11;

namespace {

// The classes' own allocation: pybind11's, under another address, so that the __new__ of
// pybind11's base class refuses to make objects of them ("not safe"), as Python checks.
PyObject* allocate(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  return py::detail::pybind11_object_new(type, args, kwargs);
}

}  // namespace

void only_made_by_init(py::handle type, const char* how) {
  // Calling the class allocates through the type's slot and then runs __init__. Its __new__,
  // called alone, would give an object with no C++ value, whose every use reads memory that
  // holds none: that __new__ raises TypeError instead, and so does the base class's.
  auto* object = reinterpret_cast<PyTypeObject*>(type.ptr());
  object->tp_new = allocate;
  const std::string name = py::str(type.attr("__name__"));
  const std::string message = "celkit." + name + " objects are made by " + how + ", not by __new__ alone";
  const py::cpp_function refuse(
      [message](const py::args&, const py::kwargs&) -> py::object { throw py::type_error(message); },
      py::name("__new__"));
  if (PyDict_SetItemString(object->tp_dict, "__new__", refuse.ptr()) != 0) throw py::error_already_set();
  PyType_Modified(object);
}

}  // namespace celkit::python
