#!/usr/bin/env bash
# The main job on the bundled example: sets up and builds celkit, makes the Python package of
# build/python importable (scripts/python-package.sh), makes the default ephemeris QOREPH in the
# run folder build/example when there is none, runs icbuild on examples/icbuild.in there, prints
# its output (kept in build/example/icbuild.out) and draws it into build/example/icbuild.png
# with celkit-plot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build >/dev/null
# Only what the example runs: the programs (and with them the libraries) and the Python package
# for the picture; the tests and benchmarks are for scripts/test.sh.
targets=(icbuild elemvec vecorb)
for optional in ephgen celkit_python; do
  # grep reads the whole list: with -q it would stop at the match, and under pipefail the
  # writer cut short would fail the test.
  if cmake --build build --target help | grep -x "\.\.\. $optional" >/dev/null; then targets+=("$optional"); fi
done
cmake --build build -j"$(nproc)" --target "${targets[@]}" >/dev/null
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
(cd "$run" && ../tools/icbuild/icbuild) < examples/icbuild.in | tee "$run/icbuild.out"

# The picture of that output. Its failure costs the picture only: the output above stands.
plot=build/python/celkit-plot
if [ -x "$plot" ]; then
  date=$(awk 'NR == 1 {print $1}' examples/icbuild.in)
  centre=$(awk 'NR == 2 {print $1}' examples/icbuild.in)
  if "$plot" "$run/icbuild.out" --date "$date" --centre "$centre" --output "$run/icbuild.png"; then
    echo "run-example: the picture of these initial conditions is $run/icbuild.png" >&2
  else
    echo "run-example: no picture drawn (celkit-plot failed)" >&2
  fi
else
  echo "run-example: no picture drawn ($plot was not built)" >&2
fi
