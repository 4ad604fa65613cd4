#!/usr/bin/env bash
# The Installed-Size of a package's unpacked tree, in KiB, as dpkg counts it: each file
# and link its size in KiB rounded up (a file of several hard links once), each folder
# (the tree's own too) and anything else 1 KiB; the control folder DEBIAN left out.
#
#   installed-size.sh TREE
set -euo pipefail
cd "$1"
find . -path ./DEBIAN -prune -o -printf '%y %s %i %n\n' |
  awk '$1 != "f" && $1 != "l" { kib += 1; next }
       $4 > 1 && seen[$3]++ { next }
       { kib += int(($2 + 1023) / 1024) }
       END { print kib + 0 }'
