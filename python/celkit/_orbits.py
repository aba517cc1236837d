"""initial_conditions over either small bodies' elements at the date or Orbits at their epochs."""

from . import _celkit


def initial_conditions(ephemeris, jed, small_bodies=None, centre="sun", earth_moon_barycentre=True, degrees=False,
                       *, propagation="nbody", axes="legacy", tolerance=1e-13, threads=0):
    if isinstance(small_bodies, _celkit.Orbits):
        return _celkit._initial_conditions_from_orbits(ephemeris, jed, small_bodies, centre, earth_moon_barycentre,
                                                       axes, propagation, tolerance, threads)
    return _celkit.initial_conditions(ephemeris, jed, small_bodies, centre, earth_moon_barycentre, degrees)


initial_conditions.__doc__ = _celkit.initial_conditions.__doc__.split("\n", 1)[1] + """
Orbits
------
``small_bodies`` may also be an :class:`Orbits` (from :func:`read_orbits`): each body is taken
from its own epoch to ``jed`` by ``propagation`` ("nbody", the default, or "two-body"; nbody
integrates with ``tolerance`` on ``threads`` threads, 0 for every core), and every row,
large bodies included, is given on ``axes`` ("legacy", icbuild's and the default,
"equatorial" or "ecliptic"). The small bodies keep their names; those with a GM follow the ten
large bodies, counted among them, with their GM; ``degrees`` is not used.
"""
