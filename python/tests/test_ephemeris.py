"""celkit.Ephemeris on a small file that ephgen writes."""

import os
import shutil
import subprocess
import sys
import struct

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


# Other names and spellings of bodies, and names that are none: the one table every face reads.
NAMES = [
    ("ssb", 12), ("SSB", 12), ("barycenter", 12), ("Barycentre", 12), ("solar system barycentre", 12),
    ("Solar-System barycenter", 12), ("solar_system_barycentre", 12),
    ("emb", 13), ("EMB", 13), ("earth-moon barycenter", 13), ("Earth-Moon barycentre", 13),
    ("earth moon barycentre", 13), ("EARTH_MOON_BARYCENTRE", 13),
    ("Moon", 10), ("sUn", 11),
    ("vesta", None), ("", None), (" sun", None), ("solar  system barycentre", None), ("earthmoon", None),
    ("earth_moon", None), ("ss b", None),
]


@pytest.mark.parametrize("name, code", NAMES)
def test_every_face_takes_the_same_body_names(ephemeris, name, code):
    from celkit.plotting import CENTRES, centre_name

    jd = SPAN[0] + 3.25
    if code is None:
        with pytest.raises(ValueError, match="unknown body"):
            ephemeris.state(jd, name)
        with pytest.raises(ValueError, match="unknown body"):
            celkit.initial_conditions(ephemeris, jd, centre=name)
        if name and name == name.strip():  # celkit-plot takes the centre with blanks around it
            with pytest.raises(ValueError, match="unknown centre"):
                centre_name(name)
        return
    assert same_bits(ephemeris.state(jd, name, "mars"), ephemeris.state(jd, code, 4))
    assert same_bits(ephemeris.state(jd, "venus", name), ephemeris.state(jd, 2, code))
    by_name = celkit.initial_conditions(ephemeris, jd, centre=name)
    assert same_bits(by_name.states, celkit.initial_conditions(ephemeris, jd, centre=code).states)
    assert centre_name(name) == CENTRES[code] and centre_name(f" {name} ") == CENTRES[code]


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


SPAN_OFFSET, AU_OFFSET = 2652, 2680  # header record 1: first date, last date, days per record; the AU


def hostile_header_cases(first, last):
    """(field offset, value written there, the line the reader gives for it)."""
    return [
        (AU_OFFSET, 0.0, "AU 0 km is not positive and finite"),
        (AU_OFFSET, -1.5e8, "AU -150000000 km is not positive and finite"),
        (AU_OFFSET, float("nan"), "AU nan km is not positive and finite"),
        (SPAN_OFFSET + 16, float("inf"), "days per record inf is not finite"),
        (SPAN_OFFSET + 16, 1e300, "the span from %.15g to %.15g is %.15g records of 1e+300 days, not a whole number"
         % (first, last, (last - first) / 1e300)),
        (SPAN_OFFSET + 8, last - 16.0, "the span from %.15g to %.15g is %.15g records of 32 days, not a whole number"
         % (first, last - 16.0, (last - 16.0 - first) / 32.0)),
    ]


def test_hostile_header_values_are_refused_when_opened(ephemeris_path, tmp_path):
    good = ephemeris_path.read_bytes()
    first, last, step = struct.unpack_from("<3d", good, SPAN_OFFSET)
    assert step == 32.0
    for offset, value, line in hostile_header_cases(first, last):
        bad = bytearray(good)
        struct.pack_into("<d", bad, offset, value)
        path = tmp_path / "hostile.eph"
        path.write_bytes(bytes(bad))
        with pytest.raises(celkit.EphemerisError) as raised:
            celkit.Ephemeris(path)
        assert str(raised.value) == f"ephemeris file {path}: {line}"


@pytest.mark.parametrize("call, error, words", [
    (lambda e: e.state(SPAN[0] - 100, "mars"), celkit.EphemerisError,
     "***  Requested JED,  2458890.50 not within ephemeris limits,  2458990.50  2459022.50  ***"),
    (lambda e: e.state([SPAN[0] + 1, np.nan], "mars"), ValueError, "jd must hold finite Julian dates, not nan"),
    (lambda e: e.state([[np.inf]], "mars"), ValueError, "jd must hold finite Julian dates, not inf"),
    (lambda e: e.nutations(-np.inf), ValueError, "jd must hold finite Julian dates, not -inf"),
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


def test_paths_that_are_not_utf8_are_the_file_systems_text(ephemeris_path, tmp_path):
    folder = os.fsencode(tmp_path)
    with pytest.raises(celkit.EphemerisError) as raised:
        celkit.Ephemeris(folder + b"/missing\xff.eph")
    assert str(raised.value) == f"ephemeris file {os.fsdecode(folder)}/missing\udcff.eph: cannot open: No such file or directory"  # noqa: E501
    odd = folder + b"/odd\xfe.eph"
    shutil.copyfile(ephemeris_path, odd)
    with celkit.Ephemeris(odd) as ephemeris:
        assert os.fsencode(ephemeris.path) == odd
        assert repr(ephemeris) == f"<celkit.Ephemeris {os.fsdecode(odd)}, JD 2458990.500000 to 2459022.500000>"


# Ways to come by an object that no __init__ made; each must raise TypeError. Run in a process of
# their own: such an object used to end the interpreter with SIGSEGV at its first use.
BARE_OBJECTS = [
    "celkit.Ephemeris.__new__(celkit.Ephemeris).constants",
    "celkit.Ephemeris.__new__(celkit.Ephemeris, 'QOREPH').path",
    "celkit.InitialConditions.__new__(celkit.InitialConditions).text()",
    "celkit.InitialConditions.__new__(celkit.InitialConditions).gm",
    "celkit.Ephemeris.__mro__[1].__new__(celkit.Ephemeris).start",
    "celkit.InitialConditions.__mro__[1].__new__(celkit.InitialConditions).states",
    "object.__new__(celkit.Ephemeris).closed",
    "type('Mine', (celkit.Ephemeris,), {})",
    "copy.copy(celkit.initial_conditions(celkit.Ephemeris(path), 2459000.5)).names",
]


@pytest.mark.parametrize("use", BARE_OBJECTS)
def test_objects_exist_only_as_their_init_makes_them(ephemeris_path, use):
    script = f"""
import copy, sys
import celkit
path = sys.argv[1]
try:
    {use}
except TypeError as error:
    print(str(error).split(",")[0] if "__new__ alone" in str(error) else "TypeError")
"""
    run = subprocess.run([sys.executable, "-c", script, str(ephemeris_path)], capture_output=True, text=True,
                         timeout=60)
    assert run.returncode == 0 and run.stdout in (
        "celkit.Ephemeris objects are made by opening a file\n",
        "celkit.InitialConditions objects are made by initial_conditions\n", "TypeError\n"), run.stderr[-2000:]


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
