// The bulk conversions over numpy arrays: elements_to_states, states_to_elements, solve_kepler.

#include <algorithm>
#include <numbers>
#include <string>

#include "arrays.h"
#include "celkit/bulk_conversions.h"
#include "module.h"

namespace celkit::python {

namespace {

using namespace pybind11::literals;

// numpy's own factors (np.radians, np.degrees), so that degrees=True is the same as converting
// the angle columns with numpy first.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Kept as its own quotient, not as a division by kRadiansPerDegree, since the two can differ in
// the last bit. An angle of pi / 2 times this gives 90.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// A new array holding `rows` with the angle columns (i, omega, Omega, M) times `factor`.
Doubles angles_scaled(const Doubles& rows, double factor) {
  // The result goes into a new array, so `rows` keeps its values whether or not it shares memory
  // with the caller's array.
  Doubles scaled = new_doubles_like(rows);
  std::copy_n(rows.data(), rows.size(), scaled.mutable_data());
  // a and e stay as they are: with the factor pi / 180, (1, 0.1, 180, 90, 0, 45) becomes (1, 0.1,
  // pi, pi/2, 0, pi/4).
  scale_angle_columns(view_mutable(scaled), factor);
  return scaled;
}

// Runs a bulk conversion of `rows` (n x 6) into a new array of the same shape, with gm a number
// or one per row, without the GIL.
template <class Convert>
Doubles convert_rows(const Doubles& rows, py::handle gm, long threads, Convert convert) {
  const unsigned workers = thread_count(threads);
  // Relies on as_rows_of_six having fixed the shape: (6,) has size 6 and counts as one row, (0, 6)
  // has size 0 and counts as none.
  const py::ssize_t n = rows.size() / 6;
  const Doubles gms = as_doubles(gm, "gm");
  Doubles out = new_doubles_like(rows);
  // A plain number arrives as a 0-d array. It is read into a local before the GIL is released, and
  // `convert` then gets a double instead of a view.
  if (gms.ndim() == 0) {
    const double one = *gms.data();
    // Scoped to the branch, so the GIL is held again before the arrays are returned or released.
    // The same holds if `convert` throws.
    py::gil_scoped_release unlocked;
    convert(view(rows), view_mutable(out), one, workers);
  } else if (gms.ndim() == 1 && gms.shape(0) == n) {
    // There is no broadcasting of gm: shape (1,) fits a single row, but for five rows it goes to
    // the error below, where only a number or shape (5,) will do.
    py::gil_scoped_release unlocked;
    convert(view(rows), view_mutable(out), view(gms), workers);
  } else {
    throw py::value_error("gm must be a number or have shape (" + std::to_string(n) + ",) for " + std::to_string(n) +
                          " rows, not " + shape_text(gms));
  }
  return out;
}

Doubles elements_to_states(const py::object& elements, const py::object& gm, bool degrees, long threads) {
  Doubles rows = as_rows_of_six(elements, "elements");
  if (degrees) rows = angles_scaled(rows, kRadiansPerDegree);
  // The parameters are `auto` because convert_rows instantiates the call twice, with gms as a
  // double and as a per-row view; the overload is picked at compile time.
  return convert_rows(rows, gm, threads, [](auto in, auto out, auto gms, unsigned workers) {
    celkit::states_from_elements(in, out, gms, workers);
  });
}

Doubles states_to_elements(const py::object& states, const py::object& gm, bool degrees, long threads) {
  const Doubles rows = as_rows_of_six(states, "states");
  Doubles elements = convert_rows(rows, gm, threads, [](auto in, auto out, auto gms, unsigned workers) {
    celkit::elements_from_states(in, out, gms, workers);
  });
  // The array is fresh from convert_rows, so it can be scaled in place. The factor applies to M of
  // a hyperbola as well, and a NaN row stays NaN.
  if (degrees) scale_angle_columns(view_mutable(elements), kDegreesPerRadian);
  return elements;
}

py::object solve_kepler(const py::object& mean_anomaly, const py::object& e, long threads) {
  const unsigned workers = thread_count(threads);
  const py::module_ numpy = py::module_::import("numpy");
  // Converting first makes a wrong type fail under its own argument's name. Shapes (3, 1) and (4,)
  // both become (3, 4); shapes that do not fit make numpy raise ValueError.
  const py::tuple both = numpy.attr("broadcast_arrays")(as_doubles(mean_anomaly, "M"), as_doubles(e, "e"));
  const Doubles m_full = as_doubles(both[0], "M");  // broadcast views become contiguous copies
  // Both arrays now have the same shape and order, so element k of one belongs to element k of the
  // other.
  const Doubles e_full = as_doubles(both[1], "e");
  Doubles anomaly = new_doubles_like(m_full);
  {
    // The block ends before the return below because py::float_ creates a Python object, which
    // needs the GIL.
    py::gil_scoped_release unlocked;
    celkit::solve_kepler(view(m_full), view(e_full), view_mutable(anomaly), workers);
  }
  // Only two scalars give a 0-d result and so a float; an input of shape (1,) still returns an
  // array.
  if (anomaly.ndim() == 0) return py::float_(*anomaly.data());
  return anomaly;
}

}  // namespace

void define_bulk(py::module_& m) {
  // The same constant is the default gm below, where arg_v makes the signature show the text "K2"
  // in place of the number.
  m.attr("K2") = celkit::k2;

  m.def("elements_to_states", &elements_to_states, "elements"_a, py::arg_v("gm", celkit::k2, "K2"), "degrees"_a = false,
        "threads"_a = 1, R"doc(Heliocentric state vectors from osculating elements, row by row.

Parameters
----------
elements : array_like, shape (n, 6) or (6,)
    a (AU), e, i, omega, Omega, M: semi-major axis, eccentricity, inclination, argument of
    perihelion, longitude of the ascending node, mean anomaly at the wanted instant. Angles in
    radians, or in degrees with ``degrees=True`` (turned to radians as ``numpy.radians`` does).
    Any integer or float dtype; converted once to float64.
gm : float or array_like of shape (n,), optional
    Gravitational parameter, AU**3/day**2, for all rows or one per row. Default ``K2``, the
    Sun's (0.01720209895**2).
degrees : bool, optional
    Whether the angles are in degrees.
threads : int, optional
    Worker threads; 0 means one per core. The GIL is released during the work.

Returns
-------
ndarray of float64, shape of ``elements``
    x, y, z (AU), vx, vy, vz (AU/day) on the axes the elements are referred to.

Notes
-----
An ellipse (a > 0, 0 <= e < 1) follows Kepler's equation as the library's ekepl1 solves it;
a hyperbola (a < 0, e > 1) takes M = e sinh H - H. A row that describes no orbit (e = 1,
e < 0, a = 0, a and e of different kinds, NaN or infinite values, gm not positive) gives a
row of NaN; the other rows are not affected. An empty array (0, 6) gives an empty array.

Raises
------
ValueError
    ``elements`` not of shape (n, 6) or (6,); ``gm`` neither a number nor of shape (n,);
    ``threads`` negative.
TypeError
    values that are not real numbers.
)doc");

  m.def("states_to_elements", &states_to_elements, "states"_a, py::arg_v("gm", celkit::k2, "K2"), "degrees"_a = false,
        "threads"_a = 1, R"doc(Osculating elements from heliocentric state vectors, row by row.

Parameters
----------
states : array_like, shape (n, 6) or (6,)
    x, y, z (AU), vx, vy, vz (AU/day). Any integer or float dtype; converted once to float64.
gm : float or array_like of shape (n,), optional
    Gravitational parameter, AU**3/day**2, for all rows or one per row. Default ``K2``.
degrees : bool, optional
    Whether to give the angles in degrees (as ``numpy.degrees`` turns them) instead of radians.
threads : int, optional
    Worker threads; 0 means one per core. The GIL is released during the work.

Returns
-------
ndarray of float64, shape of ``states``
    a (AU), e, i, omega, Omega, M.

Notes
-----
A bound state gives i in [0, pi] and omega, Omega, M in [0, 2 pi); in the reference plane
Omega = 0 and omega is counted from the x axis. An unbound state gives a < 0, e > 1 and
M = e sinh H - H (negative before perihelion, not reduced). A row that describes no orbit
(a parabolic or rectilinear state, which includes a zero velocity; a zero position; NaN or
infinite values; gm not positive) gives a row of NaN.

Raises
------
ValueError
    ``states`` not of shape (n, 6) or (6,); ``gm`` neither a number nor of shape (n,);
    ``threads`` negative.
TypeError
    values that are not real numbers.
)doc");

  // To check a change by hand: e = 0.5 and E = 1 give M = 1 - 0.5 sin 1 = 0.5792645, so that M
  // must return 1; for a hyperbola, e = 2 and H = 1 give M = 2 sinh 1 - 1 = 1.3504024.
  m.def("solve_kepler", &solve_kepler, "M"_a, "e"_a, "threads"_a = 1,
        R"doc(Kepler's equation for many (M, e) pairs: E with E - e sin E = M, or H with e sinh H - H = M.

Parameters
----------
M : array_like
    Mean anomalies, radians (not reduced).
e : array_like
    Eccentricities. ``M`` and ``e`` broadcast against each other as in numpy.
threads : int, optional
    Worker threads; 0 means one per core. The GIL is released during the work.

Returns
-------
ndarray of float64 of the broadcast shape, or a float when both are scalars
    The eccentric anomaly E (0 <= e < 1) or the hyperbolic anomaly H (e > 1), radians, the one
    belonging to the M given.

Notes
-----
e = 1, e < 0 and values that are not finite give NaN.

Raises
------
ValueError
    shapes that do not broadcast; ``threads`` negative.
TypeError
    values that are not real numbers.
)doc");
}

}  // namespace celkit::python
