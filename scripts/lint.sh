#!/usr/bin/env bash
# The tree's linters: clang-tidy (.clang-tidy) over the kit's C++ (lib, ephem, tools, kepler,
# python/src), and flake8 (.flake8: the rules of python/ruff.toml) over its Python.
#   scripts/lint.sh [build-folder]    default build/; configured here for compile_commands.json
# Exits non-zero when either finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh clang-tidy python3-flake8
build=${1:-build}
tidy=clang-tidy-14
command -v "$tidy" >/dev/null || tidy=clang-tidy

cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$PWD" <<'PY'
import json, sys
root = sys.argv[2] + "/"
areas = ("lib/", "ephem/", "tools/", "kepler/", "python/src/")
seen = set()
for entry in json.load(open(sys.argv[1])):
    f = entry["file"]
    if f.startswith(root) and f[len(root):].startswith(areas) and f not in seen:
        seen.add(f)
        print(f)
PY
)
status=0
echo "clang-tidy: ${#sources[@]} sources"
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet || status=1
echo "flake8: python bench fuzz docs"
# Debian's interpreter, which python3-flake8 serves (its module; the flake8 command is another package).
/usr/bin/python3 -m flake8 python bench fuzz docs || status=1
exit $status
