"""Fixtures of the package's tests: the programs the build made, a small ephemeris file, and the
C++ functions called directly (the reference program) for bit-for-bit comparisons.

ctest sets CELKIT_BUILD, CELKIT_ICBUILD, CELKIT_EPHGEN (when ephgen is built), CELKIT_EPHEMERIS
(the file about the example's date, written once for the test run), CELKIT_REFERENCE,
CELKIT_PLOT, CELKIT_EXAMPLES and PYTHONPATH. Run by hand, the tests find the build tree in
build/ beside python/, or in the folder CELKIT_BUILD names, and take the package from its
python/ folder; without a build they stop at once with a message that says so.
"""

import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

# The span of the test ephemeris: one 32-day record around the bundled example's date.
EXAMPLE_JED = 2459000.5
SPAN = (2458990.5, 2459010.5)

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("CELKIT_BUILD") or ROOT / "build")
# What the tests run, by the variable that names it, and where a build tree holds it.
PROGRAMS = {
    "CELKIT_ICBUILD": "tools/icbuild/icbuild",
    "CELKIT_REFERENCE": "python/tests/celkit_python_reference",
    "CELKIT_PLOT": "python/celkit-plot",
    "CELKIT_EPHGEN": "tools/ephgen/ephgen",  # only where its libraries were found
}


def _find_the_build():
    """Sets the variables ctest sets from the build tree; what is missing, as lines of text."""
    missing = []
    for variable, place in PROGRAMS.items():
        if not os.environ.get(variable):
            if (BUILD / place).is_file():
                os.environ[variable] = str(BUILD / place)
            elif variable != "CELKIT_EPHGEN":
                missing.append(f"{variable}: no {BUILD / place}")
    os.environ.setdefault("CELKIT_EXAMPLES", str(ROOT / "examples"))
    package = BUILD / "python"
    if (package / "celkit").is_dir() and str(package) not in sys.path:
        sys.path.insert(0, str(package))
        # for the Python processes the tests start
        os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [str(package), os.environ.get("PYTHONPATH")]))
    try:
        import celkit  # noqa: F401
    except ImportError as error:
        missing.append(f"the package celkit: {error} (looked in {package} first)")
    return missing


MISSING = _find_the_build()


def pytest_configure(config):
    if MISSING:
        raise pytest.UsageError(
            "celkit's Python tests need a build of celkit, and found none:\n  " + "\n  ".join(MISSING) +
            "\nBuild one (cmake -S . -B build && cmake --build build), or point CELKIT_BUILD at a build "
            "tree (CELKIT_BUILD=/path/to/build pytest python/tests), or run them with ctest "
            "(ctest --test-dir build -R python_package).")


def program(variable):
    path = os.environ.get(variable)
    if not path:
        # Only ephgen may be missing: the build leaves it out where its libraries are not found.
        pytest.skip(f"{variable} is not set and {BUILD} has no {PROGRAMS[variable]}: this build has no ephgen")
    return path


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
