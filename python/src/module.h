#ifndef CELKIT_PYTHON_MODULE_H
#define CELKIT_PYTHON_MODULE_H

// The parts of the compiled module _celkit, each adding its functions and classes.

#include <pybind11/pybind11.h>

namespace celkit::python {

/// _body_code, the body names' table for the package's Python parts.
void define_bodies(pybind11::module_& m);
/// elements_to_states, states_to_elements, solve_kepler and the constant K2.
void define_bulk(pybind11::module_& m);
/// The class Ephemeris.
void define_ephemeris(pybind11::module_& m);
/// The class InitialConditions and the function initial_conditions.
void define_initial_conditions(pybind11::module_& m);
/// The class Orbits and the function read_orbits.
void define_orbits(pybind11::module_& m);

/// Makes the objects of the class `type` impossible without its __init__: `type.__new__(type)`
/// raises TypeError saying that they are made by `how`. The class must be final.
void only_made_by_init(pybind11::handle type, const char* how);

}  // namespace celkit::python

#endif
