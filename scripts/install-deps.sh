#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tessaly need; with "build"
# (as scripts/package.sh asks, the tests and benchmarks off) only those that building
# the programs needs, and nothing from the network beyond them; with "run" (as
# scripts/run.sh asks) those and what the programs use as they run.
# Idempotent: installs only what is missing, and refreshes the package lists only then.
set -euo pipefail
what=${1:-all}
case $what in
  all | run | build) ;;
  *) echo "usage: install-deps.sh [all|run|build]" >&2; exit 2 ;;
esac

# Building the programs, their disc start program and their package.
build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libjpeg62-turbo-dev libpng-dev libgif-dev libexif-dev libtiff-dev
  libhunspell-dev libburn-dev libisofs-dev
  gcc-mingw-w64-i686-win32
)
# What the programs use as they run (the package's dependencies): the page fonts, the
# English dictionary, the browser opener, Qt's image formats, icon engine and icon theme.
run_packages=(
  libqt6svg6 qt6-image-formats-plugins
  hunspell-en-us
  fonts-liberation2 fonts-comic-neue xdg-utils adwaita-icon-theme
)
# The tests, benchmarks, sanitizer and fuzz builds.
test_packages=(
  clang libclang-rt-dev python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  hunspell-de-de hunspell-fr hunspell-ru hunspell-el
  genisoimage libtiff-tools
  xvfb
  desktop-file-utils appstream file
  chromium nodejs
)
packages=("${build_packages[@]}")
[ "$what" = build ] || packages+=("${run_packages[@]}")
[ "$what" != all ] || packages+=("${test_packages[@]}")

# Root installs itself; anyone else through sudo, where there is one that lets this
# user in (without a password, or with one typed at the terminal).
sudo_cmd=()
can_install=1
no_sudo="There is no sudo to install them with"
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    can_install=0
  else
    sudo_cmd=(sudo)
    no_sudo="sudo does not let this user install them"
  fi
fi
# Whether sudo lets this user in, asked once and only when something is to be installed.
sudo_lets_in() {
  ((${#sudo_cmd[@]})) || return 0
  sudo -n true 2>/dev/null && return 0
  [ -t 0 ] && sudo -v && return 0
  can_install=0
  return 1
}
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if ((!can_install)) || ! sudo_lets_in; then
    echo "install-deps.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "$no_sudo; as root, install them with:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$what" = all ] || exit 0

# A package that only some tests need: where it cannot be had, those tests are skipped.
install_optional() {
  local package=$1 command=$2 tests=$3
  command -v "$command" >/dev/null 2>&1 && return 0
  if ((!can_install)) || ! sudo_lets_in; then
    echo "$package is not installed (as root: apt-get install $package); $tests will be skipped"
    return 0
  fi
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$package" ||
    { "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$package"; } ||
    echo "$package is not available; $tests will be skipped"
}
# Debian's nodejs comes without npm (other builds of nodejs carry their own).
install_optional npm npm "the browser test"
# The package test's checker.
install_optional lintian lintian "the package test"

# The browser test's driver (playwright-core from npm), pinned by its lock file.
browser_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/browser"
if [ -f "$browser_tests/package-lock.json" ] && [ ! -d "$browser_tests/node_modules/playwright-core" ]; then
  (cd "$browser_tests" && npm ci --no-audit --no-fund) || echo "npm could not install the browser test driver; the browser test will be skipped"
fi
