#!/usr/bin/env bash
# The main job on the bundled example: sets up and builds celkit, makes the Python package of
# build/python importable (scripts/python-package.sh), makes the default ephemeris QOREPH in the
# run folder build/example when there is none, runs icbuild on examples/icbuild.in there and
# prints its output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
bash scripts/python-package.sh build
run=build/example
mkdir -p "$run"
if [ ! -e "$run/QOREPH" ]; then
  if [ ! -x build/tools/ephgen/ephgen ]; then
    echo "run-example: no ephemeris generator was built (build/tools/ephgen/ephgen)," \
         "and $run holds no QOREPH" >&2
    exit 1
  fi
  echo "run-example: writing the default ephemeris $run/QOREPH" >&2
  (cd "$run" && ../tools/ephgen/ephgen)
fi
(cd "$run" && ../tools/icbuild/icbuild) < examples/icbuild.in
