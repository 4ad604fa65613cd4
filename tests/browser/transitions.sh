#!/usr/bin/env bash
# Fills the transitions preview page with every catalogue entry (through the views'
# test binary) and plays each entry in headless Chromium.
#   transitions.sh <views test binary>
# Exits 77 (skipped) when Chromium or the browser driver is not available, or fails
# instead when TESSALY_REQUIRE_BROWSER is set (as CI sets it).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tests_bin="$1"

skip() {
  if [ -n "${TESSALY_REQUIRE_BROWSER:-}" ]; then
    echo "FAIL: $1 (the browser test is required here)"; exit 1
  fi
  echo "SKIP: $1"; exit 77
}

if [ -z "${TESSALY_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  skip "chromium not found"
fi
command -v node >/dev/null || skip "node not found"
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && flock "$here/run.sh" npm ci --no-audit --no-fund >/dev/null 2>&1) || skip "npm could not install playwright-core"
fi

out="${TESSALY_E2E_OUT:-}"
cleanup=""
if [ -z "$out" ]; then
  out="$(mktemp -d)"
  cleanup="$out"
fi
trap '[ -n "$cleanup" ] && rm -rf "$cleanup"' EXIT
TESSALY_E2E_OUT="$out" QT_QPA_PLATFORM=offscreen "$tests_bin" --gtest_filter='TransitionPreviewPage.FilledWithTheWholeCatalogue' >/dev/null || {
  echo "the preview page could not be written"; exit 1; }
node "$here/transitions.test.js" "$out/TransPreview.html"
