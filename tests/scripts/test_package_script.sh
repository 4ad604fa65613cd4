#!/usr/bin/env bash
# scripts/package.sh with stand-ins for the build and cpack that note what they were
# given: the package's date comes from the changelog's trailer, or from the last
# commit where the trailer cannot be read (never from the day of the build), and the
# package is made with umask 022 whatever the builder's.
#
#   test_package_script.sh SOURCE_DIR
set -euo pipefail
source=$1
fail() { echo "$*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Everything is installed; the build does nothing; cpack notes its date and umask.
# (dpkg-buildflags is the real one.)
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\n' >"$work/bin/cmake"
printf '#!/bin/sh\necho "$SOURCE_DATE_EPOCH $(umask)" >"%s/made"\ntouch tessaly_1.0-1_amd64.deb\n' "$work" >"$work/bin/cpack"
# dpkg-deb unpacks the package into a control file to set the size in, and packs nothing.
printf '#!/bin/sh\n[ "$1" = -R ] && mkdir -p "$3/DEBIAN" && echo "Installed-Size: 1" >"$3/DEBIAN/control"\nexit 0\n' \
  >"$work/bin/dpkg-deb"
chmod +x "$work"/bin/*

commit_time=1700000000
# trailer line | the date the package must have
cases=(
  " -- The Tessaly developers <developers@tessaly.org>  Sat, 26 Dec 2026 12:00:00 +0000|$(date -d 'Sat, 26 Dec 2026 12:00:00 +0000' +%s)"
  " -- The Tessaly developers <developers@tessaly.org> Sat, 26 Dec 2026 12:00:00 +0000|$commit_time"
  " -- The Tessaly developers <developers@tessaly.org>  not a date|$commit_time"
)
for c in "${cases[@]}"; do
  trailer=${c%|*} expected=${c##*|}
  tree=$work/tree
  rm -rf "$tree" "$work/made"
  mkdir -p "$tree/scripts" "$tree/desktop/package"
  cp "$source"/scripts/{package,build,install-deps}.sh "$tree/scripts/"
  cp "$source"/desktop/package/installed-size.sh "$tree/desktop/package/"
  printf 'tessaly (@TESSALY_PACKAGE_VERSION@) unstable; urgency=medium\n\n  * A change.\n\n%s\n' "$trailer" \
    >"$tree/desktop/package/changelog.in"
  git -C "$tree" init -q
  git -C "$tree" add -A
  GIT_COMMITTER_DATE="@$commit_time +0000" GIT_AUTHOR_DATE="@$commit_time +0000" \
    git -C "$tree" -c user.name=T -c user.email=t@example.org commit -q -m "The sources"
  (umask 0002 && cd "$tree" && env -u SOURCE_DATE_EPOCH PATH="$work/bin:/usr/bin:/bin" bash scripts/package.sh) \
    >"$work/out" 2>&1 || { cat "$work/out"; fail "package.sh failed with the trailer '$trailer'"; }
  read -r date mask <"$work/made"
  [ "$date" = "$expected" ] || fail "with the trailer '$trailer' the package's date is $date, not $expected"
  [ "$mask" = 0022 ] || fail "the package is made with the builder's umask $mask"
done
echo "package.sh dates the package by its changelog or its last commit, and makes it with umask 022"
