#!/usr/bin/env bash
# Remakes the pictures the README shows: docs/icbuild.png, the bundled example's initial
# conditions as celkit-plot draws them (through scripts/run-example.sh, which builds celkit,
# runs icbuild on examples/icbuild.in and draws build/example/icbuild.png).
#   bash docs/make_pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
rm -f build/example/icbuild.png
bash scripts/run-example.sh >/dev/null
if [ ! -s build/example/icbuild.png ]; then
  echo "make_pictures: scripts/run-example.sh drew no build/example/icbuild.png" >&2
  exit 1
fi
cp build/example/icbuild.png docs/icbuild.png
echo "make_pictures: wrote docs/icbuild.png"
