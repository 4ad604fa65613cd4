# The start every browser test shares, sourced after it sets "here": skip (exit 77)
# when Chromium or the browser driver is not available, or fail instead when
# TESSALY_REQUIRE_BROWSER is set (as CI sets it); then "out", the folder the page
# under test is written to (TESSALY_E2E_OUT, or a temporary one removed at exit).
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
# The browser's profile, dconf's and npm's caches go into a home of the test's own, gone
# at its end: never into the real home. (npm still reads the user's own settings.)
test_home="$(mktemp -d)"
export npm_config_userconfig="${npm_config_userconfig:-$HOME/.npmrc}"
export HOME="$test_home" XDG_CONFIG_HOME="$test_home/.config" XDG_CACHE_HOME="$test_home/.cache" \
  npm_config_cache="$test_home/.npm"
trap 'rm -rf "$test_home"' EXIT
# The browser tests run side by side: the driver is looked for, and installed by the
# first that finds it missing, under one lock, so that none runs its page while another
# installs the driver (npm ci takes away what it finds and fills the folder anew).
(cd "$here" && flock "$here/run.sh" sh -c '[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund' \
  >/dev/null 2>&1) || skip "npm could not install playwright-core"

out="${TESSALY_E2E_OUT:-}"
cleanup=""
if [ -z "$out" ]; then
  # A folder of its own inside the temporary one: the template output log is written
  # beside the page's folder, and goes with it.
  cleanup="$(mktemp -d)"
  out="$cleanup/page"
  mkdir "$out"
fi
trap 'rm -rf "$test_home"; [ -n "$cleanup" ] && rm -rf "$cleanup"' EXIT
