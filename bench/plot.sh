#!/usr/bin/env bash
# Times celkit-plot on icbuild's output for 100,000 small bodies (or as many as the first
# argument says).
#   bash bench/plot.sh [count]
# bench/icbuild.sh builds celkit and writes that output (build/bench-icbuild/output); the
# picture goes beside it. Reports /usr/bin/time -v figures of three runs.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
bash bench/icbuild.sh "$count" >/dev/null
run=build/bench-icbuild
for k in 1 2 3; do
  /usr/bin/time -v build/python/celkit-plot "$run/output" --date 2459000.5 --centre 12 \
    --output "$run/plot.png" 2> "$run/plot-time"
  echo "celkit-plot, $count small bodies, run $k: $(stat -c %s "$run/plot.png") bytes of PNG"
  grep -E "Elapsed \(wall clock\)|User time|System time|Maximum resident" "$run/plot-time"
done
