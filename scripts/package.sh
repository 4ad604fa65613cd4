#!/usr/bin/env bash
# Makes the Debian package from a Release build in ./build-package (or $BUILD_DIR),
# without the tests and benchmarks: stripped, in <build>/tessaly_<version>_<arch>.deb.
# Builds as scripts/build.sh does ($CMAKE_BUILD_PARALLEL_LEVEL or "-j N"); other
# arguments go to CMake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-package}
# Debian's build flags with every hardening feature, as a Debian build of the package
# would have them (without the debug information: the package is stripped). They are
# read when the build folder is first configured (CMake takes no CPPFLAGS).
cd "$here"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
  dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
BUILD_DIR=$build bash "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=OFF \
  -DTESSALY_BUILD_BENCH=OFF "$@"
rm -f "$build"/tessaly_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/tessaly_*.deb
