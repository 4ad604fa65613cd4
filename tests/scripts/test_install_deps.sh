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
# sudo lets the user in and runs what it is given, as it would for an ordinary user.
printf '#!/bin/sh\nwhile [ "${1#-}" != "$1" ]; do shift; done\n[ $# -eq 0 ] || exec "$@"\n' >"$work/bin/sudo"
chmod +x "$work"/bin/*
# A machine without sudo, for a user the stand-in "id -u" names: the same stand-ins
# and the few commands the script runs, nothing else.
mkdir "$work/nosudo"
for c in dpkg-query apt-get npm; do ln -s "$work/bin/$c" "$work/nosudo/$c"; done
for c in grep dirname; do ln -s "$(command -v "$c")" "$work/nosudo/$c"; done
printf '#!/bin/sh\n[ "$1" = -u ] && { echo "$TEST_UID"; exit 0; }\nexec %s "$@"\n' "$(command -v id)" >"$work/nosudo/id"
chmod +x "$work/nosudo/id"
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

# "run" (what scripts/run.sh asks) adds what the programs use as they run, no test tool.
run run
for p in cmake libburn-dev gcc-mingw-w64-i686-win32 hunspell-en-us xdg-utils libqt6svg6 fonts-liberation2; do
  asks "$p" || fail "the programs' packages leave out $p: $installs"
done
for p in chromium nodejs npm lintian libgtest-dev libbenchmark-dev genisoimage xvfb hunspell-de-de; do
  ! asks "$p" || fail "the programs' packages take the test tool $p: $installs"
done
! grep -q '^npm' "$work/asked" || fail "the programs' packages run npm: $(grep '^npm' "$work/asked")"

run
for p in cmake chromium nodejs libgtest-dev xvfb; do
  asks "$p" || fail "everything leaves out $p: $installs"
done
grep -q '^npm ci' "$work/asked" || fail "everything does not install the browser test's driver"
# Without sudo: root installs as the README says; anyone else is told what is missing
# and how to install it, and nothing is tried.
: >"$work/asked"
TEST_UID=0 PATH=$work/nosudo "$BASH" "$work/tree/scripts/install-deps.sh" build >"$work/out" 2>&1 ||
  { cat "$work/out"; fail "install-deps.sh as root without sudo failed"; }
grep -q '^apt-get install .* cmake' "$work/asked" || fail "root without sudo installs nothing: $(cat "$work/asked")"
: >"$work/asked"
if TEST_UID=1000 PATH=$work/nosudo "$BASH" "$work/tree/scripts/install-deps.sh" build >"$work/out" 2>&1; then
  fail "install-deps.sh without sudo, as an ordinary user, passes though packages are missing"
fi
[ ! -s "$work/asked" ] || fail "install-deps.sh without sudo ran: $(cat "$work/asked")"
grep -q 'cmake' "$work/out" && grep -q 'apt-get install' "$work/out" && ! grep -q 'command not found' "$work/out" ||
  fail "install-deps.sh without sudo does not say what is missing and how to install it: $(cat "$work/out")"
# A sudo that lets this user in only with a password, with no terminal to type it at
# (or one that refuses the user): the same as without sudo, nothing tried.
mkdir "$work/refusing"
cp -P "$work/nosudo"/* "$work/refusing/"
printf '#!/bin/sh\necho "sudo: a password is required" >&2\necho "sudo $*" >>"%s/asked"\nexit 1\n' "$work" >"$work/refusing/sudo"
chmod +x "$work/refusing/sudo"
without_sudo=$(sed 's/There is no sudo to install them with/X/' "$work/out")
for what in build run; do
  : >"$work/asked"
  if TEST_UID=1000 PATH=$work/refusing "$BASH" "$work/tree/scripts/install-deps.sh" $what </dev/null >"$work/out" 2>&1; then
    fail "install-deps.sh $what with a sudo that refuses passes though packages are missing"
  fi
  grep -q '^sudo apt-get' "$work/asked" && fail "install-deps.sh $what ran apt-get through a sudo that refuses: $(cat "$work/asked")"
  grep -q "as root, install them with:" "$work/out" && grep -q '^  apt-get update && apt-get install --no-install-recommends .*cmake' "$work/out" ||
    fail "install-deps.sh $what with a sudo that refuses does not say how to install as root: $(cat "$work/out")"
done
[ "$(sed 's/sudo does not let this user install them/X/' <(TEST_UID=1000 PATH=$work/refusing "$BASH" "$work/tree/scripts/install-deps.sh" build </dev/null 2>&1))" = "$without_sudo" ] ||
  fail "install-deps.sh with a sudo that refuses says otherwise than without sudo: $(cat "$work/out")"
echo "install-deps.sh asks for what each use needs"
