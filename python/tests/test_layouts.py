"""InitialConditions.write for other programs: CSV, .npz, pl.in/tp.in, big.in/small.in; each read
back by an independent reader (numpy, pandas) or one written here from the README's layout."""

import io
import subprocess

import numpy as np
import pytest

import celkit
from conftest import EXAMPLE_JED, program, same_bits


@pytest.fixture(scope="module")
def conditions(ephemeris_path):
    """Barycentric conditions of the example's date with two small bodies and a hyperbola (a NaN row)."""
    small = [[2.7692, 0.0760, 10.594, 73.60, 80.31, 77.37], [2.3615, 0.0887, 7.142, 151.2, 103.81, 205.5],
             [-3.0, 1.4, 120.0, 10.0, 20.0, -30.0]]
    with celkit.Ephemeris(ephemeris_path) as ephemeris:
        return celkit.initial_conditions(ephemeris, EXAMPLE_JED, small, centre="barycentre", degrees=True)


@pytest.fixture(scope="module")
def random_doubles():
    """Conditions holding doubles of every exponent, so that any digit dropped shows."""
    bits = np.random.default_rng(20261217).integers(0, 2**63, size=(40, 7), dtype=np.uint64)
    values = bits.view(np.float64)
    values[~np.isfinite(values)] = 0.5
    return celkit.InitialConditions([f"b{k}" for k in range(40)], values[:, 0], values[:, 1:], 0.25, 40,
                                    2451545.0, "sun")


def test_csv_reads_back_bit_for_bit(conditions, random_doubles, tmp_path):
    for ic in (conditions, random_doubles):
        ic.write(tmp_path / "ic.csv", format="csv")
        back = celkit.read_initial_conditions(tmp_path / "ic.csv")
        assert back.names == ic.names
        assert same_bits(back.gm, ic.gm) and same_bits(back.states, ic.states)
        assert (back.k_gauss, back.large_bodies, back.jed, back.centre) == \
            (ic.k_gauss, ic.large_bodies, ic.jed, ic.centre)
    text = (tmp_path / "ic.csv").read_text().splitlines()
    assert text[:8] == ["# celkit initial conditions", "# date: JD 2451545 TDB", "# centre: 11 sun",
                        "# axes: ecliptic and mean equinox of the date", "# units: AU, AU/day, gm in AU^3/day^2",
                        "# k_gauss: 0.25", "# large_bodies: 40", "name,gm,x,y,z,vx,vy,vz"]


def test_numpy_loadtxt_reads_the_csv_as_written(conditions, tmp_path):
    path = tmp_path / "ic.csv"
    conditions.write(path, format="csv")
    table = np.loadtxt(path, delimiter=",", dtype=str)  # comment lines skipped
    assert list(table[0]) == ["name", "gm", "x", "y", "z", "vx", "vy", "vz"]
    assert list(table[1:, 0]) == conditions.names
    numbers = np.loadtxt(path, delimiter=",", usecols=range(1, 8), skiprows=8)
    assert same_bits(numbers[:, 0], conditions.gm)
    assert same_bits(numbers[:, 1:], conditions.states)


def test_pandas_reads_the_csv_as_written(conditions, tmp_path):
    pandas = pytest.importorskip("pandas", reason="python3-pandas is not installed")
    path = tmp_path / "ic.csv"
    conditions.write(path, format="csv")
    frame = pandas.read_csv(path, comment="#")
    assert list(frame.columns) == ["name", "gm", "x", "y", "z", "vx", "vy", "vz"]
    assert list(frame["name"].astype(str)) == conditions.names
    columns = ["x", "y", "z", "vx", "vy", "vz"]
    # pandas' default float parser (pandas 1.5) is quick, not exact: on these rows it was
    # measured off by up to 2.4e-13 relative. Its round-trip parser reads every double back.
    assert np.allclose(frame[columns].to_numpy(), conditions.states, rtol=1e-12, atol=0, equal_nan=True)
    exact = pandas.read_csv(path, comment="#", float_precision="round_trip")
    assert same_bits(exact["gm"].to_numpy(), conditions.gm)
    # The hyperbola's NaN row reads as pandas' own NaN (its sign bit aside); the rest to the bit.
    read, want = exact[columns].to_numpy(), conditions.states
    assert (np.isnan(read) == np.isnan(want)).all()
    assert same_bits(np.nan_to_num(read), np.nan_to_num(want))


def test_npz_holds_the_arrays_and_the_facts(conditions, random_doubles, tmp_path):
    for ic in (conditions, random_doubles):
        path = tmp_path / "ic.npz"
        ic.write(path, format="npz")
        with np.load(path) as archive:
            assert sorted(archive.files) == ["axes", "centre", "gm", "jed", "k_gauss", "large_bodies", "names",
                                             "states", "units"]
            assert list(archive["names"]) == ic.names
            assert same_bits(archive["gm"], ic.gm) and same_bits(archive["states"], ic.states)
            assert archive["jed"].shape == () and archive["jed"] == ic.jed
            assert archive["k_gauss"] == ic.k_gauss and archive["large_bodies"] == ic.large_bodies
            assert str(archive["axes"]) == "ecliptic and mean equinox of the date"
        back = celkit.read_initial_conditions(path)
        assert back.names == ic.names and same_bits(back.states, ic.states) and same_bits(back.gm, ic.gm)
        assert (back.jed, back.centre, back.large_bodies) == (ic.jed, ic.centre, ic.large_bodies)
        with open(path, "rb") as opened:
            assert same_bits(celkit.read_initial_conditions(opened).states, ic.states)
    assert str(np.load(tmp_path / "ic.npz")["centre"]) == "11 sun"


def read_pl_tp(folder):
    """pl.in and tp.in as the README lays them out: a count, then per body "id mass" (massive
    bodies) or "id" (test particles), a position line and a velocity line."""
    def bodies(path, with_mass):
        words = path.read_text().split()
        n, at, found = int(words[0]), 1, []
        for _ in range(n):
            width = 8 if with_mass else 7
            found.append([float(w) for w in words[at:at + width]])
            at += width
        assert at == len(words), f"{path.name}: more after the last body"
        return np.array(found).reshape(n, -1)
    return bodies(folder / "pl.in", True), bodies(folder / "tp.in", False)


def test_pl_tp_in_the_gaussian_constants_units(conditions, tmp_path):
    conditions.write(tmp_path / "run", format="pl_tp")
    massive, particles = read_pl_tp(tmp_path / "run")
    assert list(massive[:, 0]) == list(range(1, 11)) and list(particles[:, 0]) == [11, 12, 13]
    assert same_bits(massive[:, 1], conditions.gm[:10])
    assert same_bits(massive[:, 2:], conditions.states[:10])
    assert same_bits(particles[:, 1:], conditions.states[10:])


def test_pl_tp_with_g_equal_to_one(conditions, tmp_path):
    conditions.write(tmp_path / "run", format="pl_tp_g1")
    massive, particles = read_pl_tp(tmp_path / "run")
    k = conditions.k_gauss
    assert massive[0, 1] == 1.0, "the Sun's mass is the unit"
    assert np.allclose(massive[:, 1] * k * k, conditions.gm[:10], rtol=1e-15, atol=0)
    assert same_bits(massive[:, 2:5], conditions.states[:10, :3]), "lengths stay in AU"
    assert np.allclose(massive[:, 5:] * k, conditions.states[:10, 3:], rtol=1e-15, atol=0)
    assert np.allclose(particles[:, 4:] * k, conditions.states[10:, 3:], rtol=1e-15, atol=0, equal_nan=True)


def read_big_small(folder):
    """big.in and small.in as the README lays them out: lines starting with ")" are ignored;
    a style line and (big.in) an epoch line; then per body a name line (big.in: with m=) and
    three lines of three numbers: position, velocity, spin."""
    def bodies(path):
        lines = [line for line in path.read_text().splitlines() if not line.startswith(")")]
        head = {}
        while "=" in lines[0] and not lines[0].split()[1].startswith("m="):
            key, value = lines.pop(0).split("=")
            head[key.strip()] = value.strip()
        found = []
        for at in range(0, len(lines), 4):
            name, *rest = lines[at].split()
            numbers = [float(v) for line in lines[at + 1:at + 4] for v in line.split()]
            assert len(numbers) == 9, lines[at:at + 4]
            found.append((name, dict(r.split("=") for r in rest), numbers))
        return head, found
    return bodies(folder / "big.in"), bodies(folder / "small.in")


def test_big_small_heliocentric_in_solar_masses(conditions, tmp_path):
    conditions.write(tmp_path / "run", format="big_small")
    (big_head, big), (small_head, small) = read_big_small(tmp_path / "run")
    assert big_head == {"style (Cartesian, Asteroidal, Cometary)": "Cartesian", "epoch (in days)": "2459000.5"}
    assert small_head == {"style (Cartesian, Asteroidal, Cometary)": "Cartesian"}
    assert [b[0] for b in big] == conditions.names[1:10] and [s[0] for s in small] == conditions.names[10:]
    gms = conditions.gm[0]
    assert np.allclose([float(b[1]["m"]) for b in big], conditions.gm[1:10] / gms, rtol=1e-16, atol=0)
    helio = conditions.states - conditions.states[0]
    assert same_bits(np.array([b[2][:6] for b in big]), helio[1:10])
    assert same_bits(np.array([s[2][:6] for s in small]), helio[10:])
    assert all(b[2][6:] == [0, 0, 0] for b in big + small), "no spin"


def test_the_legacy_text_keeps_every_bit_with_17_digits_only(random_doubles, tmp_path):
    # icbuild's text: ten large bodies, then small ones with gm 0.
    gm = np.where(np.arange(40) < 10, random_doubles.gm, 0.0)
    ic = celkit.InitialConditions(random_doubles.names, gm, random_doubles.states, 0.25, 10)
    kept = celkit.read_initial_conditions(io.BytesIO(ic.text("(3(1x,e26.17))")))
    assert same_bits(kept.states, ic.states) and same_bits(kept.gm, ic.gm)
    lost = celkit.read_initial_conditions(io.BytesIO(ic.text("(3(1x,e25.16))")))
    assert not same_bits(lost.states, ic.states)
    # A Fortran format string still gives icbuild's text.
    ic.write(tmp_path / "ic.txt", format="(3(1x,e25.16))")
    assert (tmp_path / "ic.txt").read_bytes() == ic.text("(3(1x,e25.16))")


def test_layouts_refuse_what_they_cannot_hold(conditions, tmp_path):
    with pytest.raises(TypeError, match="pl_tp writes two files: give the path of a folder"):
        with open(tmp_path / "x", "wb") as opened:
            conditions.write(opened, format="pl_tp")
    comma = celkit.InitialConditions(["a,b"], [0.0], np.zeros((1, 6)), 0.0, 1)
    with pytest.raises(ValueError, match="holds a comma"):
        comma.write(tmp_path / "c.csv", format="csv")
    assert not (tmp_path / "c.csv").exists()
    undated = celkit.InitialConditions(["sun", "x"], [1.0, 0.0], np.zeros((2, 6)), 1.0, 1)
    with pytest.raises(ValueError, match="the date of the initial conditions is not known"):
        undated.write(tmp_path / "run", format="big_small")
    assert not (tmp_path / "run").exists()
    with pytest.raises(OSError):
        conditions.write(tmp_path / "no" / "such" / "ic.csv", format="csv")


def test_icbuild_format_csv_is_what_python_writes(conditions, ephemeris_path):
    lines = ["2459000.5", "12", "T", "(3(1x,e25.16))", "3", "2.7692 0.0760 10.594 73.60 80.31 77.37",
             "2.3615 0.0887 7.142 151.2 103.81 205.5", "-3.0 1.4 120.0 10.0 20.0 -30.0"]
    run = subprocess.run([program("CELKIT_ICBUILD"), "--format", "csv"], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, cwd=ephemeris_path.parent, check=True)
    back = celkit.read_initial_conditions(io.StringIO(run.stdout))
    assert same_bits(back.states, conditions.states) and back.names == conditions.names
    assert (back.jed, back.centre) == (EXAMPLE_JED, 12)
