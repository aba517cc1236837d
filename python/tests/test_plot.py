"""celkit.plot and the celkit-plot command: what is drawn against the states drawn, the files
written, the notes on odd states, and the command's failures."""

import os
import subprocess
import sys
from pathlib import Path
from types import SimpleNamespace

import matplotlib

matplotlib.use("Agg")

import numpy as np
import pytest

import celkit
from celkit.plotting import calendar_date

EXAMPLE = Path(__file__).parent / "data" / "icbuild-example.out"
K2 = 0.01720209895 ** 2
# How far, relative to the distance from the Sun, a drawn orbit may miss its body's state.
TOLERANCE = 5e-9
PLANETS = ["sun", "mercury", "venus", "earth_moon_barycentre", "mars", "jupiter", "saturn",
           "uranus", "neptune", "pluto"]


def conditions(large_states, small_states=(), large_gm=None):
    """Initial conditions as read_initial_conditions gives them: the Sun at rest at the origin
    with GM k^2, the given planets (masses 1e-9 unless given), then the small bodies."""
    large_states = np.asarray(large_states, dtype=float).reshape(-1, 6)
    small_states = np.asarray(small_states, dtype=float).reshape(-1, 6)
    large = 1 + len(large_states)
    gm = [K2] + (list(large_gm) if large_gm is not None else [1e-9] * len(large_states))
    return SimpleNamespace(
        names=PLANETS[:large] + [str(k + 1) for k in range(len(small_states))],
        gm=np.array(gm + [0.0] * len(small_states)),
        states=np.vstack([np.zeros((1, 6)), large_states, small_states]),
        large_bodies=large)


def distances_to(curve, point):
    return np.linalg.norm(curve - point, axis=1)


@pytest.fixture(scope="module")
def example():
    ic = celkit.read_initial_conditions(str(EXAMPLE))
    return ic, celkit.plot(ic, jed=2459000.5, centre=11)


def test_each_orbit_is_the_conic_of_its_state(example):
    """Every orbit passes through its body's position, lies in the plane of the body's angular
    momentum about the Sun, and runs from perihelion to aphelion as vis-viva gives them."""
    ic, drawing = example
    assert set(drawing.orbits) == set(ic.names[1:])  # three small bodies: orbits drawn too
    sun = ic.states[0]
    for row, name in enumerate(ic.names[1:], start=1):
        r, v = ic.states[row, :3] - sun[:3], ic.states[row, 3:] - sun[3:]
        mu = ic.gm[0] + ic.gm[row]
        np.testing.assert_array_equal(drawing.positions[name], ic.states[row, :3])
        curve = drawing.orbits[name] - sun[:3]
        # Orbit points lie some 1/60 rad of anomaly apart; the body's own anomaly is one of them,
        # through the kit's conversions and back. Those lift a negative angle by the library's
        # ten-digit turn 6.283185307, 1.8e-10 short of 2 pi, so the way back misses the state
        # by up to some 6e-10 r: TOLERANCE.
        assert distances_to(curve, r).min() < TOLERANCE * np.linalg.norm(r), name
        normal = np.cross(r, v) / np.linalg.norm(np.cross(r, v))
        assert np.abs(curve @ normal).max() < TOLERANCE * np.linalg.norm(r), name
        a = 1.0 / (2.0 / np.linalg.norm(r) - v @ v / mu)
        e = np.linalg.norm(np.cross(v, np.cross(r, v)) / mu - r / np.linalg.norm(r))
        radius = np.linalg.norm(curve, axis=1)
        np.testing.assert_allclose([radius.min(), radius.max()], [a * (1 - e), a * (1 + e)],
                                   rtol=1e-11, err_msg=name)


def test_orbits_are_drawn_about_the_sun_where_it_is():
    """A barycentric or planet-centred output has the Sun away from the origin: the orbits are
    still conics about it, through each body's position."""
    shift = np.array([0.004, -0.003, 0.0002, 1e-6, 2e-6, -1e-7])
    ic = conditions([[1.0, 0.0, 0.0, 0.0, 0.0172, 0.001]], [[2.5, 0.5, 0.1, -0.002, 0.01, 0.0]])
    ic.states = ic.states + shift
    drawing = celkit.plot(ic)
    for name, row in (("mercury", 1), ("1", 2)):
        assert distances_to(drawing.orbits[name], ic.states[row, :3]).min() < TOLERANCE
    np.testing.assert_array_equal(drawing.positions["sun"], shift[:3])


@pytest.mark.parametrize("radius, inclination", [(0.39, 0.0), (5.2, 0.4), (30.0, 2.9)])
def test_circular_orbit_has_constant_radius(radius, inclination):
    """A planet moving at the circular speed sqrt(GM/r) square to its radius; the last case is
    retrograde."""
    mu = K2 + 3e-6
    speed = np.sqrt(mu / radius)
    state = [0.0, radius, 0.0, -speed * np.cos(inclination), 0.0, speed * np.sin(inclination)]
    drawing = celkit.plot(conditions([state], large_gm=[3e-6]))
    curve = drawing.orbits["mercury"]
    assert len(curve) > 100
    np.testing.assert_allclose(np.linalg.norm(curve, axis=1), radius, rtol=1e-12)


def test_odd_states_are_noted_not_fatal():
    """An unbound planet gets part of its hyperbola through its position; a planet at the Sun,
    one with no finite state and a small body at the Sun get no orbit and a note each."""
    escape = np.sqrt(2 * (K2 + 1e-9) / 2.0)
    ic = conditions(
        [[2.0, 0.0, 0.0, 0.0, 1.3 * escape, 0.0],  # unbound
         [0.0, 0.0, 0.0, 0.0, 0.0, 0.0],  # at the Sun
         [np.nan, 1.0, 0.0, 0.0, 0.01, 0.0]],  # not finite
        [[0.0, 0.0, 0.0, 0.0, 0.0, 0.0], [1.0, 0.0, 0.0, 0.0, 0.0172, 0.0], [np.inf] * 6])
    drawing = celkit.plot(ic)
    assert set(drawing.orbits) == {"mercury", "2"}
    assert drawing.small_names == ["1", "2"]
    hyperbola = drawing.orbits["mercury"]
    assert distances_to(hyperbola, ic.states[1, :3]).min() < TOLERANCE
    assert np.all(np.isfinite(hyperbola))
    assert np.linalg.norm(hyperbola, axis=1).max() >= 2.0  # out to the body at least
    assert drawing.notes == [
        "1 small body with no finite position, not drawn",
        "Mercury: unbound (e = 2.38), its hyperbola drawn in part",
        "Venus: no orbit drawn (its state is no ellipse or hyperbola about the Sun)",
        "Earth-Moon: no orbit drawn (its state is no ellipse or hyperbola about the Sun)",
        "1: no orbit drawn (its state is no ellipse or hyperbola about the Sun)",
        "Earth-Moon: no finite position, not drawn",
    ]
    assert "earth_moon_barycentre" not in drawing.positions


@pytest.mark.parametrize("others", [0, 30])
def test_bodies_too_far_for_a_distance_are_noted_not_fatal(others):
    """A small body beyond about 1e154 AU has finite coordinates but a distance that is no double
    (its square overflows): noted and left out, whether its few neighbours get orbits drawn or
    many are drawn as points."""
    near = [[2.5 + 0.01 * k, 0.0, 0.0, 0.0, 0.0108, 0.0] for k in range(others)]
    far = [[1e155, 0.0, 0.0, 0.0, 1e-3, 0.0], [-3e154, 3e154, 3e154, 0.0, 0.0, 0.0],
           [1e150, 0.0, 0.0, 0.0, 1e-3, 0.0]]
    ic = conditions([[1.0, 0.0, 0.0, 0.0, 0.0172, 0.0]], far + near)
    drawing = celkit.plot(ic)
    assert drawing.small_names == [str(k) for k in range(3, 4 + others)]
    assert "2 small bodies too far from the Sun for a distance, not drawn" in drawing.notes
    assert np.isfinite(drawing.extent)


def test_icbuilds_output_with_a_body_far_out_is_drawn(ephemeris_path, tmp_path):
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        ic = celkit.initial_conditions(ephemeris, 2459000.5, [[1e155, 0.1, 5, 10, 20, 30], [2.5, 0.1, 5, 10, 20, 30]])
    ic.write(tmp_path / "far.out")
    run = celkit_plot(str(tmp_path / "far.out"), "-o", str(tmp_path / "far.png"))
    assert (run.returncode, run.stdout, run.stderr) == (0, "", "")
    drawing = celkit.plot(tmp_path / "far.out")
    assert drawing.small_names == ["2"] and drawing.notes[0] == "1 small body too far from the Sun for a distance, not drawn"  # noqa: E501


@pytest.mark.parametrize("suffix, signature", [(".png", b"\x89PNG\r\n\x1a\n"), (".svg", b"<?xml"),
                                               (".pdf", b"%PDF-")])
def test_writes_the_file_its_name_asks_for(tmp_path, suffix, signature):
    target = tmp_path / ("picture" + suffix)
    celkit.plot(str(EXAMPLE), target)
    assert target.read_bytes().startswith(signature)


def test_options_shape_the_figure(example):
    ic, whole = example
    assert len(whole.figure.axes) == 4  # whole and inner system, each from above and the side
    inner = celkit.plot(ic, inner=True, orbits=False)
    assert len(inner.figure.axes) == 2
    assert inner.orbits == {}
    assert set(inner.positions) == set(ic.names)
    with pytest.raises(ValueError, match=r"name a \.png, \.svg or \.pdf file"):
        celkit.plot(ic, "picture.jpg")


@pytest.mark.parametrize("jed, centre, title", [
    (2459000.5, 11, "Initial conditions, JED 2459000.5 (2020-05-31 00:00), centre: Sun"),
    (2451545.0, "barycentre",
     "Initial conditions, JED 2451545.0 (2000-01-01 12:00), centre: Solar-System barycentre"),
    (None, "3", "Initial conditions, date not given (--date), centre: Earth"),
    (None, None, "Initial conditions, date not given (--date), centre not given (--centre)"),
])
def test_title_says_date_and_centre_or_that_they_are_missing(example, jed, centre, title):
    ic, _ = example
    drawing = celkit.plot(ic, jed=jed, centre=centre, orbits=False)
    assert drawing.title == title
    assert drawing.figure._suptitle.get_text() == title


@pytest.mark.parametrize("jd, date, why", [
    (2451545.0, "2000-01-01 12:00", "J2000"),
    (2299160.5, "1582-10-15 00:00", "first day of the Gregorian calendar"),
    (2299159.5, "1582-10-04 00:00", "the Julian calendar's last day before it"),
    (2415020.0, "1899-12-31 12:00", "the epoch B1900 rounded to the day"),
    (0.0, "-4712-01-01 12:00", "the origin of Julian dates"),
    (2460000.2, "2023-02-24 16:48", "a time of day"),
])
def test_calendar_date(jd, date, why):
    assert calendar_date(jd) == date, why


def test_hundred_thousand_small_bodies(tmp_path):
    """Points only (no orbits beyond twenty small bodies), all of them drawn; the view fits
    the planets and the belt, not three bodies far out."""
    rng = np.random.default_rng(16)
    n = 100_000
    elements = np.column_stack([rng.uniform(2.1, 3.3, n), rng.uniform(0.0, 0.3, n),
                                rng.uniform(0.0, 0.5, n), rng.uniform(0.0, 2 * np.pi, (n, 3))])
    example = celkit.read_initial_conditions(str(EXAMPLE))
    elements[:3, 0] = 1000.0
    ic = conditions(example.states[1:10], celkit.elements_to_states(elements), example.gm[1:10])
    target = tmp_path / "many.png"
    drawing = celkit.plot(ic, target)
    assert drawing.small_bodies.shape == (n, 3)
    assert set(drawing.orbits) == set(PLANETS[1:])
    assert drawing.notes == ["3 small bodies beyond the whole-system view"]
    assert target.stat().st_size > 0


# The command, run as its own process.


def celkit_plot(*args, stdin=None, cwd=None):
    """Runs the command CELKIT_PLOT names (the build's celkit-plot), or the module itself."""
    command = os.environ.get("CELKIT_PLOT")
    program = [os.path.abspath(command)] if command else [sys.executable, "-m", "celkit.plot_command"]
    return subprocess.run(program + list(args), input=stdin, cwd=cwd, capture_output=True,
                          text=True, timeout=120)


def test_command_draws_a_file_or_standard_input(tmp_path):
    target = tmp_path / "ic.svg"
    run = celkit_plot("--date", "2459000.5", "--centre", "11", "--inner", "--no-orbits",
                      "--output", str(target), stdin=EXAMPLE.read_text())
    assert (run.returncode, run.stdout, run.stderr) == (0, "", "")
    assert "2020-05-31 00:00" in target.read_text()


@pytest.mark.parametrize("why, given", [
    ("not icbuild output", "hello\nworld\n"),
    ("truncated", EXAMPLE.read_text()[: len(EXAMPLE.read_text()) // 2]),
    ("truncated within a number", EXAMPLE.read_text()[:300]),
    ("empty", ""),
])
def test_command_fails_on_bad_input_with_one_line(tmp_path, why, given):
    target = tmp_path / "out.png"
    run = celkit_plot("--output", str(target), stdin=given)
    assert run.returncode == 1, why
    assert run.stdout == "", why
    lines = run.stderr.splitlines()
    assert len(lines) == 1 and lines[0].startswith("celkit-plot: standard input: "), (why, run.stderr)
    assert not target.exists(), why


@pytest.mark.parametrize("args, message", [
    (["missing.out"], "celkit-plot: missing.out: No such file or directory"),
    ([str(EXAMPLE), "-o", "out.gif"],
     "celkit-plot: cannot tell the kind of picture from 'out.gif': name a .png, .svg or .pdf file"),
    ([str(EXAMPLE), "--centre", "14"], "celkit-plot: unknown centre 14: body codes run from 1 to 13"),
    ([str(EXAMPLE), "--date", "nan"], "celkit-plot: the date must be a Julian date, not nan"),
    ([str(EXAMPLE), "--date", "1e308"], "celkit-plot: the date 1e+308 is too large for a calendar date"),
    ([str(EXAMPLE), "--date=-1e306"], "celkit-plot: the date -1e+306 is too large for a calendar date"),
    ([str(EXAMPLE), "--centre", "solar-system barycentre", "--date", "inf"],
     "celkit-plot: the date must be a Julian date, not inf"),
    ([str(EXAMPLE), "--centre", "vesta"],
     "celkit-plot: unknown centre 'vesta': give a body code 1 to 13 or a name such as sun, earth, barycentre"),
    ([str(EXAMPLE), "-o", "no-such-folder/out.png"],
     "celkit-plot: cannot write no-such-folder/out.png: No such file or directory"),
])
def test_command_failures(tmp_path, args, message):
    run = celkit_plot(*args, cwd=tmp_path)
    assert (run.returncode, run.stdout, run.stderr) == (1, "", message + "\n")


def test_command_help_and_version():
    run = celkit_plot("--help")
    assert (run.returncode, run.stderr) == (0, "")
    lines = run.stdout.splitlines()
    assert lines[0].startswith("usage: celkit-plot ")
    assert len(lines) <= 30 and max(map(len, lines)) <= 80  # a screen, in argparse's layout
    for part in ("icbuild's output", "--output", "--version", "example:", "celkit-plot ic.out"):
        assert part in run.stdout, part
    run = celkit_plot("--version")
    assert (run.returncode, run.stdout, run.stderr) == (0, f"celkit-plot (celkit) {celkit.__version__}\n", "")


@pytest.mark.parametrize("args, why", [
    (["--bogus"], "unrecognized arguments: --bogus"),
    (["a.out", "b.out"], "unrecognized arguments: b.out"),
    (["--date"], "argument --date: expected one argument"),
])
def test_command_refuses_bad_arguments_in_one_line(args, why):
    run = celkit_plot(*args)
    assert (run.returncode, run.stdout, run.stderr) == (2, "", f"celkit-plot: {why} (try 'celkit-plot --help')\n")
