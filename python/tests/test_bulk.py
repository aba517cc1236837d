"""elements_to_states, states_to_elements and solve_kepler over numpy arrays."""

import numpy as np
import pytest

import celkit
from conftest import same_bits


def mixed_elements(n, seed=1):
    """Elliptic rows of every kind, a few hyperbolic ones, and rows that are no orbit (NaN out)."""
    rng = np.random.default_rng(seed)
    rows = np.column_stack([
        rng.uniform(0.3, 40.0, n), rng.uniform(0.0, 0.99, n), rng.uniform(0.0, np.pi, n),
        rng.uniform(0.0, 2 * np.pi, n), rng.uniform(0.0, 2 * np.pi, n), rng.uniform(-20.0, 20.0, n)])
    rows[::7, 0] *= -1.0                    # hyperbolas: a < 0, e > 1
    rows[::7, 1] += 1.05
    rows[3] = [1.0, 1.0, 0.1, 0.2, 0.3, 0.4]  # parabola: no orbit
    rows[5] = [0.0, 0.1, 0.1, 0.2, 0.3, 0.4]  # a = 0
    rows[9, 2] = np.nan
    return rows


def some_orbits():
    """Four ellipses of mixed_elements."""
    return mixed_elements(20)[[1, 2, 4, 6]]


@pytest.mark.parametrize("threads", [1, 0, 3])
def test_conversions_equal_the_cpp_functions_bit_for_bit(reference, threads):
    elements = mixed_elements(500)
    gm = np.linspace(1e-4, 4e-4, len(elements))
    states = celkit.elements_to_states(elements, threads=threads)
    assert same_bits(states, reference.convert("states_from_elements", elements, celkit.K2))
    assert same_bits(celkit.elements_to_states(elements, gm, threads=threads),
                     reference.convert("states_from_elements", elements, gm))
    assert same_bits(celkit.states_to_elements(states, threads=threads),
                     reference.convert("elements_from_states", states, celkit.K2))
    assert same_bits(celkit.states_to_elements(states, gm, threads=threads),
                     reference.convert("elements_from_states", states, gm))
    assert np.isnan(states[[3, 5, 9]]).all() and not np.isnan(np.delete(states, [3, 5, 9], 0)).any()


def test_states_come_back_to_their_elements():
    elements = mixed_elements(300)
    elliptic = elements[(elements[:, 0] > 0) & ~np.isnan(elements).any(axis=1) & (elements[:, 1] < 1)]
    back = celkit.states_to_elements(celkit.elements_to_states(elliptic))
    assert np.allclose(back[:, :2], elliptic[:, :2], rtol=1e-11, atol=1e-11)
    # The mean anomaly comes back reduced to [0, 2 pi).
    assert np.allclose(np.cos(back[:, 5]), np.cos(elliptic[:, 5]), atol=1e-9)
    # Vis-viva on the states: v^2 = gm (2/r - 1/a).
    states = celkit.elements_to_states(elliptic)
    r = np.linalg.norm(states[:, :3], axis=1)
    v2 = np.sum(states[:, 3:] ** 2, axis=1)
    assert np.allclose(v2, celkit.K2 * (2 / r - 1 / elliptic[:, 0]), rtol=1e-12)


@pytest.mark.parametrize("shape", [(6,), (1, 6), (4, 6), (0, 6)])
def test_shapes_are_kept(shape):
    rows = np.resize(some_orbits(), shape)
    for function in (celkit.elements_to_states, celkit.states_to_elements):
        out = function(rows)
        assert out.shape == shape and out.dtype == np.float64
        assert same_bits(out.reshape(-1, 6), function(rows.reshape(-1, 6)))


def test_any_real_input_is_converted_once_and_left_alone():
    rows = some_orbits()
    want = celkit.elements_to_states(rows)
    strided = np.zeros((4, 12))
    strided[:, ::2] = rows
    fortran = np.asfortranarray(rows)
    for given in (rows.tolist(), strided[:, ::2], fortran):
        assert same_bits(celkit.elements_to_states(given), want)
    kept = rows.copy()
    out = celkit.elements_to_states(rows, degrees=True)
    assert same_bits(rows, kept) and out is not rows
    ints = np.array([[2, 0, 0, 0, 0, 1]])
    assert same_bits(celkit.elements_to_states(ints), celkit.elements_to_states(ints.astype(float)))
    single = rows.astype(np.float32)
    assert same_bits(celkit.elements_to_states(single), celkit.elements_to_states(single.astype(np.float64)))


def test_degrees_are_numpys_radians():
    rows = mixed_elements(200)
    in_degrees = rows.copy()
    in_degrees[:, 2:] = np.degrees(rows[:, 2:])
    as_radians = in_degrees.copy()
    as_radians[:, 2:] = np.radians(in_degrees[:, 2:])
    states = celkit.elements_to_states(in_degrees, degrees=True)
    assert same_bits(states, celkit.elements_to_states(as_radians))
    radians = celkit.states_to_elements(states)
    degrees = celkit.states_to_elements(states, degrees=True)
    assert same_bits(degrees[:, :2], radians[:, :2])
    assert same_bits(degrees[:, 2:], np.degrees(radians[:, 2:]))


def test_solve_kepler_broadcasts_and_equals_the_cpp_function(reference):
    m = np.linspace(-10.0, 10.0, 7).reshape(7, 1)
    e = np.array([0.0, 0.3, 0.9, 0.999, 1.5, 1.0, -0.1])
    anomaly = celkit.solve_kepler(m, e)
    assert anomaly.shape == (7, 7)
    full_m, full_e = np.broadcast_arrays(m, e)
    assert same_bits(anomaly.ravel(), reference.solve_kepler(full_m.ravel(), full_e.ravel()))
    elliptic = anomaly[:, :4]
    assert np.allclose(elliptic - e[:4] * np.sin(elliptic), m, atol=1e-12)
    hyperbolic = anomaly[:, 4]
    assert np.allclose(1.5 * np.sinh(hyperbolic) - hyperbolic, m[:, 0], atol=1e-12)
    assert np.isnan(anomaly[:, 5:]).all()
    assert isinstance(celkit.solve_kepler(1.0, 0.5), float)
    assert celkit.solve_kepler(np.empty((0, 3)), 0.5).shape == (0, 3)


def test_gm_per_row_is_each_rows_own():
    rows = some_orbits()
    gm = np.array([1e-4, 2e-4, 3e-4, 4e-4])
    per_row = celkit.elements_to_states(rows, gm)
    for k in range(4):
        assert same_bits(per_row[k], celkit.elements_to_states(rows[k], gm[k]))


@pytest.mark.parametrize("call, error, words", [
    (lambda: celkit.elements_to_states(np.zeros((3, 5))), ValueError, "shape (n, 6) or (6,), not (3, 5)"),
    (lambda: celkit.elements_to_states(np.zeros(7)), ValueError, "not (7,)"),
    (lambda: celkit.states_to_elements(np.zeros((2, 3, 6))), ValueError, "not (2, 3, 6)"),
    (lambda: celkit.elements_to_states(np.zeros((3, 6)), gm=[1.0, 2.0]), ValueError,
     "gm must be a number or have shape (3,)"),
    (lambda: celkit.states_to_elements(np.ones((3, 6)), gm=np.ones((3, 1))), ValueError, "not (3, 1)"),
    (lambda: celkit.elements_to_states(np.zeros((3, 6)), threads=-1), ValueError, "threads"),
    (lambda: celkit.elements_to_states([[1, 2, 3], [4, 5]]), ValueError, ""),
    (lambda: celkit.elements_to_states(np.zeros((3, 6), dtype=complex)), TypeError,
     "real numbers, not dtype complex128"),
    (lambda: celkit.elements_to_states(np.array(["1"] * 6)), TypeError, "real numbers"),
    (lambda: celkit.elements_to_states(np.ones(6, dtype=bool)), TypeError, "real numbers"),
    (lambda: celkit.states_to_elements(None), TypeError, "real numbers"),
    (lambda: celkit.states_to_elements(np.ones(6), gm="sun"), TypeError, "gm must hold real numbers"),
    (lambda: celkit.solve_kepler(np.ones(3), np.ones(4)), ValueError, "broadcast"),
    (lambda: celkit.solve_kepler(1.0, "e"), TypeError, "e must hold real numbers"),
    (lambda: celkit.elements_to_states(np.ones(6), threads="all"), TypeError, ""),
])
def test_bad_calls_raise_and_the_interpreter_goes_on(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)
    assert celkit.elements_to_states([1.0, 0.0, 0.0, 0.0, 0.0, 0.0])[0] == 1.0
