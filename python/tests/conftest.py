"""Fixtures of the package's tests: the programs the build made, a small ephemeris file, and the
C++ functions called directly (the reference program) for bit-for-bit comparisons.

ctest sets CELKIT_ICBUILD, CELKIT_EPHGEN (when ephgen is built), CELKIT_EPHEMERIS (the file
about the example's date, written once for the test run), CELKIT_REFERENCE and CELKIT_EXAMPLES.
Run by hand with the build's package on the path (PYTHONPATH=build/python), the programs are
found in the build tree that package belongs to; a program that is found neither way fails the
tests that need it, rather than skipping them.
"""

import os
import subprocess
from pathlib import Path

import celkit
import numpy as np
import pytest

# The span of the test ephemeris: one 32-day record around the bundled example's date.
EXAMPLE_JED = 2459000.5
SPAN = (2458990.5, 2459010.5)

SOURCE_TREE = Path(__file__).resolve().parents[2]
# Where the build tree keeps what each variable names.
IN_BUILD_TREE = {
    "CELKIT_ICBUILD": "tools/icbuild/icbuild",
    "CELKIT_EPHGEN": "tools/ephgen/ephgen",
    "CELKIT_REFERENCE": "python/tests/celkit_python_reference",
}


def build_tree():
    """The build tree whose package was imported (its python/celkit), or None."""
    tree = Path(celkit.__file__).resolve().parents[2]
    return tree if (tree / "CMakeCache.txt").is_file() else None


def program(variable):
    path = os.environ.get(variable)
    if path:
        return path
    if variable == "CELKIT_EXAMPLES":
        return str(SOURCE_TREE / "examples")
    tree = build_tree()
    if tree is not None and variable in IN_BUILD_TREE and (tree / IN_BUILD_TREE[variable]).is_file():
        return str(tree / IN_BUILD_TREE[variable])
    where = f"the build tree {tree}" if tree else f"a build tree (celkit was imported from {celkit.__file__})"
    pytest.fail(f"{variable} is not set and not found in {where}: build the kit and run the tests "
                f"with ctest, or set {variable}", pytrace=False)


@pytest.fixture(scope="session")
def ephemeris_path(tmp_path_factory):
    """A file ephgen writes for a short span, named QOREPH for icbuild: the one the test run
    shares, or one written here in a temporary folder."""
    shared = os.environ.get("CELKIT_EPHEMERIS")
    if shared:
        return Path(shared)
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
