#!/usr/bin/env bash
# Configures and builds Tessaly into ./build (or $BUILD_DIR): everything, or the
# targets of "--target NAME" arguments. Builds with $CMAKE_BUILD_PARALLEL_LEVEL jobs,
# or those of a "-j N" argument, else one a core; the other arguments go to CMake's
# configure step. Installs what building and testing need, with TESSALY_DEPS=run what
# building and running the programs need, with TESSALY_DEPS=build what building needs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
configure=()
targets=()
while (($#)); do
  case $1 in
    -j) jobs=${2:?"-j needs a number of jobs"}; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --target) targets+=(--target "${2:?"--target needs a target"}"); shift 2 ;;
    *) configure+=("$1"); shift ;;
  esac
done
bash "$here/scripts/install-deps.sh" "${TESSALY_DEPS:-all}"
cmake -S "$here" -B "$build" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$build" -j"$jobs" "${targets[@]}"
