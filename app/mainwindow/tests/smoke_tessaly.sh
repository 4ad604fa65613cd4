#!/usr/bin/env bash
# Starts the built program offscreen in a private home: it must
# stay up, and leave its per-user folders and the published title behind;
# the desktop entry it names itself by is one of desktop/.
set -u
program=$1
desktop=$(cd "$(dirname "$0")/../../../desktop" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen
export TESSALY_SAY_DESKTOP_ENTRY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$program" >"$home/out.txt" 2>&1 &
pid=$!
# A loaded machine may take a while to show the window: wait (up to a minute) for
# the per-user folders and the published title, then give it a few more seconds.
started() { [ -d "$XDG_DATA_HOME/Tessaly" ] && grep -rqs "APPTITLE=Tessaly" "$XDG_CONFIG_HOME"; }
for _ in $(seq 60); do
  kill -0 "$pid" 2>/dev/null || break
  started && break
  sleep 1
done
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  echo "Tessaly ended early:"; cat "$home/out.txt"; exit 1
fi
kill -TERM "$pid"; wait "$pid" 2>/dev/null
if grep -qiE "AddressSanitizer|runtime error|Segmentation" "$home/out.txt"; then
  cat "$home/out.txt"; exit 1
fi
[ -d "$XDG_DATA_HOME/Tessaly" ] || { echo "no per-user data folder"; exit 1; }
grep -rqs "APPTITLE=Tessaly" "$XDG_CONFIG_HOME" || { echo "no published title"; ls -R "$XDG_CONFIG_HOME"; exit 1; }
entry=$(sed -n 's/^desktop entry: //p' "$home/out.txt")
[ -n "$entry" ] || { echo "Tessaly named no desktop entry:"; cat "$home/out.txt"; exit 1; }
[ -f "$desktop/$entry.desktop" ] || { echo "Tessaly names itself $entry; desktop/ has no $entry.desktop"; exit 1; }
echo "Tessaly started and stayed up, named $entry"
