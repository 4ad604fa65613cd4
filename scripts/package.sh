#!/usr/bin/env bash
# Makes the Debian package from a Release build in ./build-package (or $BUILD_DIR),
# without the tests and benchmarks: stripped, in <build>/tessaly_<version>_<arch>.deb.
# Builds as scripts/build.sh does ($CMAKE_BUILD_PARALLEL_LEVEL or "-j N"); other
# arguments go to CMake's configure step.
#
# The package is reproducible: the same sources give the same bytes, in any folder, at
# any time and with any umask. Every tool that stamps a time (the resource compiler,
# gzip, cpack, dpkg-deb) takes SOURCE_DATE_EPOCH, the package changelog's date unless
# it is set; the binaries name no folder of the build (the source and build folders are
# mapped, and they are linked with the run path they are installed with).
set -euo pipefail
# The files and folders the build and cpack make have the same modes whatever the
# builder's own umask (0002 would make every folder of the package group-writable).
umask 022
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-package}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cd "$here"
# A changelog trailer that cannot be read gives the last commit's time (never the
# day of the build: "date -d ''" is today's midnight).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  stamp=$(sed -n 's/^ -- .*  \(.*\)$/\1/p' desktop/package/changelog.in | head -n 1)
  if [ -z "$stamp" ] || ! SOURCE_DATE_EPOCH=$(date -d "$stamp" +%s 2>/dev/null); then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || true)
  fi
fi
[ -n "$SOURCE_DATE_EPOCH" ] || { echo "package.sh: no date for the package (changelog or last commit)" >&2; exit 1; }
export SOURCE_DATE_EPOCH
# Debian's build flags with every hardening feature, as a Debian build of the package
# would have them (without the debug information: the package is stripped). They are
# read when the build folder is first configured (CMake takes no CPPFLAGS).
# _FORTIFY_SOURCE reaches every object; hardening-check still finds no checked call
# in most binaries, as their fortifiable calls (memcpy, read, readlink, ...) either
# have a size the compiler proves to fit, so it needs no check, or write into a
# buffer whose size it cannot know (a container's), which no check can guard.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
  dpkg-buildflags --export=sh)"
# The build folder's files (moc's, the resources') as the source folder's are named:
# relative to it. The later map wins where both hold a file.
maps="-ffile-prefix-map=$here=. -ffile-prefix-map=$build=."
export CFLAGS="$CPPFLAGS $CFLAGS $maps" CXXFLAGS="$CPPFLAGS $CXXFLAGS $maps"
TESSALY_DEPS=build BUILD_DIR=$build bash "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release \
  -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON "$@"
rm -f "$build"/tessaly_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/tessaly_*.deb)
# cpack's Installed-Size counts each launcher link as the program it points to and
# adds up bytes: the package says instead what its files take as dpkg counts them,
# packed again by dpkg-deb with the same members and times.
tree=$build/deb-tree
rm -rf "$tree"
dpkg-deb -R "$deb" "$tree"
size=$(bash "$here/desktop/package/installed-size.sh" "$tree")
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$tree/DEBIAN/control"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zgzip --build "$tree" "$deb" >/dev/null
rm -rf "$tree"
echo "$deb"
