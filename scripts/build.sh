#!/usr/bin/env bash
# Configures and builds Tessaly into ./build (or $BUILD_DIR). Builds with
# $CMAKE_BUILD_PARALLEL_LEVEL jobs, or those of a "-j N" argument, else one a core;
# the other arguments go to CMake's configure step. Installs what building and testing
# need, or with TESSALY_DEPS=build only what building needs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
configure=()
while (($#)); do
  case $1 in
    -j) jobs=${2:?"-j needs a number of jobs"}; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) configure+=("$1"); shift ;;
  esac
done
bash "$here/scripts/install-deps.sh" "${TESSALY_DEPS:-all}"
cmake -S "$here" -B "$build" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
