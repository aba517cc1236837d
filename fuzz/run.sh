#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time from its seed corpus in fuzz/corpus/<target>/.
#   fuzz/run.sh [target...]     all targets when none is named
#   FUZZ_SECONDS=n              seconds per target (default 60)
# Exits non-zero when a target finds a crash, a sanitizer report, a leak or an input that runs
# longer than one second; the input is left in build-fuzz/findings/. New inputs found along the
# way go to build-fuzz/corpus/<target>/, not to the committed seeds. Not part of CI's run.
set -euo pipefail
cd "$(dirname "$0")/.."

# The fuzzing toolchain: Debian's clang and its runtime libraries (libFuzzer, sanitizers),
# with the kit's own build packages; CI's set-up installs only the latter.
bash scripts/setup.sh clang libclang-rt-14-dev

build="$PWD/build-fuzz"
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" -j2 >/dev/null

seconds=${FUZZ_SECONDS:-60}
if [ $# -gt 0 ]; then
  targets=("$@")
else
  # The programs' targets once their folders are in the tree.
  targets=(format_write text_session ephemeris records ephemeris_object bulk kernel orbits)
  for p in elemvec vecorb icbuild; do [ -d "tools/$p" ] && targets+=("$p"); done
fi
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
summary=()
for t in "${targets[@]}"; do
  [ -x "$build/$t" ] || { echo "no target $t (its code is not in this tree)"; status=1; continue; }
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  log="$build/$t.log"
  echo "== $t: ${seconds} s"
  # -close_fd_mask=3: the programs' output and messages go to /dev/null; libFuzzer keeps its
  # own report on a copy of standard error.
  if "$build/$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -close_fd_mask=3 \
       -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
       "$build/corpus/$t" "$PWD/fuzz/corpus/$t" >"$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log and $build/findings/$t/)"
    status=1
  fi
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary+=("$t: $result; runs ${runs:-?}; last status: ${last:-none}")
  tail -n 3 "$log"
done
echo
printf '%s\n' "${summary[@]}"
exit $status
