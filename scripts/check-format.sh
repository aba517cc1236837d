#!/usr/bin/env bash
# Fails, listing them, when tracked C and C++ files are not laid out as .clang-format says.
#   scripts/check-format.sh            every tracked .c, .cpp, .h file
#   scripts/check-format.sh FILE...    only those
#   CLANG_FORMAT=clang-format-14       the program to use (default: clang-format-14, else clang-format)
# Prints the count of files and lines that would change; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-}
if [ -z "$tool" ]; then
  if command -v clang-format-14 >/dev/null; then tool=clang-format-14; else tool=clang-format; fi
fi
command -v "$tool" >/dev/null || { echo "check-format: $tool not found (apt-get install clang-format)" >&2; exit 2; }

if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h'); fi
bad=0; lines=0
for f in "${files[@]}"; do
  n=$("$tool" --style=file "$f" | diff "$f" - | grep -c '^[<>]' || true)
  if [ "$n" -gt 0 ]; then
    echo "not formatted: $f ($n lines differ)"
    bad=$((bad + 1)); lines=$((lines + n))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "check-format: $bad of ${#files[@]} files not formatted ($lines diff lines); clang-format -i FILE mends one" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
