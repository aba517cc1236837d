"""celkit for Python: orbital elements and state vectors over numpy arrays, the planetary
ephemeris, and the initial conditions of Solar-System N-body integrations.

Units: AU, days, AU/day, gravitational parameters in AU**3/day**2; angles in radians
everywhere (the library's own unit) unless ``degrees=True`` is given; dates are Julian
Ephemeris Dates (TDB). An astropy ``Quantity`` is converted to these units where a parameter
has one unit (and refused for rows that mix them, such as elements); an astropy ``Time`` is
taken as its TDB Julian date; ``datetime`` and ``datetime64`` are refused, having no time scale.

>>> import celkit, numpy as np
>>> with celkit.Ephemeris("QOREPH") as eph:                     # doctest: +SKIP
...     earth = eph.state(np.linspace(2451545.0, 2451910.0, 366), "earth")
>>> celkit.elements_to_states([1.0, 0.0167, 0.0, 1.8, 0.0, 6.2]).shape
(6,)
"""

from ._celkit import (
    K2,
    Ephemeris,
    EphemerisError,
    InitialConditions,
    Orbits,
    elements_to_states,
    read_orbits,
    solve_kepler,
    states_to_elements,
)
from ._orbits import initial_conditions
from ._reading import read_initial_conditions
from ._version import __version__

__all__ = [
    "K2",
    "__version__",
    "Ephemeris",
    "EphemerisError",
    "InitialConditions",
    "Orbits",
    "elements_to_states",
    "initial_conditions",
    "plot",
    "read_initial_conditions",
    "read_orbits",
    "solve_kepler",
    "states_to_elements",
]


def __getattr__(name):
    # The picture needs matplotlib, which is loaded only when celkit.plot is first asked for.
    if name == "plot":
        from .plotting import plot

        return plot
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


EphemerisError.__module__ = __name__
for _name in ("Ephemeris", "InitialConditions", "Orbits"):
    globals()[_name].__module__ = __name__
del _name
