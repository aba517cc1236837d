#include "bodies.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace celkit::python {

namespace {

namespace py = pybind11;

struct BodyName {
  std::string_view name;
  celkit::Body body;
};
constexpr std::array<BodyName, 13> kBodies{{
    {"mercury", celkit::Body::mercury},
    {"venus", celkit::Body::venus},
    {"earth", celkit::Body::earth},
    {"mars", celkit::Body::mars},
    {"jupiter", celkit::Body::jupiter},
    {"saturn", celkit::Body::saturn},
    {"uranus", celkit::Body::uranus},
    {"neptune", celkit::Body::neptune},
    {"pluto", celkit::Body::pluto},
    {"moon", celkit::Body::moon},
    {"sun", celkit::Body::sun},
    {"barycentre", celkit::Body::barycentre},
    {"earth_moon_barycentre", celkit::Body::earth_moon_barycentre},
}};

}  // namespace

celkit::Body body_from(py::handle body, const char* what) {
  if (py::isinstance<py::str>(body)) {
    std::string name = body.cast<std::string>();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const BodyName& known : kBodies) {
      if (name == known.name) return known.body;
    }
    std::string names;
    for (const BodyName& known : kBodies) {
      if (!names.empty()) names.append(", ");
      names.append(known.name);
    }
    throw py::value_error(std::string(what) + ": unknown body \"" + body.cast<std::string>() + "\"; known: " + names);
  }
  // An integer code, also a numpy integer; not a bool, not a float.
  if (!py::isinstance<py::bool_>(body) && py::hasattr(body, "__index__")) {
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(body.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long code = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || code < 1 || code > static_cast<long long>(kBodies.size())) {
      throw py::value_error(std::string(what) + ": body codes run from 1 to 13, not " + std::string(py::str(index)));
    }
    return static_cast<celkit::Body>(code);
  }
  throw py::type_error(std::string(what) + " must be a body name or code, not " +
                       std::string(py::str(body.get_type().attr("__name__"))));
}

}  // namespace celkit::python
