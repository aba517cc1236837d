#!/usr/bin/python3
"""Speed of celkit.read_initial_conditions on icbuild's text for N small bodies.

    /usr/bin/python3 bench/read_initial_conditions_bench.py [N]

Writes random states of the ten large bodies and N (default 100,000) small bodies with
InitialConditions.text in two formats (three fields a line and one) and reads each back from
memory five times; prints the best time. The package is taken from build/python when it is not
installed.
"""

import io
import os
import sys
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
try:
    import celkit
except ImportError:
    sys.path.insert(0, os.path.join(ROOT, "build", "python"))
    import celkit


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    rng = np.random.default_rng(3)
    gm = np.concatenate([rng.uniform(1e-12, 1e-3, 10), np.zeros(n)])
    ic = celkit.InitialConditions([str(k) for k in range(n + 10)], gm, rng.standard_normal((n + 10, 6)),
                                  0.01720209895)
    for form in ("(3(1x,e25.16))", "(1x,e25.16)"):
        text = ic.text(form)
        times = []
        for _ in range(5):
            start = time.perf_counter()
            read = celkit.read_initial_conditions(io.BytesIO(text))
            times.append(time.perf_counter() - start)
        assert read.text(form) == text
        print(f"{form:16s} {n:,} small bodies, {len(text) / 1e6:.1f} MB: best of 5 {min(times) * 1e3:.0f} ms")


if __name__ == "__main__":
    main()
