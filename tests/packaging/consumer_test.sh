#!/usr/bin/env bash
# consumer_test.sh BUILD_DIR CONSUMER_DIR CMAKE_DIR
# Installs the build into a scratch prefix, not the one it was configured for, then builds and
# runs small consumers against it: C++ through pkg-config, C99 through pkg-config, C++ through
# find_package(celkit), and Fortran through bind(C). The pkg-config file must find its own tree, also below a libdir of
# several levels such as lib/x86_64-linux-gnu (written by CMAKE_DIR/CelkitPkgConfig.cmake).
set -euo pipefail
build=$1; src=$2; cmake_dir=$3
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

pcdir=$(dirname "$(find "$prefix" -name celkit.pc | head -n 1)")
export PKG_CONFIG_PATH=$pcdir
same_dir() { [ "$(realpath "$1")" = "$(realpath "$2")" ] || { echo "pkg-config $3: $1, not $2"; exit 1; }; }
same_dir "$(pkg-config --variable=prefix celkit)" "$prefix" prefix
# shellcheck disable=SC2046
g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror "$src/consumer.cpp" -o "$work/by_pkgconfig" $(pkg-config --cflags --libs celkit)
"$work/by_pkgconfig"
echo "pkg-config consumer: ok"

# Every installed header that declares C routines compiles on its own as C99, and a C program
# calls the routines through them with pointers.
for h in $(grep -lE '^(CELKIT_EXTERN_C|extern "C")' "$prefix"/include/celkit/*.h); do
  echo "#include <celkit/$(basename "$h")>" >"$work/one_header.c"
  # shellcheck disable=SC2046
  gcc -std=c99 -Wall -Wextra -Werror -pedantic -fsyntax-only "$work/one_header.c" $(pkg-config --cflags celkit) ||
    { echo "$(basename "$h") does not compile as C99"; exit 1; }
done
# shellcheck disable=SC2046
gcc -std=c99 -Wall -Wextra -Werror -pedantic "$src/c_caller.c" -o "$work/c_caller" $(pkg-config --cflags --libs celkit) -lm
# It reads the ephemeris tests' standard file as QOREPH in its folder.
mkdir "$work/run_c"
cp "$src/../../../fuzz/corpus/ephemeris/standard" "$work/run_c/QOREPH"
(cd "$work/run_c" && "$work/c_caller")
echo "C99 caller: ok"

# The same tree laid out with a two-level libdir, its celkit.pc written for that libdir.
multi=$work/multi
libdir=lib/x86_64-linux-gnu
mkdir -p "$multi/$libdir/pkgconfig"
cp -a "$prefix/include" "$multi/"
cp -a "$(dirname "$pcdir")"/libcelkit* "$multi/$libdir/"
cmake -DCMAKE_INSTALL_LIBDIR=$libdir -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_PREFIX=/usr/local \
      -DPROJECT_DESCRIPTION=celkit -DPROJECT_VERSION=0 "-DCELKIT_PC_LIBS=$(pkg-config --libs-only-l celkit)" \
      -DCELKIT_PC_TEMPLATE="$cmake_dir/celkit.pc.in" -DCELKIT_PC_OUTPUT="$multi/$libdir/pkgconfig/celkit.pc" \
      -P "$cmake_dir/CelkitPkgConfig.cmake"
export PKG_CONFIG_PATH=$multi/$libdir/pkgconfig
same_dir "$(pkg-config --variable=prefix celkit)" "$multi" "prefix (two-level libdir)"
same_dir "$(pkg-config --variable=libdir celkit)" "$multi/$libdir" "libdir (two-level libdir)"
# shellcheck disable=SC2046
g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror "$src/consumer.cpp" -o "$work/by_pkgconfig_multi" $(pkg-config --cflags --libs celkit)
"$work/by_pkgconfig_multi"
echo "pkg-config consumer, two-level libdir: ok"
export PKG_CONFIG_PATH=$pcdir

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
