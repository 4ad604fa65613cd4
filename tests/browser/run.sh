#!/usr/bin/env bash
# Builds the sample site with the whole-site test and opens it in headless Chromium.
#   run.sh <generator test binary>
# Exits 77 (skipped) when Chromium or the browser driver is not available.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tests_bin="$1"

if [ -z "${TESSALY_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  echo "SKIP: chromium not found"; exit 77
fi
command -v node >/dev/null || { echo "SKIP: node not found"; exit 77; }
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund >/dev/null 2>&1) || { echo "SKIP: npm could not install playwright-core"; exit 77; }
fi

out="${TESSALY_E2E_OUT:-}"
cleanup=""
if [ -z "$out" ]; then
  out="$(mktemp -d)"
  cleanup="$out"
fi
trap '[ -n "$cleanup" ] && rm -rf "$cleanup"' EXIT
TESSALY_E2E_OUT="$out" "$tests_bin" --gtest_filter='WholeSite.BuildsEveryOutput*' >/dev/null || {
  echo "the sample site could not be built"; exit 1; }
node "$here/site.test.js" "$out"
