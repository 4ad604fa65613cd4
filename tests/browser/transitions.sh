#!/usr/bin/env bash
# Fills the transitions preview page with every catalogue entry (through the views'
# test binary) and plays each entry in headless Chromium.
#   transitions.sh <views test binary>
# Exits 77 (skipped) when Chromium or the browser driver is not available, or fails
# instead when TESSALY_REQUIRE_BROWSER is set (as CI sets it).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tests_bin="$1"

. "$here/common.sh"
TESSALY_E2E_OUT="$out" QT_QPA_PLATFORM=offscreen "$tests_bin" --gtest_filter='TransitionPreviewPage.FilledWithTheWholeCatalogue' >/dev/null || {
  echo "the preview page could not be written"; exit 1; }
node "$here/transitions.test.js" "$out/TransPreview.html"
