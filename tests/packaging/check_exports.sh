#!/usr/bin/env bash
# check_exports.sh LIBRARY HEADER...
# The library's dynamic symbol table must hold exactly the C-linkage names that the headers
# declare with `CELKIT_EXTERN_C CELKIT_API` (or `extern "C" CELKIT_API`), plus C++ symbols of the documented celkit namespace.
set -euo pipefail
lib=$1; shift
documented=$(sed -nE 's/^(extern "C"|CELKIT_EXTERN_C) CELKIT_API [^(;[]*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*[(;[].*/\2/p' "$@" | sort -u)
# A sanitized build adds an ODR indicator "__odr_asan.<name>" beside each exported variable:
# the sanitizer's symbols, not the library's.
symbols=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sed 's/@.*//' | sed '/^__odr_asan\./d' | sort -u)
c_names=$(grep -v '^_Z' <<<"$symbols" || true)
cxx_names=$(grep '^_Z' <<<"$symbols" | c++filt || true)

status=0
extra=$(comm -13 <(echo "$documented") <(echo "$c_names") | sed '/^$/d')
missing=$(comm -23 <(echo "$documented") <(echo "$c_names") | sed '/^$/d')
stray=$(grep -vE '^((typeinfo|typeinfo name|vtable|VTT) for )?celkit::' <<<"$cxx_names" | sed '/^$/d' || true)
if [ -n "$extra" ]; then echo "exported but not documented in the headers:"; echo "$extra"; status=1; fi
if [ -n "$missing" ]; then echo "documented but not exported:"; echo "$missing"; status=1; fi
if [ -n "$stray" ]; then echo "C++ symbols outside the celkit namespace:"; echo "$stray"; status=1; fi
[ "$status" = 0 ] && echo "$(wc -w <<<"$documented") documented names, all exported, nothing else"
exit $status
