#!/usr/bin/env bash
# Runs each program with --help and with --version where no display is to be had (no
# DISPLAY, no WAYLAND_DISPLAY, QT_QPA_PLATFORM unset): each prints its usage, whose first
# line is the synopsis of its manual page, or its version, and ends with status 0 at once,
# opening no window and making no per-user folder.
# Arguments: the version, then pairs of program and manual page.
set -u
version=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# The synopsis as the manual page gives it: ".B name" and ".RI [ word ...]" lines joined.
synopsis() {
  sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$1" | sed '1d;$d' |
    sed -E 's/^\.(B|RI|I|BR) //; s/\[ /[/g; s/ \]/]/g' | paste -sd' '
}
while [ $# -ge 2 ]; do
  program=$1 page=$2
  shift 2
  name=$(basename "$program")
  expected="Usage: $(synopsis "$page")"
  for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/.config" \
      XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" timeout 20 "$program" "$option" 2>"$home/err")
    status=$?
    [ "$status" -eq 0 ] || fail "$name $option ended with $status: $(cat "$home/err")"
    [ -s "$home/err" ] && fail "$name $option wrote to standard error: $(cat "$home/err")"
    case $option in
    --help)
      first=$(printf '%s\n' "$out" | head -n1)
      [ "$first" = "$expected" ] || fail "$name --help begins \"$first\", the manual page's synopsis is \"$expected\""
      printf '%s\n' "$out" | grep -q -- '--version' || fail "$name --help does not name --version"
      ;;
    --version)
      printf '%s\n' "$out" | head -n1 | grep -qx "[A-Z][a-z]* $version" ||
        fail "$name --version printed \"$out\", not the version $version"
      ;;
    esac
  done
done
[ -e "$home/.local/share" ] && fail "a per-user folder was made: $(ls -R "$home/.local/share")"
[ "$failed" -eq 0 ] && echo "both programs answered --help and --version without a display"
exit "$failed"
