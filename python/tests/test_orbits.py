"""Orbit files: the catalogues' one-line orbits and CSV, their two-body states against an
independent library (skyfield), real orbits (kstars-data) written and read back, and the states
through the planets of an ephemeris file."""

import datetime
import gzip
import io
import json
import os

import numpy as np
import pytest

import celkit

from conftest import SPAN

K2 = celkit.K2
AU_KM = 149597870.7


def packed_epoch(year, month, day):
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV"
    return "IJK"[year // 100 - 18] + f"{year % 100:02d}" + digits[month] + digits[day]


def mpc_line(packed, epoch, m, w, node, i, e, a, name=""):
    """A line of the minor planets' one-line orbit file, column by column."""
    return (f"{packed:<7s} {3.33:5.2f} {0.15:5.2f} {epoch:<5s} {m:9.5f}  {w:9.5f}  {node:9.5f}  {i:9.5f}  "
            f"{e:9.7f} {0.2:11.8f} {a:11.7f}  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000 "
            f"{name:<28s}20190915")


def comet_line(packed, tp, q, e, w, node, i, epoch, name):
    """A line of the comets' one-line orbit file; tp and epoch as (year, month, day)."""
    epoch_text = f"{epoch[0]:04d}{epoch[1]:02d}{epoch[2]:02d}" if epoch else "        "
    return (f"    C{packed:<7s}  {tp[0]:04d} {tp[1]:02d} {tp[2]:7.4f} {q:9.6f}  {e:8.6f}  {w:8.4f}  {node:8.4f}  "
            f"{i:8.4f}  {epoch_text}  10.0  4.0  {name:<56s} MPC 12345")


MINOR_PLANETS = [
    mpc_line("00001", "K205V", 162.68631, 73.73161, 80.28462, 10.58790, 0.0775571, 2.7676569, "     (1) Ceres"),
    mpc_line("A0001", "K205V", 301.12345, 12.34567, 234.56789, 5.43210, 0.1234567, 2.3456789),
    mpc_line("K07Tf8A", "K198R", 23.45678, 200.12345, 10.98765, 27.65432, 0.6543210, 1.9876543, "2007 TA418"),
]
COMETS = [
    comet_line("J95O010", (1997, 3, 29.6466), 0.890662, 0.994972, 130.4139, 282.7613, 89.2742, (2022, 8, 24),
               "C/1995 O1 (Hale-Bopp)"),
    comet_line("K17U010", (2017, 9, 9.4889), 0.255240, 1.201134, 241.8102, 24.5969, 122.6778, (2017, 11, 25),
               "1I/2017 U1 ('Oumuamua)"),
    comet_line("K20F030", (2020, 7, 3.6799), 0.294605, 0.999208, 37.2786, 61.0096, 128.9375, None,
               "C/2020 F3 (NEOWISE)"),
    comet_line("K21A010", (2022, 1, 3.1234), 0.615123, 1.000000, 225.3333, 255.8888, 132.7777, (2021, 12, 1),
               "C/2021 A1 (parabolic)"),
]


def test_reads_the_one_line_orbits_with_names_and_epochs():
    orbits = celkit.read_orbits(io.StringIO("\n".join(MINOR_PLANETS) + "\n"))
    assert orbits.names == ["(1) Ceres", "(100001)", "2007 TA418"]
    assert orbits.epochs.tolist() == [2459000.5, 2459000.5, 2458722.5]  # 2020 May 31, 2019 Aug 27
    assert orbits.gm.tolist() == [0.0, 0.0, 0.0]
    assert orbits.elements[0, 0] == pytest.approx(2.7676569 * (1 - 0.0775571), rel=1e-15)
    assert len(orbits) == 3


def test_format_by_content_or_by_name(tmp_path):
    path = tmp_path / "comets.txt"
    path.write_text("\n".join(COMETS) + "\n")
    assert celkit.read_orbits(path).names[0] == "C/1995 O1 (Hale-Bopp)"
    assert len(celkit.read_orbits(str(path), format="mpc-comet")) == 4
    with pytest.raises(ValueError, match='format must be None, "mpc", "mpc-comet" or "csv"'):
        celkit.read_orbits(path, format="json")


def test_bad_lines_stop_or_are_skipped():
    bad = MINOR_PLANETS[1][:26] + "12x.45678" + MINOR_PLANETS[1][35:]
    text = "\n".join([MINOR_PLANETS[0], bad, MINOR_PLANETS[2]]) + "\n"
    message = 'orbit file input: line 2, column 27: expected a number (mean anomaly), found "12x.45678"'
    with pytest.raises(ValueError) as caught:
        celkit.read_orbits(io.BytesIO(text.encode()))
    assert str(caught.value) == message
    orbits = celkit.read_orbits(io.StringIO(text), on_bad="skip")
    assert orbits.names == ["(1) Ceres", "2007 TA418"]
    assert orbits.skipped == [message[len("orbit file input: "):]]


# ---------------------------------------------------------------------------------------------
# Against skyfield's two-body orbits of the same lines


@pytest.fixture(scope="module")
def skyfield():
    sf = pytest.importorskip("skyfield", reason="python3-skyfield is not installed")
    pytest.importorskip("pandas", reason="python3-pandas (skyfield's file reader) is not installed")
    from skyfield.api import load
    from skyfield.data import mpc
    from skyfield.data.spice import inertial_frames
    return sf, load.timescale(builtin=True), mpc, inertial_frames["ECLIPJ2000"]


def skyfield_ecliptic_states(orbit, ts, to_ecliptic, jd):
    position, velocity, _, _ = orbit._at(ts.tt_jd(jd))
    return np.concatenate([to_ecliptic @ position, to_ecliptic @ velocity])


def largest_relative_difference(a, b):
    a, b = np.asarray(a), np.asarray(b)
    return max(np.max(np.abs(a[:, :3] - b[:, :3])) / np.max(np.linalg.norm(a[:, :3], axis=1)),
               np.max(np.abs(a[:, 3:] - b[:, 3:])) / np.max(np.linalg.norm(a[:, 3:], axis=1)))


@pytest.mark.parametrize("jd", [2459000.5, 2459215.5, 2457000.25, 2462000.75])
def test_two_body_states_agree_with_skyfield(skyfield, jd):
    _, ts, mpc, ecliptic = skyfield
    gm_km3_s2 = K2 * AU_KM ** 3 / 86400.0 ** 2  # the same Sun
    planets = mpc.load_mpcorb_dataframe(io.BytesIO(("\n".join(MINOR_PLANETS) + "\n").encode()))
    comets = mpc.load_comets_dataframe(io.BytesIO(("\n".join(COMETS) + "\n").encode()))
    want = [skyfield_ecliptic_states(mpc.mpcorb_orbit(row, ts, gm_km3_s2), ts, ecliptic, jd)
            for _, row in planets.iterrows()]
    want += [skyfield_ecliptic_states(mpc.comet_orbit(row, ts, gm_km3_s2), ts, ecliptic, jd)
             for _, row in comets.iterrows()]
    ours = np.vstack([celkit.read_orbits(io.StringIO("\n".join(lines) + "\n")).states(jd, propagation="two-body")
                      for lines in (MINOR_PLANETS, COMETS)])
    for k, (w, o) in enumerate(zip(want, ours)):
        assert largest_relative_difference([w], [o]) < 1e-12, k


# ---------------------------------------------------------------------------------------------
# Real orbits of kstars-data, written in both formats and read back


def kstars(name):
    path = os.path.join("/usr/share/kstars", name)
    if not os.path.exists(path):
        pytest.skip(f"{path} is missing (Debian's kstars-data)")
    return path


def asteroid_rows(count):
    with open(kstars("asteroids.dat")) as f:
        table = json.load(f)
    fields = table["fields"]
    rows = []
    for values in table["data"]:
        row = dict(zip(fields, values))
        try:
            element = {k: float(row[k]) for k in ("epoch_mjd", "e", "a", "i", "om", "w", "ma")}
        except (TypeError, ValueError):
            continue
        if element["e"] < 1 and element["epoch_mjd"] == int(element["epoch_mjd"]):
            element["name"] = row["full_name"].strip()
            rows.append(element)
        if len(rows) == count:
            break
    return rows


def test_real_asteroids_read_back_to_the_formats_precision():
    rows = asteroid_rows(3000)
    assert len(rows) == 3000
    lines, csv = [], ["name,epoch,a,e,i,peri,node,M"]
    for r in rows:
        day = datetime.date(1858, 11, 17) + datetime.timedelta(days=int(r["epoch_mjd"]))
        lines.append(mpc_line("00001", packed_epoch(day.year, day.month, day.day), r["ma"], r["w"], r["om"], r["i"],
                              r["e"], r["a"], r["name"][:28]))
        csv.append(f'"{r["name"]}",{r["epoch_mjd"] + 2400000.5!r},{r["a"]!r},{r["e"]!r},{r["i"]!r},{r["w"]!r},'
                   f'{r["om"]!r},{r["ma"]!r}')
    for text, digits in (("\n".join(lines), (5, 7, 7)), ("\n".join(csv), None)):
        orbits = celkit.read_orbits(io.StringIO(text + "\n"))
        assert len(orbits) == len(rows)
        assert orbits.names == [r["name"][:28].strip() if digits else r["name"] for r in rows]
        assert orbits.epochs.tolist() == [r["epoch_mjd"] + 2400000.5 for r in rows]
        a = np.array([r["a"] for r in rows])
        e = np.array([r["e"] for r in rows])
        angles = np.radians([[r["i"], r["w"], r["om"]] for r in rows])
        # Half a unit of the last written digit; exactly (to rounding) from the CSV.
        angle_tol, e_tol, a_tol = (0.5 * 10.0 ** -digits[0], 0.5e-7, 0.5e-7) if digits else (1e-13, 1e-16, 1e-15)
        q = orbits.elements[:, 0]
        assert np.max(np.abs(orbits.elements[:, 1] - e)) <= e_tol * 1.0001
        assert np.max(np.abs(q - a * (1 - e)) / a) <= (a_tol + e_tol) * 1.0001 + 1e-15
        assert np.max(np.abs(np.remainder(orbits.elements[:, 2:5] - angles + np.pi, 2 * np.pi) - np.pi)) \
            <= np.radians(angle_tol) * 1.0001 + 1e-15
        # The mean anomaly back from the time from perihelion and k**2's mean motion.
        n = np.sqrt(K2 / (q / (1 - orbits.elements[:, 1])) ** 3)
        m = np.radians([r["ma"] for r in rows])
        dm = np.remainder(orbits.elements[:, 5] * n - m + np.pi, 2 * np.pi) - np.pi
        assert np.max(np.abs(dm)) <= (np.radians(angle_tol) * 1.0001 + 1e-12)


def test_real_comets_read_back_to_the_formats_precision():
    with gzip.open(kstars("cometels.json.gz"), "rt") as f:
        comets = json.load(f)
    lines, kept = [], []
    for c in comets:
        if "Epoch_year" not in c or c["e"] < 0 or c["Perihelion_dist"] <= 0:
            continue
        tp = (c["Year_of_perihelion"], c["Month_of_perihelion"], c["Day_of_perihelion"])
        epoch = (c["Epoch_year"], c["Epoch_month"], c["Epoch_day"])
        lines.append(comet_line(c.get("Provisional_packed_desig", ""), tp, c["Perihelion_dist"], c["e"], c["Peri"],
                                c["Node"], c["i"], epoch, c["Designation_and_name"]))
        kept.append(c)
    assert len(kept) > 500
    orbits = celkit.read_orbits(io.StringIO("\n".join(lines) + "\n"))
    assert orbits.names == [c["Designation_and_name"].strip() for c in kept]
    assert np.max(np.abs(orbits.elements[:, 0] - [c["Perihelion_dist"] for c in kept])) <= 0.5e-6
    assert np.max(np.abs(orbits.elements[:, 1] - [c["e"] for c in kept])) <= 0.5e-6
    assert np.max(np.abs(np.degrees(orbits.elements[:, 2]) - [c["i"] for c in kept])) <= 0.5e-4 + 1e-12
    tp = [datetime.date(c["Year_of_perihelion"], c["Month_of_perihelion"], 1).toordinal() + 1721424.5 - 1
          + c["Day_of_perihelion"] for c in kept]
    assert np.max(np.abs(orbits.epochs - orbits.elements[:, 5] - tp)) <= 0.5e-4 + 1e-6


# ---------------------------------------------------------------------------------------------
# Through the planets


def test_states_need_an_ephemeris_for_nbody_and_the_barycentre():
    orbits = celkit.read_orbits(io.StringIO(MINOR_PLANETS[0] + "\n"))
    with pytest.raises(ValueError, match='propagation "nbody" needs an ephemeris'):
        orbits.states(2459000.5)
    with pytest.raises(ValueError, match='centre "barycentre" needs an ephemeris'):
        orbits.states(2459000.5, centre="barycentre", propagation="two-body")
    with pytest.raises(ValueError, match='axes must be "equatorial", "ecliptic" or "legacy"'):
        orbits.states(2459000.5, axes="galactic", propagation="two-body")


def test_initial_conditions_carry_names_and_masses(ephemeris_path):
    csv = ("name,epoch,a,e,i,peri,node,M,gm\n"
           "(1) Ceres,2459000.5,2.7676569,0.0775571,10.5879,73.73161,80.28462,162.68631,1.4e-13\n"
           "(2) Pallas,2459000.5,2.7730,0.2300,34.84,310.2,172.9,150.0,\n")
    orbits = celkit.read_orbits(io.StringIO(csv))
    with celkit.Ephemeris(ephemeris_path) as eph:
        jd = SPAN[0] + 12.0
        ic = celkit.initial_conditions(eph, jd, orbits, centre="barycentre")
        assert ic.names[10:] == ["(1) Ceres", "(2) Pallas"]
        assert ic.large_bodies == 11
        assert ic.gm[10:].tolist() == [1.4e-13, 0.0]
        plain = celkit.initial_conditions(eph, jd, centre="barycentre")
        np.testing.assert_array_equal(ic.states[:10], plain.states)
        helio = orbits.states(jd, eph, axes="legacy")
        np.testing.assert_allclose(ic.states[10:] - ic.states[0], helio, rtol=0, atol=1e-15)
        text = ic.text().decode().splitlines()
        assert text[1] == " 11"
        bary = orbits.states(jd, eph, centre="barycentre", axes="equatorial", propagation="two-body")
        sun = eph.state(jd, "sun", "barycentre")
        np.testing.assert_allclose(bary - sun, orbits.states(jd, eph, axes="equatorial", propagation="two-body"),
                                   rtol=0, atol=1e-15)
        with pytest.raises(celkit.EphemerisError, match="lies outside the ephemeris file's span"):
            orbits.states(SPAN[1] + 1000.0, eph)
