#ifndef CELKIT_PYTHON_MODULE_H
#define CELKIT_PYTHON_MODULE_H

// The parts of the compiled module _celkit, each adding its functions and classes.

#include <pybind11/pybind11.h>

namespace celkit::python {

/// elements_to_states, states_to_elements, solve_kepler and the constant K2.
void define_bulk(pybind11::module_& m);
/// The class Ephemeris.
void define_ephemeris(pybind11::module_& m);
/// The class InitialConditions and the function initial_conditions.
void define_initial_conditions(pybind11::module_& m);
/// The class Orbits and the function read_orbits.
void define_orbits(pybind11::module_& m);

}  // namespace celkit::python

#endif
