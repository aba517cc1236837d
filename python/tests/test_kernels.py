"""Kernels: ephgen's file written as a kernel, read by an independent reader (skyfield) and by
celkit.Ephemeris, against the kit's own file."""

import subprocess

import numpy as np
import pytest

import celkit
from conftest import program

AU_KM = 149597870.7
SPAN = ("2458990.5", "2459054.5")   # two records of 32 days
# The kit's bodies by the kernels' codes (Mars to Pluto: their systems' barycentres).
BODIES = {"mercury": 1, "venus": 2, "earth": 399, "mars": 4, "jupiter": 5, "saturn": 6, "uranus": 7,
          "neptune": 8, "pluto": 9, "moon": 301, "sun": 10, "earth_moon_barycentre": 3}


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("kernels")
    ephgen = program("CELKIT_EPHGEN")
    for extra in (["--output", "QOREPH"], ["--output", "two.bsp", "--bsp"],
                  ["--output", "three.bsp", "--segment-type", "3"]):
        subprocess.run([ephgen, "--start", SPAN[0], "--end", SPAN[1], *extra], cwd=folder, check=True,
                       stderr=subprocess.DEVNULL)
    return folder


@pytest.mark.parametrize("kernel", ["two.bsp", "three.bsp"])
def test_skyfield_reads_ephgens_kernel_as_the_kit_reads_its_file(files, kernel):
    skyfield_api = pytest.importorskip("skyfield.api", reason="python3-skyfield is not installed")
    with celkit.Ephemeris(files / "QOREPH") as kit:
        jd = np.linspace(kit.start, kit.end, 513)
        whole = np.floor(jd)
        eph = skyfield_api.load_file(str(files / kernel))
        t = skyfield_api.load.timescale(builtin=True).tdb_jd(whole, jd - whole)
        for name, code in BODIES.items():
            # Barycentric, and the Moon from the Earth.
            want = kit.state(jd, name, "barycentre")
            at = eph[code].at(t)
            position, velocity = at.position.km, at.velocity.km_per_s
            distance = np.linalg.norm(position, axis=0)
            assert np.max(np.abs(position - want[:, :3].T * AU_KM) / distance) < 1e-14, name
            speed = np.linalg.norm(velocity, axis=0)
            assert np.max(np.abs(velocity - want[:, 3:].T * AU_KM / 86400) / speed) < 1e-14, name
        # The Moon from the Earth by their segments from the Earth-Moon barycentre (through
        # the Solar-System barycentre skyfield would lose digits of 1 AU).
        from_emb = {(s.center, s.target): s for s in eph.segments}
        moon = from_emb[3, 301].at(t).position.km - from_emb[3, 399].at(t).position.km
        want = kit.state(jd, "moon", "earth")[:, :3].T * AU_KM
        assert np.max(np.abs(moon - want) / np.linalg.norm(moon, axis=0)) < 1e-14


def test_a_kernel_opens_by_content_in_every_face(files):
    with celkit.Ephemeris(files / "two.bsp") as kernel, celkit.Ephemeris(files / "QOREPH") as kit:
        jd = np.linspace(kit.start, kit.end, 33).reshape(3, 11)
        got = kernel.state(jd, "earth", "sun")
        assert got.shape == (3, 11, 6)
        assert np.allclose(got, kit.state(jd, "earth", "sun"), rtol=0, atol=1e-14)
        assert kernel.constants["AU"] == AU_KM
        with pytest.raises(celkit.EphemerisError, match="no TT-TDB in a kernel"):
            kernel.tt_minus_tdb(kit.start)
        with pytest.raises(celkit.EphemerisError, match=r"no segment of body 399 covers JD 2459100\.500000"):
            kernel.state(2459100.5, "earth", "sun")


def test_kernels_together_and_the_kernels_own_codes(files, tmp_path):
    (tmp_path / "gm.tpc").write_text("\\begindata\nBODY10_GM = 1.32712440041279419D+11\n"
                                     "BODY399_GM = 398600.435507\nBODY301_GM = 4902.800118\n")
    with celkit.Ephemeris([files / "three.bsp", tmp_path / "gm.tpc", files / "two.bsp"]) as both, \
            celkit.Ephemeris(files / "two.bsp") as two:
        jd = np.linspace(two.start, two.end, 7)
        # The later kernel serves: two.bsp's states exactly.
        assert np.array_equal(both.kernel_state(jd, 399, 3), two.kernel_state(jd, 399, 3))
        assert np.array_equal(both.kernel_state(jd, 301, 399), two.state(jd, "moon", "earth"))
        assert both.constants["EMRAT"] == 398600.435507 / 4902.800118
        with pytest.raises(celkit.EphemerisError, match="body 2000001 is in no loaded kernel"):
            both.kernel_state(jd, 2000001, 10)
