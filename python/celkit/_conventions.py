"""Quantities, times and dates as celkit's functions take them.

The compiled functions call ``plain`` for any argument that comes from astropy or is a
``datetime``: an astropy ``Quantity`` is converted to the unit the parameter is documented in
(angles to radians, lengths to AU, times to days, gravitational parameters to AU**3/day**2), an
astropy ``Time`` given for a date becomes its TDB Julian date, and anything else is refused with
a message. Nothing with a unit is ever taken as a bare number.
"""

import datetime

# The unit of each parameter a Quantity may be given for, by the parameter's name.
_UNITS = {
    "gm": "AU3 / d2",
    "jd": "d",
    "jed": "d",
    "M": "rad",
    "e": "",
}
# Parameters that are dates: an astropy Time is taken for them.
_DATES = ("jd", "jed")
# Parameters that hold columns of different units: a Quantity (one unit) cannot hold them.
_MIXED = {
    "elements": "a (AU), e and angles",
    "small_bodies": "a (AU), e and angles",
    "states": "positions (AU) and velocities (AU/day)",
}


def _no_time_scale(value, what):
    kind = type(value).__name__
    return TypeError(f"{what}: a {kind} has no time scale; give an astropy Time (with its scale), "
                     "taken as its TDB Julian date, or a Julian date")


def plain(value, what):
    """``value`` as plain numbers in the unit of parameter ``what``, or TypeError/ValueError."""
    if isinstance(value, (datetime.date, datetime.datetime)):
        raise _no_time_scale(value, what)
    if not type(value).__module__.startswith("astropy"):
        return value
    from astropy import units
    from astropy.time import Time

    if isinstance(value, Time):
        if what not in _DATES:
            raise TypeError(f"{what}: an astropy Time is a date, and {what} is not one")
        return value.tdb.jd
    if isinstance(value, units.Quantity):
        if what in _MIXED:
            raise TypeError(f"{what}: a Quantity has one unit, and {what} holds {_MIXED[what]}; "
                            "give plain numbers in those units")
        if what not in _UNITS:
            raise TypeError(f"{what}: give plain numbers, not a Quantity")
        try:
            return value.to_value(_UNITS[what])
        except units.UnitsError as error:
            raise ValueError(f"{what}: {error}") from None
    raise TypeError(f"{what}: give plain numbers, not an astropy {type(value).__name__}")


def two_parts(value):
    """The TDB Julian date of an astropy Time in its two parts (jd1, jd2); None for anything else."""
    if not type(value).__module__.startswith("astropy"):
        return None
    from astropy.time import Time

    if not isinstance(value, Time):
        return None
    tdb = value.tdb
    return tdb.jd1, tdb.jd2
