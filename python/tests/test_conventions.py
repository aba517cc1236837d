"""The package's conventions: radians by default everywhere; astropy Quantities converted to the
documented units or refused; astropy Times taken as TDB Julian dates; datetimes refused."""

import datetime

import numpy as np
import pytest

import celkit
from conftest import EXAMPLE_JED, same_bits

ICBUILD_DEGREE = 0.017453292519943278  # icbuild's 3.14159265358979 / 180
CERES = [2.7692, 0.0760, 10.594, 73.60, 80.31, 77.37]


def test_angles_are_radians_by_default_everywhere(ephemeris_path):
    radians = np.array(CERES)
    radians[2:] *= ICBUILD_DEGREE
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        by_default = celkit.initial_conditions(ephemeris, EXAMPLE_JED, radians)
        told_degrees = celkit.initial_conditions(ephemeris, EXAMPLE_JED, CERES, degrees=True)
    assert same_bits(by_default.states, told_degrees.states), "degrees=True is icbuild's factor, to the bit"
    assert same_bits(celkit.elements_to_states(radians), celkit.elements_to_states(radians, degrees=False))


@pytest.fixture(scope="module")
def units():
    return pytest.importorskip("astropy.units", reason="python3-astropy is not installed")


@pytest.fixture(scope="module")
def Time():
    return pytest.importorskip("astropy.time", reason="python3-astropy is not installed").Time


def test_quantities_are_converted_to_the_documented_units(units):
    m = np.array([0.5, 1.0, 2.5])
    e = np.array([0.1, 0.5, 0.9])
    assert np.allclose(celkit.solve_kepler(np.degrees(m) * units.deg, e), celkit.solve_kepler(m, e), rtol=1e-15)
    assert same_bits(celkit.solve_kepler(m * units.rad, e * units.dimensionless_unscaled), celkit.solve_kepler(m, e))
    el = np.array([1.5, 0.2, 0.3, 1.0, 2.0, 0.5])
    gm_si = celkit.K2 * (units.AU**3 / units.day**2)
    in_km = gm_si.to(units.km**3 / units.s**2)
    assert np.allclose(celkit.elements_to_states(el, in_km), celkit.elements_to_states(el), rtol=1e-14, atol=0)
    assert same_bits(celkit.elements_to_states(el, gm_si), celkit.elements_to_states(el))


@pytest.mark.parametrize("call, words", [
    (lambda u: celkit.elements_to_states(np.ones(6) * u.deg), "elements: a Quantity has one unit"),
    (lambda u: celkit.states_to_elements(np.ones(6) * u.AU), "states: a Quantity has one unit"),
    (lambda u: celkit.solve_kepler(1.0 * u.AU, 0.3), "M: 'AU' (length) and 'rad' (angle) are not convertible"),
    (lambda u: celkit.solve_kepler(1.0, 0.3 * u.deg), "e: 'deg' (angle) and '' (dimensionless) are not convertible"),
    (lambda u: celkit.elements_to_states(np.ones(6), 1.0 * u.km), "gm: 'km' (length) and 'AU3 / d2'"),
])
def test_quantities_that_cannot_be_converted_are_refused(units, call, words):
    with pytest.raises((TypeError, ValueError)) as raised:
        call(units)
    assert words in str(raised.value)


def test_a_time_is_its_tdb_julian_date_in_two_parts(ephemeris_path, Time, units):
    utc = Time([2459000.0, 2459000.25], format="jd", scale="utc")
    tdb = utc.tdb
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        by_time = ephemeris.state(utc, "earth")
        summed = ephemeris.state(tdb.jd, "earth")
        # The sum of the two parts is off by up to half a unit in the last place of a date near
        # 2.46e6 (2.3e-10 day), which moves the Earth by up to 0.02 AU/day times that.
        assert np.allclose(by_time, summed, rtol=0, atol=1e-11)
        as_utc = ephemeris.state(utc.jd, "earth")
        assert not np.allclose(by_time, as_utc, rtol=0, atol=1e-8), "the UTC date (69 s off) taken as TDB"
        assert same_bits(ephemeris.state(tdb.jd * units.day, "earth"), ephemeris.state(tdb.jd, "earth"))
        one = celkit.initial_conditions(ephemeris, Time(EXAMPLE_JED, format="jd", scale="tdb"))
        assert same_bits(one.states, celkit.initial_conditions(ephemeris, EXAMPLE_JED).states)
        assert one.jed == EXAMPLE_JED


@pytest.mark.parametrize("date", [datetime.datetime(2020, 5, 31), datetime.date(2020, 5, 31),
                                  np.datetime64("2020-05-31T00:00"),
                                  np.array(["2020-05-31", "2020-06-01"], dtype="datetime64[D]")],
                         ids=["datetime", "date", "datetime64", "datetime64 array"])
def test_datetimes_are_refused_naming_time(ephemeris_path, date):
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        with pytest.raises(TypeError, match="has no time scale; give an astropy Time"):
            ephemeris.state(date, "earth")
        with pytest.raises(TypeError, match="has no time scale; give an astropy Time"):
            celkit.initial_conditions(ephemeris, date)
