#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the installed tree
# (installed_tree.sh): its programs run from it and build the build tree's site.
#
#   test_install.sh BUILD_DIR SOURCE_DIR SITE_TEST_PROGRAM
set -euo pipefail
build=$1
source=$2
site_test=$3
dest=$(mktemp -d)
trap 'chmod -R u+w "$dest"; rm -rf "$dest"' EXIT
. "$(dirname "$0")/installed_tree.sh"

DESTDIR=$dest/installed cmake --install "$build" --prefix /usr >"$dest/install.log"
check_tree "$dest/installed/usr"

# The site test itself notices an install without one of its templates, resources
# or the disc start program.
for missing in Templates/IndexPageTmpHR.html Templates/Resources/next.png AutoRun/AutoRun.exe; do
  [ -e "$build/bin/$missing" ] || continue
  rm -rf "$dest/partial" && cp -a "$dest/installed/usr" "$dest/partial"
  rm "$dest/partial/share/tessaly/$missing"
  if build_site "$dest/partial/lib/tessaly" >/dev/null; then fail "the site test passed without $missing"; fi
done
