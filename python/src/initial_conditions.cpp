// Initial conditions of an N-body integration: the class InitialConditions, the function
// initial_conditions, and their text as icbuild writes it.

#include <pybind11/stl.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arrays.h"
#include "bodies.h"
#include "celkit/constants.h"
#include "celkit/error.h"
#include "celkit/initial_conditions.h"
#include "celkit/textio.h"
#include "initial_conditions_files.h"
#include "memory_stream.h"
#include "module.h"

namespace celkit::python {

namespace {

using namespace pybind11::literals;

// Each field takes 1 + 25 = 26 columns, so a full line of three is 78 wide. It is the default of
// both `write` and `text`, which keeps their output equal.
constexpr const char* kDefaultFormat = "(3(1x,e25.16))";

// The lines icbuild writes for `ic` with the numeric format `format`. ValueError with the text
// facility's report for a format it cannot write numbers with.
py::bytes text_of(const InitialConditions& ic, const std::string& format) {
  const text::Format parsed(format);
  MemoryStream out;
  try {
    // Released inside the `try`, so that unwinding takes the GIL back before the handler runs. The
    // writer fills a memory stream and touches no Python object.
    py::gil_scoped_release unlocked;
    write_initial_conditions(ic, parsed, out.file());
  } catch (const celkit::Error& e) {
    throw py::value_error(e.what());
  }
  // Turning the stream into bytes needs the GIL, hence its place after the block. Nothing has
  // reached the caller's file so far, so a fault in the format leaves that file untouched.
  return out.close();
}

// Writes `text` to a path or to an open file (text or binary).
void write_text(py::handle file, const py::bytes& text) {
  const py::module_ io = py::module_::import("io");
  // Whatever has a `write` attribute counts as an open file; str and pathlib paths have none and
  // go on to the path branch.
  if (py::hasattr(file, "write")) {
    // Text files such as io.StringIO refuse bytes, so they get a decoded str. An object outside
    // io's text classes gets the bytes, even if its `write` expects text.
    if (py::isinstance(file, io.attr("TextIOBase"))) {
      file.attr("write")(text.attr("decode")("ascii"));
    } else {
      file.attr("write")(text);
    }
    // A file the caller opened is left open, for the caller to close.
    return;
  }
  // fspath accepts str, bytes and path objects and raises TypeError for the rest. Without it,
  // open() would take an integer as a file descriptor.
  const py::object path = py::module_::import("os").attr("fspath")(file);
  // Binary mode keeps line ends exactly as they were generated on every platform. Opening
  // truncates an existing file, which is why the text is complete before this function is called.
  const py::object opened = py::module_::import("builtins").attr("open")(path, "wb");
  opened.attr("__enter__")();
  try {
    opened.attr("write")(text);
  } catch (...) {
    // Closes the file before passing the write's own exception on, so the descriptor is not left
    // to the garbage collector.
    opened.attr("close")();
    throw;
  }
  // Kept outside the `try`: closing flushes the buffer and can fail, for instance on a full disk.
  // That error then reaches the caller, and the handler does not close a second time.
  opened.attr("close")();
}

// Rows of `values` with the angle columns times icbuild's degree, or as they are.
std::vector<double> small_body_elements(py::handle small_bodies, bool degrees) {
  // No small bodies is an empty vector, the same as an array of shape (0, 6) gives.
  if (small_bodies.is_none()) return {};
  const Doubles rows = as_rows_of_six(small_bodies, "small_bodies");
  // A copy owned by C++: scaling it leaves the caller's array alone, and it can be read later
  // without the GIL. Body k occupies elements 6k to 6k + 5.
  std::vector<double> elements(rows.data(), rows.data() + rows.size());
  // icbuild's degree (pi14 / 180), so that the states are icbuild's to the last bit.
  if (degrees) scale_angle_columns(elements, celkit::degree_pi14);
  return elements;
}

// The one date of `date`: a number, or a Time or Quantity as celkit/_conventions.py converts them.
double one_date(const py::object& date) {
  const Doubles d = as_doubles(date, "jed");
  // Only a 0-d value passes; even an array of shape (1,) is refused, so the caller has to pick the
  // date.
  if (d.ndim() != 0) throw py::value_error("jed must be one date, not an array of shape " + shape_text(d));
  return *d.data();
}

// Initial conditions made from their parts, as read_initial_conditions finds them in a file.
InitialConditions from_parts(std::vector<std::string> names, const py::object& gm, const py::object& states,
                             double k_gauss, std::size_t large_bodies, double jed, const py::object& centre) {
  const Doubles gms = as_doubles(gm, "gm");
  const Doubles rows = as_doubles(states, "states");
  // Signed, to compare with numpy's shapes without mixing signed and unsigned. All checks come
  // before `ic` is filled, so a wrong argument leaves no half-made object.
  const auto n = static_cast<py::ssize_t>(names.size());
  // The number of dimensions is tested first because shape(0) of a 0-d array would itself throw; a
  // single body needs gm of shape (1,), not a bare number.
  if (gms.ndim() != 1 || gms.shape(0) != n) {
    throw py::value_error("gm must have shape (" + std::to_string(n) + ",) for " + std::to_string(n) + " names, not " +
                          shape_text(gms));
  }
  // Stricter than as_rows_of_six: one name needs states of shape (1, 6), and (6,) is refused.
  if (rows.ndim() != 2 || rows.shape(0) != n || rows.shape(1) != 6) {
    throw py::value_error("states must have shape (" + std::to_string(n) + ", 6) for " + std::to_string(n) +
                          " names, not " + shape_text(rows));
  }
  // Keeps names.size() - large_bodies from wrapping around in __repr__, both being unsigned. As
  // the default is 10, conditions of three bodies must state large_bodies themselves: 10 > 3 is
  // refused.
  if (large_bodies > names.size()) {
    throw py::value_error("large_bodies must be at most the number of names, " + std::to_string(n));
  }
  InitialConditions ic;
  // The move empties `names`, so it has to follow the last use of names.size() above.
  ic.names = std::move(names);
  ic.gm.assign(gms.data(), gms.data() + gms.size());
  // Values are copied row by row, so component j of body k is states[6k + j], the layout that the
  // `states` property relies on. Later changes to the caller's array have no effect.
  ic.states.assign(rows.data(), rows.data() + rows.size());
  ic.large_bodies = large_bodies;
  ic.k_gauss = k_gauss;
  // Stored without a check, since NaN is a valid value here and means that the date is not known.
  ic.jed = jed;
  // Without a centre the field keeps the default of InitialConditions; the `centre` property shows
  // codes outside 1 to 13 as None.
  if (!centre.is_none()) ic.centre = body_from(centre, "centre");
  return ic;
}

}  // namespace

void define_initial_conditions(py::module_& m) {
  py::class_<InitialConditions> conditions(m, "InitialConditions", py::is_final(),
                                           R"doc(Initial conditions of an N-body integration at one date.

The Sun, the nine planets (the third the Earth-Moon barycentre or the Earth) and any small
bodies, on ecliptic axes of the date, referred to one centre: what ``icbuild`` writes. Made by
:func:`initial_conditions` or :func:`read_initial_conditions`, or from parts:

Parameters
----------
names : list of str
    One name per body.
gm : array_like, shape (n,)
    Gravitational parameters, AU**3/day**2 (0 for the small bodies).
states : array_like, shape (n, 6)
    x, y, z (AU), vx, vy, vz (AU/day).
k_gauss : float
    The first line's constant, the square root of the Sun's GM.
large_bodies : int, optional
    How many of the first rows are large bodies (the rest are written as small bodies).
jed : float, optional
    The date, a Julian Ephemeris Date (TDB); NaN (the default) where it is not known.
centre : str or int, optional
    Origin of the states, as :meth:`Ephemeris.state` names bodies; None where not known.
)doc");
  only_made_by_init(conditions,
                    "initial_conditions, read_initial_conditions or celkit.InitialConditions(names, gm, states, "
                    "k_gauss)");
  conditions
      .def(py::init(&from_parts), "names"_a, "gm"_a, "states"_a, "k_gauss"_a, "large_bodies"_a = 10,
           "jed"_a = std::numeric_limits<double>::quiet_NaN(), "centre"_a = py::none())
      .def_readonly("jed", &InitialConditions::jed,
                    "The date, a Julian Ephemeris Date (TDB); NaN where not known (icbuild's text holds no date).")
      .def_property_readonly(
          "centre",
          [](const InitialConditions& ic) -> py::object {
            // The range test covers a centre that was never set, so Python sees None for it and
            // not a meaningless code.
            const auto code = static_cast<int>(ic.centre);
            if (code < 1 || code > 13) return py::none();
            return py::int_(code);
          },
          "The centre's body code (11 the Sun, 12 the barycentre, ...); None where not known.")
      .def_property_readonly(
          "names", [](const InitialConditions& ic) { return ic.names; },
          "The bodies' names: \"sun\", \"mercury\", \"venus\", \"earth_moon_barycentre\" (or \"earth\"), "
          "\"mars\" ... \"pluto\", then the small bodies \"1\", \"2\", ... in input order (a new list each time).")
      .def_property_readonly(
          "gm",
          [](const py::object& self) {
            // Takes `self` as a Python object because the array needs it as its base: with a base,
            // pybind11 wraps the vector's memory without copying and keeps the owner alive while
            // the array exists.
            auto& ic = self.cast<InitialConditions&>();
            // The array points into ic.gm, so that vector must never be resized or reassigned once
            // the object is in Python; existing views would point to freed memory.
            return py::array_t<double>({static_cast<py::ssize_t>(ic.gm.size())}, ic.gm.data(), self);
          },
          "Gravitational parameters, AU**3/day**2, shape (n,); 0 for the small bodies. A view: changes are "
          "written by :meth:`write`.")
      .def_property_readonly(
          "states",
          [](const py::object& self) {
            auto& ic = self.cast<InitialConditions&>();
            // The vector is flat with six numbers per body: 60 values make the shape (10, 6).
            const auto n = static_cast<py::ssize_t>(ic.states.size() / 6);
            // No strides are given, so pybind11 assumes row-major order, which is how the vector
            // is filled. The lifetime rule for `gm` applies here too.
            return py::array_t<double>({n, py::ssize_t{6}}, ic.states.data(), self);
          },
          "x, y, z (AU), vx, vy, vz (AU/day), shape (n, 6). A view: changes are written by :meth:`write`.")
      .def_readonly("k_gauss", &InitialConditions::k_gauss,
                    "The square root of the Sun's GM (the Gaussian constant), icbuild's first line.")
      .def_readonly("large_bodies", &InitialConditions::large_bodies,
                    "The number of large bodies, the first rows (10).")
      .def("__len__", [](const InitialConditions& ic) { return ic.names.size(); })
      .def("__repr__",
           [](const InitialConditions& ic) {
             // The subtraction is unsigned and needs large_bodies to be at most the number of
             // names, which from_parts enforces.
             return "<celkit.InitialConditions " + std::to_string(ic.large_bodies) + " large and " +
                    std::to_string(ic.names.size() - ic.large_bodies) + " small bodies>";
           })
      .def(
          "write",
          [](const InitialConditions& ic, const py::object& file, const std::string& format) {
            // write_layout returns false, having written nothing, when `format` names none of its
            // layouts; the string is then read as a numeric format. text_of runs before write_text
            // is entered, so its errors come before any file is opened.
            if (!write_layout(ic, file, format)) write_text(file, text_of(ic, format));
          },
          "file"_a, "format"_a = kDefaultFormat,
          R"doc(Writes the initial conditions as icbuild's text or for another program.

Parameters
----------
file : str, os.PathLike or file object
    A path (the file is made or replaced) or an open file, text or binary; for the pairs of
    files, the path of a folder (made if missing).
format : str, optional
    "csv": comment lines (date, centre, axes, units, k_gauss, large_bodies), the header
    name,gm,x,y,z,vx,vy,vz, a line per body; "npz": NumPy arrays names, gm, states and the
    same facts as scalars; "pl_tp" (GM in AU**3/day**2) or "pl_tp_g1" (G = 1, masses in solar
    masses): pl.in and tp.in; "big_small": big.in and small.in, cartesian style. Every number
    in these is the shortest text that reads back as the same double; the README lays each
    out. Anything else is the format of icbuild's numeric lines, its fourth input line: F, E,
    D, X, quoted text, ``/`` and repeated groups, e.g. "(3(1x,e25.16))" (three fields a line);
    "(3(1x,e26.17))" keeps every bit.

Raises
------
ValueError
    A format that cannot write the numbers (with the text facility's report: what it expected
    where), or conditions a layout cannot hold (a comma in a CSV name, big.in without a
    date); nothing is written then.
OSError
    A file that cannot be written.
TypeError
    An open file for a pair of files.
)doc")
      .def(
          "text", [](const InitialConditions& ic, const std::string& format) { return text_of(ic, format); },
          "format"_a = kDefaultFormat, "The bytes :meth:`write` writes.");

  m.def(
      "_read_initial_conditions",
      [](const py::bytes& text, bool earth_moon_barycentre) {
        // A view into the bytes object's own buffer, without a copy. The argument keeps that
        // object alive for the call and bytes cannot change, so the parser may read it without the
        // GIL.
        const std::string_view view = text;
        try {
          py::gil_scoped_release unlocked;
          return read_initial_conditions(view, earth_moon_barycentre);
        } catch (const celkit::Error& e) {
          // The GIL is held again here, since `unlocked` ended with the `try` block. Malformed
          // text thus reaches Python as ValueError with the library's message.
          throw py::value_error(e.what());
        }
      },
      "text"_a, "earth_moon_barycentre"_a = true,
      "Initial conditions read from icbuild's text (bytes); read_initial_conditions is this for files.");

  m.def(
      "initial_conditions",
      [](const EphemerisHandle& ephemeris, const py::object& date, const py::object& small_bodies,
         const py::object& centre, bool earth_moon_barycentre, bool degrees) {
        // This and the next four steps read Python objects, so they precede the release of the
        // GIL; what the computation uses afterwards is plain C++ data.
        const double jed = one_date(date);
        // NaN is refused here, unlike in the InitialConditions constructor, because the date is
        // needed to query the file.
        check_date(jed, "jed must be a finite Julian date");
        const celkit::Body origin = body_from(centre, "centre");
        const std::vector<double> elements = small_body_elements(small_bodies, degrees);
        // Holds the file for the whole computation, so a close() in another thread cannot unmap it
        // midway.
        const auto file = ephemeris.hold();
        // Lasts to the end of the function. The result is a C++ value, and pybind11 turns it into
        // a Python object only after the lambda has returned and the GIL is back.
        py::gil_scoped_release unlocked;
        return celkit::initial_conditions(*file, jed, origin, earth_moon_barycentre, elements);
      },
      "ephemeris"_a, "jed"_a, "small_bodies"_a = py::none(), "centre"_a = "sun", "earth_moon_barycentre"_a = true,
      "degrees"_a = false, R"doc(Initial conditions of a Solar-System N-body integration, as icbuild makes them.

Parameters
----------
ephemeris : Ephemeris
    The ephemeris file of the Sun and the planets.
jed : float or astropy Time
    Julian Ephemeris Date (TDB); a Time is taken as its TDB Julian date, a Quantity in days; a
    datetime or datetime64 is refused (no time scale).
small_bodies : array_like, shape (n, 6) or (6,), optional
    Heliocentric osculating elements a (AU), e, i, omega, Omega, M of small bodies on the
    ecliptic axes of the date; none by default.
centre : str or int, optional
    Origin of every state, small bodies included (as :meth:`Ephemeris.state` names bodies):
    "sun" (default) or "barycentre" as icbuild's codes 11 and 12, or any other body.
earth_moon_barycentre : bool, optional
    True: the fourth body is the Earth-Moon barycentre with GMB; False: the Earth alone, with
    GMB / (1 + 1/EMRAT).
degrees : bool, optional
    Whether the angles are in degrees, as icbuild reads them (turned to radians with icbuild's
    factor 3.14159265358979/180, so that the states are icbuild's to the last bit). The default
    is radians, as everywhere in the package.

Returns
-------
InitialConditions
    ``.names``, ``.gm`` (n,), ``.states`` (n, 6) of the ten large bodies then the small ones;
    ``.write(file, format)`` writes icbuild's output.

Notes
-----
The Sun and planets are the file's states turned from its equatorial axes to the ecliptic by
the mean obliquity of the date. Small bodies are turned to states by the library's elliptic pv, as in icbuild (with k**2 held
in single precision), and get the Sun's state relative to the centre added; elements of no
ellipse give what pv gives (a hyperbola a row of NaN).

Raises
------
EphemerisError
    A date outside the file.
ValueError
    ``jed`` not finite; ``small_bodies`` of another shape; an unknown centre; a closed file.
MemoryError
    ``small_bodies`` whose float64 copy does not fit in memory.
)doc");
}

}  // namespace celkit::python
