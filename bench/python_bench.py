#!/usr/bin/python3
"""Speed of the Python package against plain numpy, and of Ephemeris.state.

    /usr/bin/python3 bench/python_bench.py [EPHEMERIS] [--rows N] [--dates N] [--repeat R]

1. elements_to_states and states_to_elements on N (default 1,000,000) random elliptic rows,
   with every core (threads=0) and with one, against a straightforward vectorised numpy
   implementation of the same conversions written below (Newton's method on Kepler's equation
   over the whole array, then the rotations), timed in the same run; the two are checked to
   agree first.
2. Ephemeris.state on N sorted dates spread over the whole file EPHEMERIS (default the default
   ephemeris build/example/QOREPH that scripts/run-example.sh writes; ephgen writes one in a
   temporary folder when there is none).

Each figure is the best of R runs (default 3). The package is taken from build/python when it
is not installed.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
try:
    import celkit
except ImportError:
    sys.path.insert(0, os.path.join(ROOT, "build", "python"))
    import celkit


def numpy_elements_to_states(elements, gm=celkit.K2):
    """States from elliptic elements (radians) with numpy over the whole array."""
    a, e, i, w, node, m = elements.T
    anomaly = m + e * np.sin(m)
    for _ in range(50):
        step = (anomaly - e * np.sin(anomaly) - m) / (1.0 - e * np.cos(anomaly))
        anomaly -= step
        # Newton's error after a step below 1e-12 is at the rounding level. A tighter bound may
        # never be met: near M = 2 pi with e near 1 the last step keeps swinging by a few 1e-15
        # times 1 / (1 - e cos E).
        if np.max(np.abs(step)) < 1e-12:
            break
    cos_e, sin_e = np.cos(anomaly), np.sin(anomaly)
    b = a * np.sqrt(1.0 - e * e)
    rate = np.sqrt(gm / a**3) / (1.0 - e * cos_e)
    x, y = a * (cos_e - e), b * sin_e
    vx, vy = -a * sin_e * rate, b * cos_e * rate
    cw, sw, cn, sn, ci, si = np.cos(w), np.sin(w), np.cos(node), np.sin(node), np.cos(i), np.sin(i)
    p = np.stack([cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si], axis=1)
    q = np.stack([-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si], axis=1)
    return np.hstack([x[:, None] * p + y[:, None] * q, vx[:, None] * p + vy[:, None] * q])


def numpy_states_to_elements(states, gm=celkit.K2):
    """Elliptic elements (radians) from states with numpy over the whole array."""
    r, v = states[:, :3], states[:, 3:]
    radius = np.linalg.norm(r, axis=1)
    h = np.cross(r, v)
    h_norm = np.linalg.norm(h, axis=1)
    a = 1.0 / (2.0 / radius - np.sum(v * v, axis=1) / gm)
    e_vec = np.cross(v, h) / gm - r / radius[:, None]
    e = np.linalg.norm(e_vec, axis=1)
    i = np.arccos(h[:, 2] / h_norm)
    node = np.mod(np.arctan2(h[:, 0], -h[:, 1]), 2 * np.pi)
    n_vec = np.stack([-h[:, 1], h[:, 0], np.zeros(len(h))], axis=1)
    w = np.mod(np.arctan2(np.sum(np.cross(n_vec, e_vec) * h, axis=1) / h_norm, np.sum(n_vec * e_vec, axis=1)),
               2 * np.pi)
    nu = np.arctan2(np.sum(np.cross(e_vec, r) * h, axis=1) / h_norm, np.sum(e_vec * r, axis=1))
    anomaly = 2.0 * np.arctan(np.sqrt((1.0 - e) / (1.0 + e)) * np.tan(nu / 2.0))
    m = np.mod(anomaly - e * np.sin(anomaly), 2 * np.pi)
    return np.stack([a, e, i, w, node, m], axis=1)


def best_time(function, repeat):
    """Elapsed seconds of the fastest of `repeat` runs, and the processor seconds of that run
    (all threads), which a machine shared with other work inflates less."""
    best = None
    for _ in range(repeat):
        start, start_cpu = time.perf_counter(), time.process_time()
        function()
        run = (time.perf_counter() - start, time.process_time() - start_cpu)
        best = run if best is None or run[0] < best[0] else best
    return best


def angle_difference(x, y):
    return np.abs(np.angle(np.exp(1j * (x - y))))


def conversions(n, repeat):
    rng = np.random.default_rng(2026)
    elements = np.column_stack([rng.uniform(0.5, 50.0, n), rng.uniform(0.0, 0.95, n), rng.uniform(0.0, np.pi, n),
                                rng.uniform(0.0, 2 * np.pi, n), rng.uniform(0.0, 2 * np.pi, n),
                                rng.uniform(0.0, 2 * np.pi, n)])
    states = celkit.elements_to_states(elements, threads=0)
    plain = numpy_elements_to_states(elements)
    back = numpy_states_to_elements(states)
    states_apart = np.max(np.abs(plain - states) / np.abs(states).max(axis=1, keepdims=True))
    print(f"numpy against celkit: states within {states_apart:.1e}"
          f" relative, elements: a within {np.max(np.abs(back[:, 0] / elements[:, 0] - 1)):.1e} relative,"
          f" angles within {np.max(angle_difference(back[:, 2:], elements[:, 2:])):.1e} rad")
    print(f"{os.cpu_count()} cores, {n:,} random elliptic rows, best of {repeat}:")
    for name, ours, theirs, given in [
            ("elements_to_states", celkit.elements_to_states, numpy_elements_to_states, elements),
            ("states_to_elements", celkit.states_to_elements, numpy_states_to_elements, states)]:
        every, every_cpu = best_time(lambda: ours(given, threads=0), repeat)
        one, one_cpu = best_time(lambda: ours(given, threads=1), repeat)
        plain, plain_cpu = best_time(lambda: theirs(given), repeat)
        print(f"  {name}: celkit {every * 1e3:6.0f} ms every core ({n / every / 1e6:4.1f} M rows/s),"
              f" {one * 1e3:6.0f} ms one thread; numpy {plain * 1e3:6.0f} ms:"
              f" {plain / every:4.1f} times faster with every core, {plain / one:4.1f} with one"
              f" (processor time: celkit {every_cpu * 1e3:.0f} / {one_cpu * 1e3:.0f} ms,"
              f" numpy {plain_cpu * 1e3:.0f} ms)")


def default_ephemeris(folder):
    path = os.path.join(ROOT, "build", "example", "QOREPH")
    if os.path.exists(path):
        return path
    print("writing the default ephemeris with ephgen ...")
    subprocess.run([os.path.join(ROOT, "build", "tools", "ephgen", "ephgen")], cwd=folder, check=True)
    return os.path.join(folder, "QOREPH")


def states(path, n, repeat):
    with celkit.Ephemeris(path) as ephemeris:
        dates = np.linspace(ephemeris.start, ephemeris.end, n)
        print(f"Ephemeris.state on {n:,} sorted dates from JD {ephemeris.start} to {ephemeris.end}, best of {repeat}:")
        for target, centre in [("mars", "sun"), ("earth", "sun"), ("moon", "earth"), ("jupiter", "barycentre")]:
            seconds, cpu = best_time(lambda: ephemeris.state(dates, target, centre), repeat)
            print(f"  {target:8} from {centre:10}: {seconds * 1e3:6.1f} ms, {n / seconds / 1e6:5.2f} million dates/s"
                  f" ({cpu * 1e3:.1f} ms of processor time, {n / cpu / 1e6:.2f} million dates per processor second)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ephemeris", nargs="?")
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--dates", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    conversions(args.rows, args.repeat)
    with tempfile.TemporaryDirectory() as folder:
        states(args.ephemeris or default_ephemeris(folder), args.dates, args.repeat)


if __name__ == "__main__":
    main()
