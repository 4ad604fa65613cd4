#!/usr/bin/env bash
# A test program whose temporary home cannot be made (TMPDIR names a missing folder, or
# one it may not write) stops at once with an error naming the folder, and runs no test:
# none may write into the real home, or into the root folder as a home of "" would. Run
# as an ordinary user ("nobody" when started as root), who could not write there either.
#
#   test_missing_home.sh TEST_PROGRAM...
set -uo pipefail
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
for program in "$@"; do
  if ! "${as_user[@]}" test -x "$program"; then
    echo "SKIP: $program cannot be run by an ordinary user here"; exit 77
  fi
  for tmp in "/nonexistent-tessaly-tmp-$$" /; do
    out=$(cd / && "${as_user[@]}" env TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen "$program" --gtest_filter='-*' 2>&1)
    status=$?
    if [ "$status" -eq 0 ]; then
      echo "FAIL: $program went on without its temporary home in $tmp:"; echo "$out"; exit 1
    fi
    if ! grep -qF "The tests' temporary home cannot be made in '$tmp'" <<<"$out"; then
      echo "FAIL: $program did not say why it stopped:"; echo "$out"; exit 1
    fi
  done
done
echo "every program stopped"
