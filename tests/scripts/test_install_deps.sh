#!/usr/bin/env bash
# scripts/install-deps.sh on a machine that has nothing yet (its package tools stand-ins
# that record what is asked): "build" asks for what building needs and nothing of the
# tests (no browser, no node, no npm, no lintian) and uses no network beyond apt;
# without an argument the test tools come too.
#
#   test_install_deps.sh SOURCE_DIR
set -euo pipefail
source=$1
fail() { echo "$*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Nothing is installed; apt-get and npm only note what they were asked.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/asked"\n' "$work" >"$work/bin/apt-get"
printf '#!/bin/sh\necho "npm $*" >>"%s/asked"\n' "$work" >"$work/bin/npm"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/sudo"
chmod +x "$work"/bin/*
# A copy of the script beside a browser test of its own, so that nothing is written
# into the source tree.
mkdir -p "$work/tree/scripts" "$work/tree/tests/browser"
cp "$source/scripts/install-deps.sh" "$work/tree/scripts/"
echo '{}' >"$work/tree/tests/browser/package-lock.json"

run() {
  : >"$work/asked"
  PATH=$work/bin:/usr/bin:/bin bash "$work/tree/scripts/install-deps.sh" "$@" >"$work/out" 2>&1 ||
    { cat "$work/out"; fail "install-deps.sh $* failed"; }
  installs=$(sed -n 's/^apt-get install //p' "$work/asked" | tr ' ' '\n' | grep -v '^-' | sort -u | tr '\n' ' ')
}
asks() { [[ " $installs " == *" $1 "* ]]; }

run build
for p in cmake qt6-base-dev libjpeg62-turbo-dev libburn-dev libisofs-dev libhunspell-dev gcc-mingw-w64-i686-win32; do
  asks "$p" || fail "the build's packages leave out $p: $installs"
done
for p in chromium nodejs npm lintian libgtest-dev xvfb; do
  ! asks "$p" || fail "the build's packages take the test tool $p: $installs"
done
! grep -q '^npm' "$work/asked" || fail "the build's packages run npm: $(grep '^npm' "$work/asked")"

run
for p in cmake chromium nodejs libgtest-dev xvfb; do
  asks "$p" || fail "everything leaves out $p: $installs"
done
grep -q '^npm ci' "$work/asked" || fail "everything does not install the browser test's driver"
echo "install-deps.sh asks for what each use needs"
