#!/usr/bin/env bash
# Makes the Debian package as the README says (scripts/package.sh, a Release build
# of its own below BUILD_DIR) and checks it as a packager would: lintian finds no
# error or warning beyond the package's own overrides, it is small, has no
# maintainer script, and its unpacked tree passes the installed-tree checks
# (installed_tree.sh) against the build tree.
#
#   test_package.sh BUILD_DIR SOURCE_DIR SITE_TEST_PROGRAM
set -euo pipefail
build=$1
source=$2
site_test=$3
. "$(dirname "$0")/installed_tree.sh"

# The package's Installed-Size as dpkg counts a tree, checked on a small tree counted by
# hand: the tree itself, usr and usr/sub 1 KiB each (3); files of 0, 1, 1024 and 1025
# bytes 0 + 1 + 1 + 2 KiB (4); a link of 3 bytes 1 KiB; a second hard link to the
# 1025 bytes nothing; 5000 bytes 5 KiB; the control folder nothing: 13 KiB.
small=$(mktemp -d)
mkdir -p "$small/usr/sub" "$small/DEBIAN"
: >"$small/usr/empty"
printf x >"$small/usr/one"
head -c 1024 /dev/zero >"$small/usr/kib"
head -c 1025 /dev/zero >"$small/usr/over"
ln -s one "$small/usr/link"
ln "$small/usr/over" "$small/usr/hard"
head -c 5000 /dev/zero >"$small/usr/sub/big"
head -c 9000 /dev/zero >"$small/DEBIAN/control"
counted=$(bash "$source/desktop/package/installed-size.sh" "$small")
rm -rf "$small"
[ "$counted" = 13 ] || fail "the Installed-Size of a tree of 13 KiB comes to $counted KiB"

command -v lintian >/dev/null || { echo "lintian is not installed: the package is not checked"; exit 77; }

# The copyright file's Files: patterns name files of the source, as its format wants
# (not where the package installs them).
while read -r pattern; do
  (cd "$source" && compgen -G "$pattern" >/dev/null) || fail "the copyright's \"Files: $pattern\" names nothing in the source"
done < <(sed -n 's/^Files: //p' "$source/desktop/package/copyright" | tr ' ' '\n')
dest=$(mktemp -d)
trap 'chmod -R u+w "$dest"; rm -rf "$dest"' EXIT

BUILD_DIR=$build/package-release bash "$source/scripts/package.sh" >"$dest/package.log" 2>&1 ||
  { cat "$dest/package.log"; fail "the package was not made"; }
deb=$(ls "$build"/package-release/tessaly_*.deb)

lintian --fail-on error,warning --no-cfg "$deb" || fail "lintian finds faults in the package"

size=$(stat -c %s "$deb")
((size < 10 * 1024 * 1024)) || fail "the package packs to $size bytes"

# No maintainer script, trigger or conffile: dpkg removes every file of the package
# and forgets it, with nothing left for a purge, which has nothing of the user's to touch.
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | sort | tr '\n' ' ')
[ "$members" = "control md5sums " ] || fail "the package's control files: $members"

dpkg-deb -x "$deb" "$dest/unpacked"
check_tree "$dest/unpacked/usr"

# Installed-Size says what the unpacked files take, as dpkg counts them.
installed=$(dpkg-deb -f "$deb" Installed-Size)
counted=$(bash "$source/desktop/package/installed-size.sh" "$dest/unpacked")
[ "$installed" = "$counted" ] || fail "Installed-Size is $installed KiB, where the unpacked files take $counted KiB"
