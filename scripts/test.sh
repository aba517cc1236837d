#!/usr/bin/env bash
# Builds celkit and runs its whole test suite.
#   scripts/test.sh             plain release build in build/
#   scripts/test.sh --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --no-sleef  only the bulk conversions' tests, built without SLEEF in build-nosleef/,
#                               where they equal the per-row routines bit for bit
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${1:-}" = "--no-sleef" ]; then
  cmake --preset no-sleef >/dev/null
  cmake --build --preset no-sleef -j"$(nproc)"
  exec ctest --preset no-sleef -j"$(nproc)"
fi
dir=build; opts=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  opts=(-DCELKIT_SANITIZE=ON -DCELKIT_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$dir" "${opts[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
