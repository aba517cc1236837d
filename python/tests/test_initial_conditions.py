"""initial_conditions(...).write against icbuild, and read_initial_conditions."""

import io
import os
import re
import subprocess

import numpy as np
import pytest

import celkit
from conftest import EXAMPLE_JED, program, same_bits

CENTRES = {11: "sun", 12: "barycentre", 3: "earth"}


def example_input(examples):
    with open(os.path.join(examples, "icbuild.in")) as f:
        return f.read().splitlines()


def icbuild_output(ephemeris_path, lines):
    """icbuild's standard output for the input `lines`, in the folder of the ephemeris QOREPH."""
    run = subprocess.run([program("CELKIT_ICBUILD")], input=("\n".join(lines) + "\n").encode(),
                         capture_output=True, cwd=ephemeris_path.parent, check=True)
    return run.stdout


def small_bodies_of(lines):
    n = int(lines[4].split()[0])
    return np.array([[float(v) for v in line.split()[:6]] for line in lines[5:5 + n]])


@pytest.mark.parametrize("centre, flag, form", [
    (11, "T", None),  # the bundled example as it is
    (12, "F", "(1x,e25.16)"),
    (3, "T", "(3(1x,d23.15))"),
    (12, "T", "(2(1x,f24.14))"),
    (11, "F", "(3e23.16)"),
    (12, "T", "('v=',3(1x,e22.14),' AU'/)"),  # text, and a blank line after each write
])
def test_write_gives_icbuilds_bytes(ephemeris_path, examples, centre, flag, form):
    lines = example_input(examples)
    lines[1], lines[2] = str(centre), flag
    if form is not None:
        lines[3] = form
    want = icbuild_output(ephemeris_path, lines)
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        ic = celkit.initial_conditions(ephemeris, float(lines[0].split()[0]), small_bodies_of(lines),
                                       centre=CENTRES[centre], earth_moon_barycentre=flag == "T", degrees=True)
    out = io.BytesIO()
    ic.write(out, lines[3].strip())
    assert out.getvalue() == want
    assert ic.names[3] == ("earth_moon_barycentre" if flag == "T" else "earth")
    assert ic.names[10:] == ["1", "2", "3"] and len(ic) == 13 and ic.large_bodies == 10
    assert ic.gm.shape == (13,) and ic.states.shape == (13, 6) and not ic.gm[10:].any()


def test_degrees_are_icbuilds_and_radians_are_taken_as_they_are(ephemeris_path, examples):
    small = small_bodies_of(example_input(examples))
    radians = small.copy()
    radians[:, 2:] = small[:, 2:] * (3.14159265358979 / 180)
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        in_degrees = celkit.initial_conditions(ephemeris, EXAMPLE_JED, small, degrees=True)
        in_radians = celkit.initial_conditions(ephemeris, EXAMPLE_JED, radians, degrees=False)
        none = celkit.initial_conditions(ephemeris, EXAMPLE_JED)
    assert same_bits(in_degrees.states, in_radians.states)
    assert same_bits(none.states, in_degrees.states[:10]) and len(none) == 10
    # Heliocentric: the small bodies' states are the bulk conversion's (to its 1e-15) with icbuild's
    # gravitational parameter, k^2 held in single precision.
    icbuild_gm = 0.017202098902128322 ** 2
    assert np.allclose(in_degrees.states[10:], celkit.elements_to_states(radians, icbuild_gm), rtol=1e-14, atol=0)


def test_write_to_paths_and_open_files(ephemeris_path, tmp_path):
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        ic = celkit.initial_conditions(ephemeris, EXAMPLE_JED, [2.5, 0.1, 10, 20, 30, 40], degrees=True)
    want = ic.text("(1x,e25.16)")
    ic.write(tmp_path / "by_path", "(1x,e25.16)")
    ic.write(str(tmp_path / "by_name"), "(1x,e25.16)")
    with open(tmp_path / "text", "w") as text, open(tmp_path / "binary", "wb") as binary:
        ic.write(text, "(1x,e25.16)")
        ic.write(binary, "(1x,e25.16)")
    for name in ("by_path", "by_name", "text", "binary"):
        assert (tmp_path / name).read_bytes() == want, name
    assert want.startswith(b"# k_gauss = 0.1720209895000000E-01\n 10\n")


@pytest.mark.parametrize("form, words", [
    ("(3(1x,g25.16))", 'format "(3(1x,g25.16))", column 7: expected an edit descriptor'),
    ("(a25)", "for A, found a double"),
    ("('x')", "found none for item 1"),
    ("", "expected"),
    ("(3(1x,e25.16)", "expected"),
])
def test_unusable_formats_raise_and_write_nothing(ephemeris_path, tmp_path, form, words):
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        ic = celkit.initial_conditions(ephemeris, EXAMPLE_JED)
    with pytest.raises(ValueError) as raised:
        ic.write(tmp_path / "out", form)
    assert words in str(raised.value)
    assert not (tmp_path / "out").exists()
    assert ic.text().count(b"\n") == 33  # the object is still whole


@pytest.mark.parametrize("call, error, words", [
    (lambda e: celkit.initial_conditions(e, 2451545.0), celkit.EphemerisError, "not within ephemeris limits"),
    (lambda e: celkit.initial_conditions(e, np.nan), ValueError, "^jed must be a finite Julian date, not nan$"),
    (lambda e: celkit.initial_conditions(e, -np.inf, [2.5, 0.1, 10, 20, 30, 40]), ValueError,
     "^jed must be a finite Julian date, not -inf$"),
    (lambda e: celkit.initial_conditions(e, EXAMPLE_JED, np.ones((2, 5))), ValueError, "small_bodies must have shape"),
    (lambda e: celkit.initial_conditions(e, EXAMPLE_JED, centre="vesta"), ValueError, "unknown body"),
    (lambda e: celkit.initial_conditions("QOREPH", EXAMPLE_JED), TypeError, ""),
])
def test_initial_conditions_errors(ephemeris_path, call, error, words):
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        with pytest.raises(error, match=words):
            call(ephemeris)
    with pytest.raises(ValueError, match="closed"):
        celkit.initial_conditions(ephemeris, EXAMPLE_JED)


def test_eccentricity_one_is_no_orbit(ephemeris_path):
    # e = 1 with a finite a gave a finite state (a fall along a line) where the conversions give NaN.
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        conditions = celkit.initial_conditions(ephemeris, EXAMPLE_JED, [[1, 1.0, 10, 0, 0, 10]], centre="sun")
    assert np.isnan(conditions.states[10]).all()
    assert np.isnan(celkit.elements_to_states([1, 1.0, 10, 0, 0, 10], degrees=True)).all()


@pytest.fixture(scope="module")
def awkward(ephemeris_path):
    """Barycentric conditions with a hyperbola and a parabola (NaN rows: icbuild's elliptic pv
    gives no orbit for either) and two of the example's bodies."""
    small = [[2.7692, 0.0760, 10.594, 73.60, 80.31, 77.37], [-3.0, 1.4, 120.0, 10.0, 20.0, -30.0],
             [1.0, 1.0, 5.0, 10.0, 20.0, 30.0], [2.3615, 0.0887, 7.142, 151.2, 103.81, 205.5]]
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        return celkit.initial_conditions(ephemeris, EXAMPLE_JED, small, centre="barycentre", degrees=True)


@pytest.mark.parametrize("form", ["(3(1x,e25.16))", "(1x,e25.16)", "(3(1x,d25.16))", "(1x,D30.20)",
                                  "(2(1x,f24.16))", "(3e23.16)", "(3(e10.3))"])
def test_reading_gives_back_what_was_written(awkward, tmp_path, form):
    text = awkward.text(form)
    (tmp_path / "ic.txt").write_bytes(text)
    read = celkit.read_initial_conditions(tmp_path / "ic.txt")
    assert read.text(form) == text
    assert read.names == awkward.names and read.k_gauss == awkward.k_gauss
    assert np.isnan(read.states[11:13]).all() and not np.isnan(np.delete(read.states, [11, 12], 0)).any()
    if "16" in form or "20" in form:
        digits = 1e-15 if "e" in form.lower() or "d" in form.lower() else 0
        assert np.allclose(read.states, awkward.states, rtol=digits, atol=1e-16 if not digits else 0,
                           equal_nan=True)


def test_one_and_three_fields_a_line_read_alike(awkward):
    three = celkit.read_initial_conditions(io.BytesIO(awkward.text("(3(1x,e25.16))")))
    one = celkit.read_initial_conditions(io.StringIO(awkward.text("(1x,e25.16)").decode()))
    assert same_bits(one.states, three.states) and same_bits(one.gm, three.gm)
    earth = celkit.read_initial_conditions(io.BytesIO(awkward.text()), earth_moon_barycentre=False)
    assert earth.names[3] == "earth"


def test_exponents_beyond_two_digits_and_infinities_read_back():
    states = np.array([[1e120, -2.5e-150, 0.0, np.inf, -np.inf, 1.0]] * 11)
    ic = celkit.InitialConditions([str(k) for k in range(11)], np.zeros(11), states, 0.5)
    text = ic.text("(3(1x,e12.4))")
    assert b"0.1000+121" in text and b"-0.2500-149" in text and b"Infinity" in text
    read = celkit.read_initial_conditions(io.BytesIO(text))
    assert read.text("(3(1x,e12.4))") == text
    assert read.states[0, 0] == 1e120 and read.states[0, 1] == -2.5e-150 and read.states[0, 4] == -np.inf


@pytest.fixture(scope="module")
def many_bodies():
    """3,000 small bodies whose coordinates take every digit and magnitudes from 1e-90 to 1e90
    (two-digit exponents, which every field reads back), with a negative zero and a NaN row."""
    rng = np.random.default_rng(16)
    states = rng.choice([-1.0, 1.0], (3010, 6)) * 10.0 ** rng.uniform(-90, 90, (3010, 6))
    states[20, 2], states[21] = -0.0, np.nan
    gm = np.concatenate([rng.uniform(1e-12, 1e-3, 10), np.zeros(3000)])
    names = [str(k) for k in range(3010)]
    return celkit.InitialConditions(names, gm, states, 0.01720209895)


def fields_as_float_reads_them(text):
    """The numbers of a text whose fields stand between blanks, as Python's float reads each
    (D exponents turned to E): an independent reading to compare with."""
    fields = text.decode().replace("D", "E").replace("d", "e").split()[4:]  # after "# k_gauss = x"
    return np.array([float(f) for f in fields])


@pytest.mark.parametrize("form", ["(3(1x,e25.16))", "(1x,e25.16)", "(3(1x,D30.20))", "(1x,d30.20)"])
def test_many_bodies_read_as_float_reads_each_field(many_bodies, form):
    text = many_bodies.text(form)
    read = celkit.read_initial_conditions(io.BytesIO(text))
    assert read.k_gauss == many_bodies.k_gauss and len(read) == 3010
    assert read.gm.shape == (3010,) and read.states.shape == (3010, 6)
    values = fields_as_float_reads_them(text)
    large = values[1:71].reshape(10, 7)
    small = values[72:].reshape(3000, 8)
    assert values[0] == 10 and values[71] == 3000 and not small[:, 6:].any()
    assert same_bits(read.gm, np.concatenate([large[:, 0], np.zeros(3000)]))
    assert same_bits(read.states, np.concatenate([large[:, 1:], small[:, :6]]))
    if "20" in form:  # twenty digits give every double back
        assert same_bits(read.states, many_bodies.states) and same_bits(read.gm, many_bodies.gm)
    assert read.text(form) == text


@pytest.mark.parametrize("change, words", [
    (lambda text: text.replace("E+0", "+00"), None),  # 0.1+001: letterless exponents
    (lambda text: re.sub(" +-", "-", text), None),  # fields that touch
    (lambda text: text.replace("\n", "\r"), None),  # old line ends
    (lambda text: text.replace("\n", "\r\n"), None),  # line ends of other systems
    (lambda text: text.replace("0.0\n", "0.5\n", 1), "expected the lines 0 and 0.0 of a small body"),
    (lambda text: text.replace("\n 3000\n", "\n 2999\n"), "more numbers after the last small body"),
    (lambda text: text.replace("\n 3000\n", "\n 3000.5\n"), "the number of small bodies must be a whole"),
    (lambda text: text.replace("NaN", "nan", 1), "not a number: 'nan"),
    (lambda text: text.replace("E+0", "E+001", 1), "line 32: the number of small bodies must be a whole"),
])
def test_other_forms_read_alike_or_raise(many_bodies, change, words):
    text = change(many_bodies.text().decode())
    if words is None:
        read = celkit.read_initial_conditions(io.StringIO(text))
        plain = celkit.read_initial_conditions(io.BytesIO(many_bodies.text()))
        assert same_bits(read.gm, plain.gm) and same_bits(read.states, plain.states)
        assert read.text() == many_bodies.text()
    else:
        with pytest.raises(ValueError, match=words):
            celkit.read_initial_conditions(io.StringIO(text))


@pytest.mark.parametrize("change, words", [
    (lambda lines: [], "line 1: expected '# k_gauss = ' and a number"),
    (lambda lines: ["# k_gauss = x"] + lines[1:], "line 1"),
    (lambda lines: lines[:5] + ["   *************************" + lines[5][29:]] + lines[6:],
     "line 6: not a number: '****"),
    (lambda lines: lines[:-3], "end of file where a position and a velocity is due"),
    (lambda lines: lines + [" 1.0"], "more numbers after the last small body"),
    (lambda lines: lines[:1] + [" 9"] + lines[2:], "line 2: 9 large bodies; icbuild writes 10"),
    (lambda lines: lines[:32] + [" 0.5"] + lines[33:], "line 33: the number of small bodies must be a whole number"),
    (lambda lines: lines[:32] + [" Infinity"] + lines[33:], "line 33: the number of small bodies must be a whole number, not inf"),  # noqa: E501
    (lambda lines: lines[:32] + [" -Infinity"] + lines[33:], "line 33: the number of small bodies must be a whole number, not -inf"),  # noqa: E501
    (lambda lines: lines[:32] + ["", "      NaN"] + lines[33:], "line 34: the number of small bodies must be a whole number, not nan"),  # noqa: E501
    (lambda lines: lines[:1] + [" NaN"] + lines[2:], "line 2: the number of large bodies must be a whole number, not nan"),  # noqa: E501
    (lambda lines: lines[:1] + [" -10"] + lines[2:], "line 2: the number of large bodies must be a whole number, not -10.0"),  # noqa: E501
    (lambda lines: lines[:1] + [" 1e17"] + lines[2:], "line 2: 100000000000000000 large bodies; icbuild writes 10"),
    (lambda lines: lines[:32] + [" 1e300"], "line 34: end of file where a position and a velocity is due"),
    (lambda lines: lines[:-1] + [" 1.0"], "expected the lines 0 and 0.0 of a small body"),
    (lambda lines: lines[:6] + ["  0.1 AU"] + lines[7:], "line 7: not a number: 'AU'"),
])
def test_reading_bad_text_raises_naming_the_line(awkward, change, words):
    lines = awkward.text().decode().splitlines()
    with pytest.raises(ValueError) as raised:
        celkit.read_initial_conditions(io.StringIO("\n".join(change(lines)) + "\n"))
    assert words in str(raised.value)


def test_a_negative_count_reads_as_no_small_bodies(ephemeris_path, examples):
    """icbuild writes the count of small bodies it is given, a negative one too, and no body."""
    lines = example_input(examples)[:4]
    negative = icbuild_output(ephemeris_path, lines + ["-2"])
    assert b"\n -2\n" in negative
    read = celkit.read_initial_conditions(io.BytesIO(negative))
    none = celkit.read_initial_conditions(io.BytesIO(icbuild_output(ephemeris_path, lines + ["0"])))
    assert len(read) == 10 and read.names == none.names
    assert same_bits(read.states, none.states) and same_bits(read.gm, none.gm)
    assert read.text(lines[3].strip()) == negative.replace(b"\n -2\n", b"\n 0\n")


@pytest.mark.parametrize("gm, states, large, words", [
    ([0.0, 0.0], np.zeros((3, 6)), 0, r"states must have shape \(2, 6\)"),
    ([0.0], np.zeros((2, 6)), 0, r"gm must have shape \(2,\)"),
    ([0.0, 0.0], np.zeros((2, 6)), 3, "large_bodies must be at most"),
])
def test_parts_must_fit(gm, states, large, words):
    with pytest.raises(ValueError, match=words):
        celkit.InitialConditions(["a", "b"], gm, states, 0.1, large)
