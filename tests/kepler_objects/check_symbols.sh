#!/usr/bin/env bash
# check_symbols.sh OBJECT_DIR [sanitized]
# Each Kepler solver object in OBJECT_DIR is a relocatable object named after its routine,
# defines that routine as its only global symbol and leaves undefined exactly the routines
# it needs from outside: no C++ runtime, no other library symbol. In a sanitized build the
# sanitizer runtime's own symbols are set aside.
set -euo pipefail
dir=$1; sanitized=${2:-}

# object: the undefined symbols it must leave (sorted)
declare -A needs=(
  [kepler_ell_low]="sin_cos"
  [kepler_ell_mid]="sin_cos"
  [kepler_ell_high]="pow sin_cos"
  [kepler_ell_select]="kepler_ell_high kepler_ell_low kepler_ell_mid"
  [kepler_hyp_select]="kepler_hyp_general kepler_hyp_small"
  [parabolic_anomaly]="pow"
  [sinh_cosh]="sinh"
)

status=0
for routine in "${!needs[@]}"; do
  obj=$dir/$routine.o
  if [ ! -f "$obj" ]; then echo "$routine: $obj is missing"; status=1; continue; fi
  if ! readelf -h "$obj" | grep -Eq 'Type:[[:space:]]+REL '; then
    echo "$routine: not a relocatable object"; status=1
  fi
  symbols=$(nm -P "$obj")
  defined=$(awk '$2 ~ /^[A-TV-Z]$/ {print $1}' <<<"$symbols" | sort | xargs)
  # _GLOBAL_OFFSET_TABLE_ is made by the linker itself, not taken from any library.
  undefined=$(awk '($2 == "U" || $2 == "w") && $1 != "_GLOBAL_OFFSET_TABLE_" {print $1}' <<<"$symbols" | sort | xargs)
  if [ -n "$sanitized" ]; then
    undefined=$(tr ' ' '\n' <<<"$undefined" | grep -Ev '^__(asan|ubsan|sanitizer)_' | xargs || true)
  fi
  if [ "$defined" != "$routine" ]; then
    echo "$routine: defines [$defined], should define only [$routine]"; status=1
  fi
  if [ "$undefined" != "${needs[$routine]}" ]; then
    echo "$routine: leaves [$undefined] undefined, should leave [${needs[$routine]}]"; status=1
  fi
done
[ "$status" = 0 ] && echo "${#needs[@]} objects, each its own routine and only its outside needs"
exit $status
