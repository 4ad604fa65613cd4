#!/usr/bin/env bash
# Builds Tessaly and runs every test: the build as scripts/build.sh makes it (its
# arguments go there), with the tests on (scripts/run.sh makes a build folder without
# them), the tests $CTEST_PARALLEL_LEVEL at a time, else one a core.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/build.sh" -DTESSALY_BUILD_TESTS=ON "$@"
# The browser tests' driver, installed once before they start side by side (each then
# finds it there instead of installing it beside another's running page).
browser=$here/tests/browser
# npm's cache goes into a temporary folder, not the user's home.
if command -v npm >/dev/null && [ ! -d "$browser/node_modules/playwright-core" ]; then
  cache=$(mktemp -d)
  (cd "$browser" && npm_config_cache="$cache" flock "$browser/run.sh" npm ci --no-audit --no-fund >/dev/null 2>&1) || true
  rm -rf "$cache"
fi
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
