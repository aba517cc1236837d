"""Inputs whose float64 copy cannot be made: every function raises MemoryError, never crashes.

Each case runs in a process of its own: before the float64 copy was checked, such a call ended
the interpreter with SIGSEGV. Two ways to make the copy impossible: a broadcast view of some
terabytes, and a float32 array of 240 MB in a process whose address space is then limited to
what it uses plus 128 MiB, so that its 480 MB float64 copy has no room.
"""

import os
import subprocess
import sys

import pytest

from conftest import EXAMPLE_JED

PROLOGUE = """
import resource, sys
import numpy as np
import celkit

HUGE = np.broadcast_to([1.0, 0.1, 0.0, 0.0, 0.0, 0.0], (10**11, 6))  # 4.8 TB as a copy
eph = celkit.Ephemeris(sys.argv[1])
"""

LIMITED = """
BIG = np.ones((10_000_000, 6), np.float32)
with open("/proc/self/status") as status:
    used = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (used + 128 * 2**20, resource.getrlimit(resource.RLIMIT_AS)[1]))
"""

CASES = [
    ("celkit.elements_to_states(HUGE)", False),
    ("celkit.states_to_elements(HUGE)", False),
    ("celkit.solve_kepler(np.zeros((10**6, 1)), np.full((1, 10**6), 0.5))", False),
    ("eph.state(np.broadcast_to(2459000.5, (10**12,)), 'mars')", False),
    ("celkit.initial_conditions(eph, {jed}, HUGE)", False),
    ("celkit.elements_to_states(BIG)", True),
    ("celkit.states_to_elements(BIG, degrees=True)", True),
    ("celkit.solve_kepler(BIG, 0.5)", True),
    ("celkit.solve_kepler(0.5, BIG)", True),
    ("celkit.elements_to_states(np.ones(6), gm=BIG.ravel())", True),
    ("eph.state(BIG, 'mars')", True),
    ("eph.nutations(BIG)", True),
    ("celkit.initial_conditions(eph, {jed}, BIG)", True),
]


@pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""),
                    reason="the address sanitizer reserves the address space and stops at huge allocations")
@pytest.mark.parametrize("call, limited", CASES)
def test_a_copy_that_cannot_be_made_raises_memory_error(ephemeris_path, call, limited):
    script = PROLOGUE + (LIMITED if limited else "") + f"""
try:
    {call.format(jed=EXAMPLE_JED)}
except MemoryError:
    print("MemoryError")
"""
    run = subprocess.run([sys.executable, "-c", script, str(ephemeris_path)], capture_output=True, text=True,
                         timeout=120, env={**os.environ, "OPENBLAS_NUM_THREADS": "1"})
    assert (run.returncode, run.stdout) == (0, "MemoryError\n"), run.stderr[-2000:]
