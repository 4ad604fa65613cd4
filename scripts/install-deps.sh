#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tessaly need.
# Idempotent: installs only what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev python3
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev libexif-dev qt6-image-formats-plugins
  libhunspell-dev hunspell-en-us hunspell-de-de hunspell-fr hunspell-ru hunspell-el
  libburn-dev libisofs-dev genisoimage
  fonts-liberation2 fonts-comic-neue xvfb xdg-utils
  desktop-file-utils appstream file
  chromium nodejs
  gcc-mingw-w64-i686-win32
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's nodejs comes without npm (other builds of nodejs carry their own).
if ! command -v npm >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm ||
    { "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm; } ||
    echo "npm is not available; the browser test will be skipped"
fi

# The browser test's driver (playwright-core from npm), pinned by its lock file.
browser_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/browser"
if [ -f "$browser_tests/package-lock.json" ] && [ ! -d "$browser_tests/node_modules/playwright-core" ]; then
  (cd "$browser_tests" && npm ci --no-audit --no-fund) || echo "npm could not install the browser test driver; the browser test will be skipped"
fi
