"""Fixtures of the package's tests: the programs the build made, a small ephemeris file, and the
C++ functions called directly (the reference program) for bit-for-bit comparisons.

ctest sets CELKIT_ICBUILD, CELKIT_EPHGEN (when ephgen is built), CELKIT_REFERENCE and
CELKIT_EXAMPLES; run by hand, point them at build/ (see python/README section of the README).
"""

import os
import subprocess

import numpy as np
import pytest

# The span of the test ephemeris: one 32-day record around the bundled example's date.
EXAMPLE_JED = 2459000.5
SPAN = (2458990.5, 2459010.5)


def program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set (ctest sets it)")
    return path


@pytest.fixture(scope="session")
def ephemeris_path(tmp_path_factory):
    """A file ephgen writes for a short span, in a temporary folder, named QOREPH for icbuild."""
    folder = tmp_path_factory.mktemp("ephemeris")
    subprocess.run([program("CELKIT_EPHGEN"), "--start", str(SPAN[0]), "--end", str(SPAN[1]),
                    "--output", "QOREPH"], cwd=folder, check=True, stderr=subprocess.DEVNULL)
    return folder / "QOREPH"


@pytest.fixture(scope="session")
def examples():
    return program("CELKIT_EXAMPLES")


class Reference:
    """The reference program: the C++ functions on raw doubles."""

    def __init__(self, path):
        self.path = path

    def run(self, args, *arrays, width):
        data = b"".join(np.ascontiguousarray(a, dtype=np.float64).tobytes() for a in arrays)
        out = subprocess.run([self.path, *map(str, args)], input=data, capture_output=True, check=True).stdout
        return np.frombuffer(out, dtype=np.float64).reshape(-1, width)

    def convert(self, function, rows, gm, threads=1):
        rows = np.asarray(rows, dtype=np.float64).reshape(-1, 6)
        gm = np.asarray(gm, dtype=np.float64)
        args = [function, len(rows), threads] + (["per-row"] if gm.ndim == 1 else [])
        return self.run(args, rows, gm.reshape(-1), width=6)

    def solve_kepler(self, m, e):
        return self.run(["solve_kepler", len(m)], m, e, width=1)[:, 0]

    def state(self, path, target, centre, dates):
        return self.run(["state", path, target, centre, len(dates)], dates, width=6)

    def nutations(self, path, dates):
        return self.run(["nutations", path, len(dates)], dates, width=4)


@pytest.fixture(scope="session")
def reference():
    return Reference(program("CELKIT_REFERENCE"))


def same_bits(a, b):
    """Equal to the last bit (NaN rows included), same shape."""
    a, b = np.asarray(a), np.asarray(b)
    return a.shape == b.shape and a.dtype == b.dtype and a.tobytes() == b.tobytes()
