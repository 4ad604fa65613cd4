#!/usr/bin/env bash
# Builds Tessaly and starts the program; "run.sh ombrell [project file]" starts
# the disc writer Ombrell instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/build.sh"
if [ "${1:-}" = ombrell ]; then
  shift
  exec "$build/bin/Ombrell" "$@"
fi
if [ -x "$build/bin/Tessaly" ]; then
  exec "$build/bin/Tessaly" "$@"
fi
echo "Built everything in $build; the Tessaly program is not part of this build yet."
