#!/usr/bin/env bash
# pip_install_test.sh PYTHON SOURCE VERSION WORK
# Installs the package with pip, offline and without build isolation, into a fresh virtual
# environment that sees the system's packages (numpy, pybind11), from the project root and
# from python/; imports it away from the sources, makes a few calls, runs celkit-plot, and
# uninstalls it. WORK keeps pip's CMake build between runs, so a second run only relinks.
set -euo pipefail
python=$1; src=$2; version=$3; work=$4
venv=$(mktemp -d); trap 'rm -rf "$venv"' EXIT
"$python" -m venv --system-site-packages "$venv/env"
export PYTHONNOUSERSITE=1 CELKIT_PIP_BUILD_DIR=$work
py=$venv/env/bin/python
cd "$venv"

for from in "$src" "$src/python"; do
  "$py" -m pip install --quiet --no-build-isolation --no-index "$from"
  "$py" - "$version" "$venv/env" <<'PY'
import sys
import numpy as np
import celkit

version, env = sys.argv[1:]
assert celkit.__file__.startswith(env), f"imported {celkit.__file__}, not the installed package"
assert celkit.__version__ == version, (celkit.__version__, version)
m, e = np.linspace(0.1, 6.0, 7), 0.6
ecc = celkit.solve_kepler(m, np.full(7, e))
assert np.abs(ecc - e * np.sin(ecc) - m).max() < 1e-13, "Kepler's equation"
el = np.array([1.5, 0.2, 0.3, 1.0, 2.0, 0.5])
back = celkit.states_to_elements(celkit.elements_to_states(el))
assert np.allclose(back, el, rtol=1e-12, atol=1e-12), (back, el)
PY
  [ "$("$venv/env/bin/celkit-plot" --version)" = "celkit-plot (celkit) $version" ]
  "$py" -m pip uninstall --quiet --yes celkit
  if "$py" -c "import celkit, sys; sys.exit(not celkit.__file__.startswith('$venv/env'))" 2>/dev/null; then
    echo "celkit is still importable from the environment after uninstalling"; exit 1
  fi
  [ ! -e "$venv/env/bin/celkit-plot" ] || { echo "celkit-plot left behind"; exit 1; }
  echo "pip install $from: installed, imported, used, uninstalled"
done
