// The class Ephemeris: an ephemeris file queried with dates of any shape.

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "arrays.h"
#include "bodies.h"
#include "celkit/ephemeris_file.h"
#include "module.h"

namespace celkit::python {

namespace {

using namespace pybind11::literals;

// Runs `query` (date -> std::array<double, width>) over every date of `jd`, without the GIL:
// an array of shape jd.shape + (width,).
template <std::size_t width, class Query>
Doubles over_dates(py::handle jd, Query query) {
  const Doubles dates = as_doubles(jd, "jd");
  Doubles out = new_doubles(shape_with(dates, width));
  const double* t = dates.data();
  double* o = out.mutable_data();
  const py::ssize_t n = dates.size();
  py::gil_scoped_release unlocked;
  for (py::ssize_t k = 0; k < n; ++k) {
    const std::array<double, width> row = query(t[k]);
    std::copy(row.begin(), row.end(), o + k * static_cast<py::ssize_t>(width));
  }
  return out;
}

}  // namespace

const celkit::Ephemeris& EphemerisHandle::get() const {
  if (!file) throw py::value_error("the ephemeris file is closed");
  return *file;
}

std::shared_ptr<const celkit::Ephemeris> EphemerisHandle::hold() const {
  get();
  return file;
}

void define_ephemeris(py::module_& m) {
  py::class_<EphemerisHandle>(m, "Ephemeris", R"doc(An ephemeris file, open for queries.

Parameters
----------
path : str or os.PathLike
    The file, for example the default one ``ephgen`` writes (``QOREPH``).

Raises
------
EphemerisError
    The file cannot be opened or is not a sound ephemeris file (the message says which and
    why).

Notes
-----
Usable in a ``with`` block, which closes the file at its end; :meth:`close` does the same.
Queries on a closed file raise ``ValueError``. Any number of threads may query one object.
)doc")
      .def(py::init([](const std::filesystem::path& path) {
             return EphemerisHandle{std::make_shared<const celkit::Ephemeris>(path)};
           }),
           "path"_a)
      .def(
          "state",
          [](const EphemerisHandle& self, const py::object& jd, const py::object& target, const py::object& centre) {
            const Body t = body_from(target, "target");
            const Body c = body_from(centre, "centre");
            const auto file = self.hold();
            return over_dates<6>(jd, [&](double date) { return file->state(date, t, c); });
          },
          "jd"_a, "target"_a, "centre"_a = "sun", R"doc(Position and velocity of a body relative to another.

Parameters
----------
jd : float or array_like of any shape
    Julian Ephemeris Dates.
target, centre : str or int
    Bodies by name: "mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus",
    "neptune", "pluto", "moon", "sun", "barycentre" (of the Solar System),
    "earth_moon_barycentre"; or by code 1 to 13 in that order. ``centre`` defaults to the Sun.

Returns
-------
ndarray of float64, shape ``numpy.shape(jd) + (6,)``
    x, y, z (AU) and vx, vy, vz (AU/day) on the file's axes; (6,) for one date, (0, 6) for
    no dates.

Raises
------
EphemerisError
    A date outside the file (the message gives the date and the file's span).
ValueError
    An unknown body name or code; a closed file.
TypeError
    Dates that are not real numbers; a body that is neither a name nor a code.
)doc")
      .def(
          "nutations",
          [](const EphemerisHandle& self, const py::object& jd) {
            const auto file = self.hold();
            return over_dates<4>(jd, [&](double date) { return file->nutations(date); });
          },
          "jd"_a, R"doc(Nutations in longitude and obliquity and their rates.

Parameters
----------
jd : float or array_like of any shape
    Julian Ephemeris Dates.

Returns
-------
ndarray of float64, shape ``numpy.shape(jd) + (4,)``
    dpsi, deps (radians), and their rates (radians/day).

Raises
------
EphemerisError
    A file without nutations; a date outside the file.
)doc")
      .def_property_readonly(
          "constants",
          [](const EphemerisHandle& self) {
            py::dict constants;
            for (const auto& [name, value] : self.get().constants()) constants[py::str(name)] = value;
            return constants;
          },
          "The header constants, a dict from name to value in the file's order (a new dict each time).")
      .def_property_readonly(
          "start", [](const EphemerisHandle& self) { return self.get().start(); },
          "The first date the file covers, Julian Ephemeris Date.")
      .def_property_readonly(
          "end", [](const EphemerisHandle& self) { return self.get().end(); },
          "The last date the file covers, Julian Ephemeris Date.")
      .def_property_readonly(
          "path", [](const EphemerisHandle& self) { return self.get().path(); }, "The file's path.")
      .def_property_readonly(
          "closed", [](const EphemerisHandle& self) { return !self.file; }, "Whether the file is closed.")
      .def(
          "close", [](EphemerisHandle& self) { self.file.reset(); },
          "Closes the file; queries running in other threads finish first. Closing twice is harmless.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](EphemerisHandle& self, const py::args&) { self.file.reset(); })
      .def("__repr__", [](const EphemerisHandle& self) {
        if (!self.file) return std::string("<celkit.Ephemeris (closed)>");
        return "<celkit.Ephemeris " + self.file->path().string() + ", JD " + std::to_string(self.file->start()) +
               " to " + std::to_string(self.file->end()) + ">";
      });
}

}  // namespace celkit::python
