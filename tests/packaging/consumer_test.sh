#!/usr/bin/env bash
# consumer_test.sh BUILD_DIR CONSUMER_DIR
# Installs the build into a scratch prefix, then builds and runs small consumers against it:
# C++ through pkg-config, C++ through find_package(celkit), and Fortran through bind(C).
set -euo pipefail
build=$1; src=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

pcdir=$(dirname "$(find "$prefix" -name celkit.pc | head -n 1)")
# The .pc file names the prefix it was configured for; point it at the scratch tree.
export PKG_CONFIG_PATH=$work/pc
mkdir -p "$work/pc"
sed "s|^prefix=.*|prefix=$prefix|" "$pcdir/celkit.pc" >"$work/pc/celkit.pc"
# shellcheck disable=SC2046
g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror "$src/consumer.cpp" -o "$work/by_pkgconfig" $(pkg-config --cflags --libs celkit)
"$work/by_pkgconfig"
echo "pkg-config consumer: ok"

cmake -S "$src" -B "$work/cm" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cm" >/dev/null
"$work/cm/consumer"
echo "find_package consumer: ok"

if command -v gfortran >/dev/null; then
  gfortran "$src/caller.f90" -o "$work/fortran_caller" $(pkg-config --libs celkit)
  "$work/fortran_caller"
  echo "Fortran caller: ok"
else
  echo "gfortran not found: Fortran caller not tried"
fi
