#!/usr/bin/env bash
# Checks that the Debian package is reproducible: makes it twice with
# scripts/package.sh, from two clean clones of the last commit in folders whose paths
# differ in length, with the umasks 022 and 0002, and compares the two .deb files
# byte for byte. Where they differ, names the files of the package that do. Slow (two Release builds of their own), so
# not part of the test suite; CMAKE_BUILD_PARALLEL_LEVEL sets each build's jobs.
#
#   check-reproducible.sh [WORK_DIR]    (default: a new temporary folder, removed after)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${1:-}" ]; then
  work=$(mkdir -p "$1" && cd "$1" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

debs=()
# Each clone and build with a umask of its own: the usual 022, and the 0002 of many
# desktop users (their clone's files are group-writable, too).
for build in "a 022" "a-much-longer-folder-name/with/more/parts 0002"; do
  read -r folder mask <<<"$build"
  clone=$work/$folder/tessaly
  rm -rf "$clone"
  mkdir -p "$(dirname "$clone")"
  (umask "$mask" && git clone --quiet --no-hardlinks "$here" "$clone")
  echo "Making the package in $clone (umask $mask)"
  # Made at different times, too: every time stamp must come from the sources.
  (umask "$mask" && cd "$clone" && CCACHE_DISABLE=1 bash scripts/package.sh >"$work/$(basename "$folder").log" 2>&1) ||
    { tail -n 40 "$work/$(basename "$folder").log"; echo "the package was not made in $clone"; exit 1; }
  debs+=("$(ls "$clone"/build-package/tessaly_*.deb)")
done

if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "reproducible: $(basename "${debs[0]}") is the same in both folders ($(sha256sum <"${debs[0]}" | cut -d' ' -f1))"
  exit 0
fi
echo "NOT reproducible: ${debs[0]} and ${debs[1]} differ"
for i in 0 1; do
  mkdir -p "$work/unpacked$i/control"
  dpkg-deb -x "${debs[$i]}" "$work/unpacked$i/data"
  dpkg-deb -e "${debs[$i]}" "$work/unpacked$i/control"
  dpkg-deb --fsys-tarfile "${debs[$i]}" | tar -tv --full-time >"$work/unpacked$i/listing"
done
diff "$work/unpacked0/listing" "$work/unpacked1/listing" || true
diff -rq "$work/unpacked0" "$work/unpacked1" || true
exit 1
