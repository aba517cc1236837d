// The class Ephemeris: an ephemeris file queried with dates of any shape.

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>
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
  // Everything that touches Python objects happens before the GIL is released: the conversion, the
  // allocation and the fetching of the raw pointers. The loop then works on plain memory.
  const Doubles dates = as_doubles(jd, "jd");
  // The width becomes a last axis: dates of shape (2, 3) with width 6 give (2, 3, 6), and a single
  // number gives (6,).
  Doubles out = new_doubles(shape_with(dates, width));
  const double* t = dates.data();
  double* o = out.mutable_data();
  const py::ssize_t n = dates.size();
  // Declared after the arrays, so it is destroyed before them: the GIL is back when `dates` drops
  // its reference, and also when an exception leaves the loop.
  py::gil_scoped_release unlocked;
  for (py::ssize_t k = 0; k < n; ++k) {
    // Tested before the query, so a NaN or infinite date is reported as such and not as a date
    // outside the file. One bad date ends the whole call, and the rows already computed are
    // dropped.
    check_date(t[k], "jd must hold finite Julian dates");
    const std::array<double, width> row = query(t[k]);
    // Rows lie one after another: with width 4, date k = 2 fills o[8] to o[11].
    std::copy(row.begin(), row.end(), o + k * static_cast<py::ssize_t>(width));
  }
  return out;
}

// state over the dates of an astropy Time, each its TDB Julian date in its two parts.
Doubles states_at_time(const py::tuple& parts, const celkit::Ephemeris& file, Body t, Body c) {
  // Two parts keep time that one double would lose. Near JD 2.46 million neighbouring doubles are
  // 2^-31 day apart, about 40 microseconds, so the parts must reach the file unsummed.
  const Doubles jd1 = as_doubles(parts[0], "jd");
  const Doubles jd2 = as_doubles(parts[1], "jd");
  Doubles out = new_doubles(shape_with(jd1, 6));
  // The first part alone sets the count and the output's shape, and the loop reads jd2 at the same
  // index. Both parts must therefore have the same shape.
  const py::ssize_t n = jd1.size();
  const double* a = jd1.data();
  const double* b = jd2.data();
  double* o = out.mutable_data();
  py::gil_scoped_release unlocked;
  for (py::ssize_t k = 0; k < n; ++k) {
    // The overload with two date arguments takes the parts as they are, whereas the "state"
    // binding uses the one-argument form for plain dates.
    const std::array<double, 6> row = file.state(a[k], b[k], t, c);
    std::copy(row.begin(), row.end(), o + 6 * k);
  }
  return out;
}

}  // namespace

// The reference lasts only as long as some shared_ptr to the file does. It suits short reads made
// with the GIL held; code that releases the GIL must use hold() instead.
const celkit::Ephemeris& EphemerisHandle::get() const {
  if (!file) throw py::value_error("the ephemeris file is closed");
  return *file;
}

// get() is called only for its error on a closed file. The copy returned shares ownership, so a
// close() from another thread empties the handle while the ephemeris lives on until the last
// running query drops its copy.
std::shared_ptr<const celkit::Ephemeris> EphemerisHandle::hold() const {
  get();
  return file;
}

// Each query below follows one pattern: convert the Python arguments, take a shared copy of the
// file with hold(), then compute without the GIL. A new query must take its copy before the
// release, since another thread may call close() as soon as the GIL is free.
void define_ephemeris(py::module_& m) {
  py::class_<EphemerisHandle> ephemeris(m, "Ephemeris", py::is_final(), R"doc(An ephemeris file, open for queries.

Parameters
----------
path : str or os.PathLike, or a sequence of them
    The file, for example the default one ``ephgen`` writes (``QOREPH``), or a DAF/SPK kernel;
    or several kernels and text constants files opened together (the later kernel wins).

Raises
------
EphemerisError
    The file cannot be opened or is not a sound ephemeris file (the message says which and
    why).

Notes
-----
Usable in a ``with`` block, which closes the file at its end; :meth:`close` does the same.
Queries on a closed file raise ``ValueError``. Any number of threads may query one object.

The file is mapped into memory, not read: while it is open, it must not be truncated or
shortened in place (by another program writing it anew, for example). A query of a part that is
gone then ends the process with SIGBUS, as with ``numpy.memmap``. Replacing the file by renaming
another over its path is safe: the object keeps reading the file it opened.
)doc");
  only_made_by_init(ephemeris, "opening a file, celkit.Ephemeris(path)");
  ephemeris
      .def(py::init([](const py::object& path) {
             // One file by name, or several (kernels and text constants files) in a sequence.
             if (py::isinstance<py::str>(path) || py::isinstance<py::bytes>(path) || py::hasattr(path, "__fspath__"))
               return EphemerisHandle{std::make_shared<const celkit::Ephemeris>(path.cast<std::filesystem::path>())};
             // Reached by whatever is neither str nor bytes and has no __fspath__. The order of
             // the sequence is kept, which matters because the later kernel wins.
             return EphemerisHandle{
                 std::make_shared<const celkit::Ephemeris>(path.cast<std::vector<std::filesystem::path>>())};
           }),
           "path"_a)
      .def(
          "kernel_state",
          [](const EphemerisHandle& self, const py::object& jd, std::int32_t target, std::int32_t centre) {
            // This local copy keeps the file open for the whole loop, and a closed file raises
            // ValueError before any date is converted.
            const auto file = self.hold();
            // The date goes in as first part with 0.0 as second. Capturing by reference is sound
            // because over_dates finishes with the lambda before it returns.
            return over_dates<6>(jd, [&](double date) { return file->kernel_state(date, 0.0, target, centre); });
          },
          "jd"_a, "target"_a, "centre"_a, R"doc(For kernels: a body relative to another by the kernels' codes.

Parameters
----------
jd : float or array_like of any shape
    TDB Julian dates.
target, centre : int
    Kernel body codes: 0 the Solar-System barycentre, 1 to 9 planetary barycentres, 10 the
    Sun, 399 the Earth, 301 the Moon, 2000001 a small body, ...

Returns
-------
ndarray of float64, shape ``numpy.shape(jd) + (6,)``
    x, y, z (AU) and vx, vy, vz (AU/day) on the ICRF axes.

Raises
------
EphemerisError
    A file of the kit's layout; a body no loaded segment reaches; a date no segment covers.
)doc")
      .def(
          "state",
          [](const EphemerisHandle& self, const py::object& jd, const py::object& target, const py::object& centre) {
            // Names are resolved once, ahead of the loop, as this needs the GIL. It also comes
            // before hold(), so an unknown body is reported even when the file is closed.
            const Body t = body_from(target, "target");
            const Body c = body_from(centre, "centre");
            const auto file = self.hold();
            // A result of None means that `jd` has no separate parts and is handled as ordinary
            // numbers; otherwise the result is the pair that states_at_time reads.
            const py::object parts = py::module_::import("celkit._conventions").attr("two_parts")(jd);
            // Passing a plain reference is enough here because `file` stays in scope until the
            // call returns.
            if (!parts.is_none()) return states_at_time(parts, *file, t, c);
            return over_dates<6>(jd, [&](double date) { return file->state(date, t, c); });
          },
          "jd"_a, "target"_a, "centre"_a = "sun", R"doc(Position and velocity of a body relative to another.

Parameters
----------
jd : float, array_like of any shape, or astropy Time
    Julian Ephemeris Dates (TDB); a Time is taken as its TDB Julian date in its two parts. A
    Quantity is taken in days; a datetime or datetime64 is refused (no time scale).
target, centre : str or int
    Bodies by name: "mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus",
    "neptune", "pluto", "moon", "sun", "barycentre" (of the Solar System),
    "earth_moon_barycentre"; or by code 1 to 13 in that order. Also "ssb", "barycenter",
    "solar system barycentre" and "emb", "earth-moon barycenter"; any case, with blanks,
    hyphens or underscores between words. ``centre`` defaults to the Sun.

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
    A date that is not finite; an unknown body name or code; a closed file.
TypeError
    Dates that are not real numbers; a body that is neither a name nor a code.
)doc")
      .def(
          "nutations",
          [](const EphemerisHandle& self, const py::object& jd) {
            const auto file = self.hold();
            // The width 4 must match the std::array that the library returns, or the template does
            // not compile; it gives dpsi, deps and their two rates per date.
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
ValueError
    A date that is not finite; a closed file.
)doc")
      .def(
          "tt_minus_tdb",
          [](const EphemerisHandle& self, const py::object& jd) {
            const auto file = self.hold();
            const Doubles dates = as_doubles(jd, "jd");
            // One value per date keeps the shape of `jd`. Going through over_dates would add a
            // last axis of length 1, so this query has its own loop.
            Doubles out = new_doubles_like(dates);
            const double* t = dates.data();
            double* o = out.mutable_data();
            const py::ssize_t n = dates.size();
            {
              // The inner block gives the GIL back before the Python float below is made.
              py::gil_scoped_release unlocked;
              for (py::ssize_t k = 0; k < n; ++k) o[k] = file->tt_minus_tdb(t[k]);
            }
            // Both returns are wrapped in py::object because a lambda without a declared return
            // type must return the same type everywhere. A 0-d result becomes a float, while shape
            // (1,) remains an array.
            if (out.ndim() == 0) return py::object(py::float_(o[0]));
            return py::object(std::move(out));
          },
          "jd"_a, R"doc(TT - TDB from the file's TT - TDB block.

Parameters
----------
jd : float or array_like of any shape
    Julian Ephemeris Dates (TDB).

Returns
-------
float, or ndarray of float64 of the shape of ``jd``
    TT - TDB in seconds.

Raises
------
EphemerisError
    A file without the block; a date outside the file.
)doc")
      .def_property_readonly(
          "constants",
          [](const EphemerisHandle& self) {
            py::dict constants;
            // get() suffices, as the GIL is not released in the loop. A Python dict keeps
            // insertion order, which preserves the order of the file.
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
        // The pointer is tested directly, not through get(), so that printing a closed object
        // gives text and does not raise.
        if (!self.file) return fs_text("<celkit.Ephemeris (closed)>");
        // std::to_string writes a double with six decimals, so a start of 2451545 is shown as
        // 2451545.000000.
        return fs_text("<celkit.Ephemeris " + self.file->path().string() + ", JD " +
                       std::to_string(self.file->start()) + " to " + std::to_string(self.file->end()) + ">");
      });
}

}  // namespace celkit::python
