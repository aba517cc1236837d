#!/usr/bin/env bash
# Times icbuild on 100,000 small bodies (or as many as the first argument says).
#   bash bench/icbuild.sh [count]
# Builds celkit in build/, uses the ephemeris QOREPH of build/example (made there with ephgen
# when missing, as scripts/run-example.sh does), writes the input into build/bench-icbuild and
# reports /usr/bin/time -v figures of three runs; the output goes to a file there.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

example=build/example
if [ ! -e "$example/QOREPH" ]; then
  if [ ! -x build/tools/ephgen/ephgen ]; then
    echo "icbuild bench: no ephemeris generator was built (build/tools/ephgen/ephgen)," \
         "and $example holds no QOREPH" >&2
    exit 1
  fi
  mkdir -p "$example"
  (cd "$example" && ../tools/ephgen/ephgen)
fi

run=build/bench-icbuild
mkdir -p "$run"
ln -sf "$(pwd)/$example/QOREPH" "$run/QOREPH"
# Main-belt-like orbits, spread by a fixed multiplicative sequence (exact in awk's doubles) so
# that every run reads the same input. Barycentric, so that every small body is shifted too.
awk -v n="$count" 'BEGIN {
  print "2459000.5"; print "12"; print "F"; print "(3(1x,e25.16))"; print n
  s = 12345
  for (k = 0; k < n; k++) {
    for (j = 0; j < 6; j++) { s = (s * 16807) % 2147483647; u[j] = s / 2147483647 }
    printf "%.6f %.6f %.4f %.4f %.4f %.4f\n", 1.8 + 3.4 * u[0], 0.3 * u[1], 30 * u[2], 360 * u[3], 360 * u[4], 360 * u[5]
  }
}' > "$run/input"

for k in 1 2 3; do
  (cd "$run" && /usr/bin/time -v ../tools/icbuild/icbuild < input > output) 2> "$run/time"
  echo "icbuild, $count small bodies, run $k: $(wc -l < "$run/output") lines written"
  grep -E "Elapsed \(wall clock\)|User time|System time|Maximum resident" "$run/time"
done
