"""celkit.Ephemeris on a small file that ephgen writes."""

import os

import numpy as np
import pytest

import celkit
from conftest import SPAN, same_bits

BODY_CODES = {"mercury": 1, "venus": 2, "earth": 3, "mars": 4, "jupiter": 5, "saturn": 6, "uranus": 7,
              "neptune": 8, "pluto": 9, "moon": 10, "sun": 11, "barycentre": 12, "earth_moon_barycentre": 13}


@pytest.fixture
def ephemeris(ephemeris_path):
    with celkit.Ephemeris(ephemeris_path) as opened:
        yield opened


def dates(n, seed=2):
    return np.random.default_rng(seed).uniform(SPAN[0], SPAN[1], n)


@pytest.mark.parametrize("target, centre", [("earth", "sun"), ("moon", "earth"), ("mars", "barycentre"),
                                            ("earth_moon_barycentre", "jupiter"), ("pluto", "sun"),
                                            ("sun", "sun")])
def test_states_equal_the_cpp_object_bit_for_bit(ephemeris, ephemeris_path, reference, target, centre):
    jd = dates(200)
    got = ephemeris.state(jd, target, centre)
    assert same_bits(got, reference.state(ephemeris_path, BODY_CODES[target], BODY_CODES[centre], jd))
    assert same_bits(ephemeris.state(jd, BODY_CODES[target].__index__(), np.int32(BODY_CODES[centre])), got)
    assert same_bits(ephemeris.state(jd, target.upper(), centre.title()), got)


def test_state_shapes_follow_the_dates(ephemeris):
    jd = dates(12).reshape(3, 4)
    table = ephemeris.state(jd, "venus")
    assert table.shape == (3, 4, 6)
    assert same_bits(table[1, 2], ephemeris.state(jd[1, 2], "venus"))
    assert ephemeris.state(float(jd[0, 0]), "venus").shape == (6,)
    assert ephemeris.state([], "venus").shape == (0, 6)
    assert ephemeris.state(np.empty((2, 0)), "venus").shape == (2, 0, 6)
    assert same_bits(ephemeris.state(jd.astype(np.float32), "venus"),
                     ephemeris.state(jd.astype(np.float32).astype(np.float64), "venus"))


def test_earth_and_moon_make_the_earth_moon_barycentre(ephemeris):
    jd = dates(5)
    emrat = ephemeris.constants["EMRAT"]
    earth = ephemeris.state(jd, "earth", "barycentre")
    moon = ephemeris.state(jd, "moon", "barycentre")
    emb = ephemeris.state(jd, "earth_moon_barycentre", "barycentre")
    assert np.allclose((emrat * earth + moon) / (1 + emrat), emb, rtol=0, atol=1e-13)


def test_nutations_equal_the_cpp_object(ephemeris, ephemeris_path, reference):
    jd = dates(50)
    got = ephemeris.nutations(jd)
    assert same_bits(got, reference.nutations(ephemeris_path, jd))
    assert ephemeris.nutations(jd[0]).shape == (4,)
    assert abs(got[:, 0]).max() < 1e-4  # dpsi stays below 21"


def test_header_and_span(ephemeris, ephemeris_path):
    constants = ephemeris.constants
    assert list(constants)[:2] == ["AU", "EMRAT"]
    assert constants["AU"] == 149597870.7
    assert constants["GMS"] == 0.01720209895 ** 2
    assert ephemeris.start == SPAN[0] and ephemeris.end == SPAN[0] + 32.0
    assert os.fspath(ephemeris.path) == os.fspath(ephemeris_path)


def test_a_closed_file_refuses_queries(ephemeris_path):
    with celkit.Ephemeris(str(ephemeris_path)) as ephemeris:
        inside = ephemeris.state(SPAN[0] + 1, "mars")
    assert ephemeris.closed and inside.shape == (6,)
    for query in (lambda: ephemeris.state(SPAN[0] + 1, "mars"), lambda: ephemeris.start,
                  lambda: ephemeris.constants):
        with pytest.raises(ValueError, match="closed"):
            query()
    ephemeris.close()


def test_bad_files_raise_ephemeris_errors(tmp_path):
    with pytest.raises(celkit.EphemerisError, match="ephemeris file .*missing: cannot open"):
        celkit.Ephemeris(tmp_path / "missing")
    (tmp_path / "garbage").write_bytes(b"not an ephemeris" * 100)
    with pytest.raises(celkit.EphemerisError, match="ephemeris file .*garbage"):
        celkit.Ephemeris(tmp_path / "garbage")
    assert issubclass(celkit.EphemerisError, RuntimeError)


@pytest.mark.parametrize("call, error, words", [
    (lambda e: e.state(SPAN[0] - 100, "mars"), celkit.EphemerisError,
     "***  Requested JED,  2458890.50 not within ephemeris limits,  2458990.50  2459022.50  ***"),
    (lambda e: e.state([SPAN[0] + 1, np.nan], "mars"), celkit.EphemerisError, "QOREPH: NaN"),
    (lambda e: e.nutations(np.inf), celkit.EphemerisError, "Infinity"),
    (lambda e: e.state(SPAN[0] + 1, "ceres"), ValueError, 'target: unknown body "ceres"'),
    (lambda e: e.state(SPAN[0] + 1, "mars", 14), ValueError, "centre: body codes run from 1 to 13, not 14"),
    (lambda e: e.state(SPAN[0] + 1, 0), ValueError, "not 0"),
    (lambda e: e.state(SPAN[0] + 1, 2**70), ValueError, "not 1180591620717411303424"),
    (lambda e: e.state(SPAN[0] + 1, 2.0), TypeError, "target must be a body name or code, not float"),
    (lambda e: e.state(SPAN[0] + 1, True), TypeError, "not bool"),
    (lambda e: e.state(SPAN[0] + 1, None), TypeError, "not NoneType"),
    (lambda e: e.state("2459000.5", "mars"), TypeError, "jd must hold real numbers"),
    (lambda e: e.state(SPAN[0] + 1), TypeError, ""),
])
def test_bad_queries_raise_and_the_interpreter_goes_on(ephemeris, call, error, words):
    with pytest.raises(error) as raised:
        call(ephemeris)
    assert words in str(raised.value)
    assert ephemeris.state(SPAN[0] + 1, "mars").shape == (6,)


def write_extended_file(path, ncon=405):
    """A file of the extended layout, laid out byte by byte here: ncon constants (C0, C1, ...
    valued k + 0.5), no body blocks, and a TT - TDB block of 2 coefficients, (k + 1.5, 0.25)
    in data record k, 2 records of 16 days from JD 2451536.5."""
    import struct
    doubles = 406                      # block 15 starts at double 405 and holds 2
    record1 = bytearray(8 * doubles)
    names = [f"C{k}".ljust(6).encode() for k in range(ncon)]
    for k, name in enumerate(names[:400]):
        record1[252 + 6 * k:258 + 6 * k] = name
    struct.pack_into("<3di2d", record1, 2652, 2451536.5, 2451568.5, 16.0, ncon, 149597870.7, 81.3)
    at = 2856
    for name in names[400:]:
        record1[at:at + 6] = name
        at += 6
    struct.pack_into("<6i", record1, at, 0, 0, 0, 405, 2, 1)   # block 14 absent, block 15
    record2 = bytearray(8 * doubles)
    struct.pack_into(f"<{ncon}d", record2, 0, *[k + 0.5 for k in range(ncon)])
    data = b""
    for k in range(2):
        record = bytearray(8 * doubles)
        struct.pack_into("<2d", record, 8 * 404, k + 1.5, 0.25)
        data += bytes(record)
    path.write_bytes(bytes(record1) + bytes(record2) + data)


def test_an_extended_file_gives_every_constant_and_tt_minus_tdb(tmp_path):
    write_extended_file(tmp_path / "extended")
    with celkit.Ephemeris(tmp_path / "extended") as extended:
        constants = extended.constants
        assert list(constants) == [f"C{k}" for k in range(405)]
        assert constants["C404"] == 404.5
        # The series c0 + c1 x at x = -1, 0 and 1 of each record.
        jd = np.array([[2451536.5, 2451544.5], [2451556.5, 2451568.5]])
        want = np.array([[1.25, 1.5], [2.375, 2.75]])   # x = -1, 0; -0.5, 1
        got = extended.tt_minus_tdb(jd)
        assert got.shape == (2, 2)
        assert np.allclose(got, want, rtol=0, atol=1e-15)
        assert extended.tt_minus_tdb(2451544.5) == 1.5
        assert extended.tt_minus_tdb([]).shape == (0,)


def test_a_file_without_tt_minus_tdb_says_so(ephemeris):
    with pytest.raises(celkit.EphemerisError, match=r": no TT-TDB \(block 15\) on the file$"):
        ephemeris.tt_minus_tdb(SPAN[0])
