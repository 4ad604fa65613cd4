#!/usr/bin/env bash
# Builds the sample site with the whole-site test and opens it in headless Chromium.
#   run.sh <generator test binary> [links|visitor]   (the part of site.test.js to run)
# Exits 77 (skipped) when Chromium or the browser driver is not available, or
# fails instead when TESSALY_REQUIRE_BROWSER is set (as CI sets it).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tests_bin="$1"
part="${2:-}"

. "$here/common.sh"
TESSALY_E2E_OUT="$out" "$tests_bin" --gtest_filter='WholeSite.BuildsEveryOutput*' >/dev/null || {
  echo "the sample site could not be built"; exit 1; }
node "$here/site.test.js" "$out" $part
