#!/usr/bin/env bash
# Installs the Debian packages that celkit's build, tests and tools need, when any is missing.
#   scripts/setup.sh [package...]   also the packages named (fuzz/run.sh adds its toolchain)
set -euo pipefail
packages=(cmake make g++ gfortran pkg-config libgtest-dev libgmock-dev libbenchmark-dev liberfa-dev time
          libsleef-dev libboost-dev libeigen3-dev libnova-dev
          python3-dev pybind11-dev python3-numpy python3-pytest python3-matplotlib
          python3-venv python3-pip python3-setuptools python3-pandas python3-astropy python3-skyfield
          kstars-data "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
