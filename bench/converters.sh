#!/usr/bin/env bash
# Streams N bodies (default 1,000,000) through elemvec and then vecorb and reports, for each
# program, the wall time, bodies per second and peak memory (maximum resident set size of
# the whole process, from /usr/bin/time -v).
#
#   bench/converters.sh [BUILD_DIR [N]]     BUILD_DIR defaults to build/
#
# The elemvec input holds N bodies with varied elements and masses; vecorb reads elemvec's
# output (written with a three-field format, which is vecorb's input layout).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-1000000}
elemvec=$build/tools/elemvec/elemvec
vecorb=$build/tools/vecorb/vecorb
for p in "$elemvec" "$vecorb"; do
  [ -x "$p" ] || { echo "missing $p: build first (cmake --build $build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: run scripts/setup.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$n" 'BEGIN {
  srand(12345)
  print "2451545.0"
  print "(3(1x,e25.17))"
  print n
  for (k = 0; k < n; k++) {
    printf "%.10e\n", (k % 10 == 0) ? 0 : rand() * 1e-6
    printf "%.12f %.12f %.9f %.9f %.9f %.9f\n", 0.3 + 30 * rand(), 0.95 * rand(), 180 * rand(),
           360 * rand(), 360 * rand(), 360 * rand()
  }
}' >"$work/elements.in"

measure() {  # measure NAME PROGRAM INPUT OUTPUT
  /usr/bin/time -v "$2" <"$3" >"$4" 2>"$work/$1.time"
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/$1.time")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$1.time")
  awk -v name="$1" -v n="$n" -v wall="$wall" -v rss="$rss" 'BEGIN {
    k = split(wall, part, ":"); s = 0
    for (i = 1; i <= k; i++) s = s * 60 + part[i]
    printf "%-8s %9d bodies  %7.3f s  %12.0f bodies/s  peak %6.2f MiB\n", name, n, s, (s > 0 ? n / s : 0), rss / 1024
  }'
}

echo "input: $(du -h "$work/elements.in" | cut -f1) of elements; machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
measure elemvec "$elemvec" "$work/elements.in" "$work/states.out"
measure vecorb "$vecorb" "$work/states.out" "$work/elements.out"
lines=$(wc -l <"$work/elements.out")
[ "$lines" -eq $((n + 1)) ] || { echo "vecorb wrote $lines lines, expected $((n + 1))" >&2; exit 1; }
