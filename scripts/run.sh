#!/usr/bin/env bash
# Builds Tessaly and starts the program; "run.sh ombrell [project file]" starts
# the disc writer Ombrell instead. Installs and builds only what the programs need:
# a build folder it makes has the tests and benchmarks off (scripts/test.sh turns the
# tests on). Builds with $CMAKE_BUILD_PARALLEL_LEVEL jobs, or those of a "-j N"
# argument, else one a core; the other arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
options=()
program=()
while (($#)); do
  case $1 in
    -j) options+=(-j "${2:?"-j needs a number of jobs"}"); shift 2 ;;
    -j*) options+=("$1"); shift ;;
    *) program+=("$1"); shift ;;
  esac
done
[ -f "$build/CMakeCache.txt" ] || options+=(-DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF)
TESSALY_DEPS=${TESSALY_DEPS:-run} BUILD_DIR=$build bash "$here/scripts/build.sh" "${options[@]}" --target TessalyPrograms
set -- "${program[@]}"
if [ "${1:-}" = ombrell ]; then
  shift
  exec "$build/bin/Ombrell" "$@"
fi
exec "$build/bin/Tessaly" "$@"
