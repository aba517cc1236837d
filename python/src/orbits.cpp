// Orbits of small bodies from catalogue files: the function read_orbits, the class Orbits with
// its states at a date, and initial conditions made from orbits.

#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "arrays.h"
#include "bodies.h"
#include "celkit/error.h"
#include "celkit/orbits.h"
#include "module.h"

namespace celkit::python {

namespace {

using namespace pybind11::literals;

// The match is exact and case-sensitive, so "MPC" raises ValueError. None becomes
// OrbitFormat::automatic, which leaves the choice to the library's reader.
celkit::OrbitFormat format_from(const py::object& format) {
  if (format.is_none()) return celkit::OrbitFormat::automatic;
  const auto name = format.cast<std::string>();
  if (name == "mpc") return celkit::OrbitFormat::mpc;
  if (name == "mpc-comet") return celkit::OrbitFormat::mpc_comet;
  if (name == "csv") return celkit::OrbitFormat::csv;
  throw py::value_error("format must be None, \"mpc\", \"mpc-comet\" or \"csv\", not \"" + name + "\"");
}

// legacy_allowed is false where the name describes stored elements (read and from_arrays) and true
// where it describes the states to compute. The error message lists "legacy" only when the caller
// may use it.
celkit::Axes axes_from(const std::string& name, bool legacy_allowed = true) {
  if (name == "equatorial") return celkit::Axes::equatorial;
  if (name == "ecliptic") return celkit::Axes::ecliptic;
  if (name == "legacy" && legacy_allowed) return celkit::Axes::legacy;
  throw py::value_error("axes must be \"equatorial\", \"ecliptic\"" +
                        std::string(legacy_allowed ? " or \"legacy\"" : "") + ", not \"" + name + "\"");
}

// There is no None here: both Python entry points default to "nbody", and a misspelt name raises
// ValueError rather than falling back to a model.
celkit::Propagation propagation_from(const std::string& name) {
  if (name == "nbody") return celkit::Propagation::nbody;
  if (name == "two-body") return celkit::Propagation::two_body;
  throw py::value_error("propagation must be \"nbody\" or \"two-body\", not \"" + name + "\"");
}

// The options are all checked before the source is touched, so a bad format, on_bad or axes raises
// ValueError without consuming an open file.
celkit::Orbits read(const py::object& source, const py::object& format, const std::string& on_bad,
                    const std::string& axes) {
  const celkit::OrbitFormat kind = format_from(format);
  if (on_bad != "stop" && on_bad != "skip") throw py::value_error("on_bad must be \"stop\" or \"skip\"");
  const auto bad = on_bad == "stop" ? celkit::OnBadLine::stop : celkit::OnBadLine::skip;
  // "legacy" is refused for elements; the property Orbits.axes, which knows two answers, would
  // report it as "equatorial".
  const celkit::Axes frame = axes_from(axes, false);
  celkit::Orbits orbits;
  try {
    // An object with a read attribute counts as a file, whatever its class. This test comes first,
    // so such an object is never tried as a path.
    if (py::hasattr(source, "read")) {
      // An open file: its whole content, text or bytes.
      py::object content = source.attr("read")();
      // Text becomes UTF-8 bytes; content that is already bytes goes on unchanged.
      if (py::isinstance<py::str>(content)) content = content.attr("encode")("utf-8");
      // The stream holds its own copy of the content, so the parsing below touches no Python
      // object and can run without the GIL.
      std::istringstream in(content.cast<std::string>());
      // Declared last in the block, this guard is destroyed first: the GIL is held again before
      // content drops its Python reference, and also when an exception leaves the block.
      py::gil_scoped_release unlocked;
      orbits = celkit::read_orbits(in, kind, bad);
    } else {
      // os.fspath takes str, bytes and os.PathLike and raises TypeError for anything else. That
      // TypeError passes the catch below, which handles only the library's errors.
      const auto path = py::module_::import("os").attr("fspath")(source).cast<std::string>();
      py::gil_scoped_release unlocked;
      orbits = celkit::read_orbits(std::filesystem::path(path), kind, bad);
    }
  } catch (const celkit::Error& e) {
    // Caught here, a library error becomes ValueError; left alone it would reach the translator in
    // module.cpp and become EphemerisError.
    throw py::value_error(e.what());
  }
  // The reader is not told the axes. The caller's statement is recorded on the result, and no
  // element is rotated here.
  orbits.axes = frame;
  return orbits;
}

// Gives a new NumPy array with its own memory, so it outlives the Orbits and writing to it does
// not change them. The product of shape must equal values.size(), or the copy would overrun the
// array: 3 bodies have 18 element values and shape {3, 6}.
py::array_t<double> copy_of(const std::vector<double>& values, const std::vector<py::ssize_t>& shape) {
  py::array_t<double> out(shape);
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// Orbits from a, e, i, omega, Omega, M rows at their epochs.
celkit::Orbits from_arrays(const std::vector<std::string>& names, const py::object& epochs, const py::object& elements,
                           const py::object& gm, bool degrees, const std::string& axes) {
  const Doubles dates = as_doubles(epochs, "epochs");
  const Doubles rows = as_rows_of_six(elements, "elements");
  const auto n = static_cast<py::ssize_t>(names.size());
  // The number of names fixes n, and the two arrays must follow it. With 2 names, epochs need
  // shape (2,) and elements 12 values in all; no single value is repeated for every body.
  if (dates.ndim() != 1 || dates.shape(0) != n || rows.size() != 6 * n)
    throw py::value_error("epochs must have shape (n,) and elements (n, 6) for n = " + std::to_string(n) + " names");
  // Without gm every body keeps 0, that is, massless.
  std::vector<double> masses(names.size(), 0.0);
  if (!gm.is_none()) {
    const Doubles g = as_doubles(gm, "gm");
    if (g.ndim() != 1 || g.shape(0) != n) throw py::value_error("gm must have shape (n,)");
    masses.assign(g.data(), g.data() + n);
  }
  celkit::Orbits orbits;
  orbits.axes = axes_from(axes, false);
  // acos(-1) is pi, so 180 degrees becomes pi; in radians the factor is 1 and the values pass
  // unchanged.
  const double unit = degrees ? std::acos(-1.0) / 180.0 : 1.0;
  try {
    for (py::ssize_t k = 0; k < n; ++k) {
      std::array<double, 6> el;
      // Columns 0 and 1 are a and e, which are no angles and are never scaled. With degrees, a row
      // 2.5, 0.1, 90, ... gives 2.5, 0.1, 1.5708, ...
      for (std::size_t c = 0; c < 6; ++c)
        el[c] = rows.data()[6 * k + static_cast<py::ssize_t>(c)] * (c >= 2 ? unit : 1.0);
      // The row holds a and M; add_mean_anomaly takes them in that form, while the object keeps q
      // and the time from perihelion. One refused row raises ValueError for the whole call, and
      // the bodies already added are dropped with the local object.
      orbits.add_mean_anomaly(names[static_cast<std::size_t>(k)], dates.data()[k], el,
                              masses[static_cast<std::size_t>(k)]);
    }
  } catch (const celkit::Error& e) {
    throw py::value_error(e.what());
  }
  return orbits;
}

// Shared by Orbits.states and _initial_conditions_from_orbits, so both accept the same names for
// axes and propagation and treat tolerance and threads alike.
celkit::StateOptions options_from(const py::object& centre, const std::string& axes, const std::string& propagation,
                                  double tolerance, long threads) {
  celkit::StateOptions options;
  // None leaves the library's default centre in place. No limit is set here on which body is
  // named; states makes its own check.
  if (!centre.is_none()) options.centre = body_from(centre, "centre");
  options.axes = axes_from(axes);
  options.propagation = propagation_from(propagation);
  options.model.tolerance = tolerance;
  options.model.threads = thread_count(threads);
  return options;
}

}  // namespace

// The class is registered before the functions that take or return it, because pybind11 writes the
// Python type names into the signatures when a function is defined. module.cpp calls this after
// define_ephemeris and define_initial_conditions, whose types are used here too.
void define_orbits(py::module_& m) {
  py::class_<celkit::Orbits>(m, "Orbits", R"doc(Orbits of small bodies, each at its own epoch.

Made by :func:`read_orbits`, or from arrays. Elements are kept as q (AU), e, i, omega, Omega
(radians) and the time from perihelion to the epoch (days), so that every conic has one form.

Parameters
----------
names : list of str
    One name per body.
epochs : array_like, shape (n,)
    Epochs of the elements, TDB Julian dates.
elements : array_like, shape (n, 6)
    a (AU), e, i, omega, Omega, M (a < 0 with e > 1 for a hyperbola); M's mean motion is that
    of K2.
gm : array_like, shape (n,), optional
    Gravitational parameters, AU**3/day**2; 0 where massless.
degrees : bool
    Whether the angles are in degrees; radians by default, as everywhere in the package.
axes : str
    "ecliptic" (of J2000, default) or "equatorial".
)doc")
      .def(py::init(&from_arrays), "names"_a, "epochs"_a, "elements"_a, "gm"_a = py::none(), "degrees"_a = false,
           "axes"_a = "ecliptic")
      .def_property_readonly(
          "names", [](const celkit::Orbits& o) { return o.names; }, "Designations or names, a list of str.")
      .def_property_readonly(
          "epochs", [](const celkit::Orbits& o) { return copy_of(o.epochs, {static_cast<py::ssize_t>(o.size())}); },
          "Epochs of the elements, TDB Julian dates, shape (n,).")
      .def_property_readonly(
          "gm", [](const celkit::Orbits& o) { return copy_of(o.gm, {static_cast<py::ssize_t>(o.size())}); },
          "Gravitational parameters, AU**3/day**2, shape (n,); 0 where none was given.")
      .def_property_readonly(
          "elements",
          [](const celkit::Orbits& o) {
            // The library keeps the elements as one flat vector, row after row, so 2 bodies give
            // 12 values and shape (2, 6).
            return copy_of(o.elements, {static_cast<py::ssize_t>(o.size()), 6});
          },
          "q (AU), e, i, omega, Omega (radians), time from perihelion to the epoch (days); shape (n, 6).")
      .def_property_readonly(
          "axes", [](const celkit::Orbits& o) { return o.axes == celkit::Axes::ecliptic ? "ecliptic" : "equatorial"; },
          "Axes of the elements: \"ecliptic\" (of J2000) or \"equatorial\" (the ephemeris file's).")
      .def_property_readonly(
          "skipped",
          [](const celkit::Orbits& o) {
            // The list is built anew at each access; changing it in Python leaves the Orbits as
            // they were.
            std::vector<std::string> lines;
            for (const auto& f : o.skipped) lines.push_back(f.message());
            return lines;
          },
          "The lines left out (on_bad=\"skip\"), each as 'line L, column C: expected ..., found ...'.")
      .def("__len__", &celkit::Orbits::size)
      .def("__repr__",
           [](const celkit::Orbits& o) { return "<celkit.Orbits of " + std::to_string(o.size()) + " bodies>"; })
      .def(
          "states",
          [](const celkit::Orbits& o, double jd, const py::object& ephemeris, const py::object& centre,
             const std::string& axes, const std::string& propagation, double tolerance, long threads) {
            const celkit::StateOptions options = options_from(centre, axes, propagation, tolerance, threads);
            // Shared ownership keeps the ephemeris alive while the GIL is released, even if Python
            // drops its object meanwhile. The pointer stays null without an ephemeris, which
            // two-body motion about the Sun allows.
            std::shared_ptr<const celkit::Ephemeris> file;
            if (!ephemeris.is_none()) file = ephemeris.cast<const EphemerisHandle&>().hold();
            // As "nbody" is the default, states(jd) with no other argument ends here.
            if (options.propagation == celkit::Propagation::nbody && !file)
              throw py::value_error("propagation \"nbody\" needs an ephemeris");
            if (options.centre == celkit::Body::barycentre && !file)
              throw py::value_error("centre \"barycentre\" needs an ephemeris");
            // body_from is not limited to these two bodies, so any other one it yields is refused
            // before the computation starts.
            if (options.centre != celkit::Body::barycentre && options.centre != celkit::Body::sun)
              throw py::value_error("centre must be \"sun\" or \"barycentre\"");
            // Declared outside the unlocked block because copy_of creates a NumPy array, which
            // needs the GIL back.
            std::vector<double> states;
            {
              py::gil_scoped_release unlocked;
              // A library error here, such as a date outside the file, is not caught: module.cpp's
              // translator raises it as EphemerisError, unlike the ValueError of read and
              // from_arrays.
              states = celkit::orbit_states(o, jd, file.get(), options);
            }
            return copy_of(states, {static_cast<py::ssize_t>(o.size()), 6});
          },
          "jd"_a, "ephemeris"_a = py::none(), "centre"_a = "sun", "axes"_a = "ecliptic", "propagation"_a = "nbody",
          "tolerance"_a = 1e-13, "threads"_a = 0, R"doc(States of every body at one date.

Parameters
----------
jd : float
    TDB Julian date.
ephemeris : Ephemeris, optional
    The file of the Sun and planets; needed for "nbody" and the barycentre.
centre : str
    "sun" or "barycentre".
axes : str
    "equatorial" (the file's), "ecliptic" (of J2000) or "legacy" (icbuild's: the equator turned
    by the mean obliquity of the date).
propagation : str
    "nbody": test particles integrated from their epochs through the Sun and planets of the
    file under its own model; "two-body": Keplerian motion about the Sun (the file's GMS, or
    K2 without a file).
tolerance : float
    nbody's local error per step, relative.
threads : int
    nbody's worker threads; 0 for one per processor.

Returns
-------
ndarray, shape (n, 6)
    x, y, z (AU), vx, vy, vz (AU/day).

Raises
------
ValueError
    An unknown name, or nbody or the barycentre without an ephemeris.
EphemerisError
    An epoch or date outside the file.
)doc");

  // pybind11 pairs these names with the parameters of read by position. on_bad and axes are both
  // strings, so a change of order on one side alone would compile and swap them.
  m.def("read_orbits", &read, "path_or_file"_a, "format"_a = py::none(), "on_bad"_a = "stop", "axes"_a = "ecliptic",
        R"doc(Reads an orbit file.

Parameters
----------
path_or_file : str, os.PathLike or file object
    The minor planets' one-line orbits (with or without the file's header), the comets'
    one-line orbits, or a CSV whose first line names the columns name, epoch (TDB JD), e, i,
    peri, node (degrees) and a and M, or q and tp (TDB JD), and optionally gm (AU**3/day**2).
format : str, optional
    None (told by the content), "mpc", "mpc-comet" or "csv".
on_bad : str
    "stop": raise at the first unreadable line; "skip": leave it out and list it in
    ``Orbits.skipped``.
axes : str
    Axes of the file's elements: "ecliptic" (of J2000, the catalogues') or "equatorial".

Returns
-------
Orbits

Raises
------
ValueError
    An unreadable line (its number, column and what was expected), a CSV header without the
    columns needed, a file that cannot be opened, an unknown format.
)doc");

  // Unlike states, this needs an ephemeris even for two-body motion, and its axes default to
  // "legacy" instead of "ecliptic".
  m.def(
      "_initial_conditions_from_orbits",
      [](const EphemerisHandle& ephemeris, double jed, const celkit::Orbits& orbits, const py::object& centre,
         bool earth_moon_barycentre, const std::string& axes, const std::string& propagation, double tolerance,
         long threads) {
        // The centre is passed as None here because the origin of the conditions goes to the
        // library as an argument of its own; options.centre keeps its default.
        celkit::StateOptions options = options_from(py::none(), axes, propagation, tolerance, threads);
        const celkit::Body origin = body_from(centre, "centre");
        const auto file = ephemeris.hold();
        // The result is a C++ object, which pybind11 turns into a Python one only after the lambda
        // has returned and the GIL is held again.
        py::gil_scoped_release unlocked;
        return celkit::initial_conditions(*file, jed, origin, earth_moon_barycentre, orbits, options);
      },
      "ephemeris"_a, "jed"_a, "orbits"_a, "centre"_a = "sun", "earth_moon_barycentre"_a = true, "axes"_a = "legacy",
      "propagation"_a = "nbody", "tolerance"_a = 1e-13, "threads"_a = 0);
}

}  // namespace celkit::python
