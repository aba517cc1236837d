#!/usr/bin/env bash
# Makes the Python package celkit of a build tree importable by the Python it was built for,
# without installing anything else: a file celkit-build.pth in that Python's user site-packages
# names BUILD/python (delete the file to undo). Says on standard error when python3 on PATH is
# another interpreter that cannot import it (a pyenv python3 without numpy, say).
#   scripts/python-package.sh [BUILD]    default build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
py=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -z "$py" ] || [ ! -e "$build/python/celkit/__init__.py" ]; then
  echo "python-package: no Python package in $build (pybind11 or a python3 with numpy missing)" >&2
  exit 0
fi
site=$("$py" -c 'import site; print(site.getusersitepackages() if site.ENABLE_USER_SITE else "")')
if [ -z "$site" ]; then
  echo "python-package: $py has no user site-packages; use PYTHONPATH=$PWD/$build/python" >&2
  exit 0
fi
mkdir -p "$site"
echo "$PWD/$build/python" >"$site/celkit-build.pth"
if ! why=$(python3 -c "import celkit" 2>&1); then
  echo "python-package: import celkit works with $py; python3 on PATH ($(command -v python3))" \
       "cannot import it: ${why##*$'\n'}" >&2
fi
