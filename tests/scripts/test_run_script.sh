#!/usr/bin/env bash
# scripts/run.sh with a stand-in build and programs that note what they were given:
# "-j N" goes to the build, every other argument to the program; the build asks for
# the programs' packages and targets only, and a build folder it makes has the tests
# and benchmarks off, while one already configured keeps its settings; scripts/test.sh
# turns the tests on.
#
#   test_run_script.sh SOURCE_DIR
set -euo pipefail
source=$1
fail() { echo "$*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/build/bin"
cp "$source"/scripts/{run,test}.sh "$work/tree/scripts/"
printf '#!/bin/sh\necho "$TESSALY_DEPS $*" >"%s/built"\n' "$work" >"$work/tree/scripts/build.sh"
for p in Tessaly Ombrell; do
  printf '#!/bin/sh\necho "%s $*" >"%s/started"\n' "$p" "$work" >"$work/build/bin/$p"
done
chmod +x "$work"/build/bin/*
printf '#!/bin/sh\n' >"$work/ctest"
chmod +x "$work/ctest"

# the arguments, separated by ";" | what the build is given | what is started
off="-DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF --target TessalyPrograms"
cases=(
  "|run $off|Tessaly "
  "-j;2|run -j 2 $off|Tessaly "
  "-j3;--version|run -j3 $off|Tessaly --version"
  "ombrell;-j;4;my trip.qxz|run -j 4 $off|Ombrell my trip.qxz"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args built started <<<"$c"
  IFS=';' read -ra argv <<<"$args"
  rm -f "$work/built" "$work/started"
  env -u TESSALY_DEPS BUILD_DIR="$work/build" bash "$work/tree/scripts/run.sh" "${argv[@]}" ||
    fail "run.sh $args failed"
  [ "$(cat "$work/built")" = "$built" ] || fail "run.sh $args builds with: $(cat "$work/built"), not: $built"
  [ "$(cat "$work/started")" = "$started" ] || fail "run.sh $args starts: $(cat "$work/started"), not: $started"
done
# A build folder already configured (by scripts/test.sh, say) keeps its tests.
touch "$work/build/CMakeCache.txt"
env -u TESSALY_DEPS BUILD_DIR="$work/build" bash "$work/tree/scripts/run.sh" -j 2
[ "$(cat "$work/built")" = "run -j 2 --target TessalyPrograms" ] ||
  fail "run.sh in a configured build folder builds with: $(cat "$work/built")"
env -u TESSALY_DEPS PATH="$work:$PATH" BUILD_DIR="$work/build" bash "$work/tree/scripts/test.sh" -j 2
[ "$(cat "$work/built")" = " -DTESSALY_BUILD_TESTS=ON -j 2" ] ||
  fail "test.sh builds with: $(cat "$work/built")"
echo "run.sh builds the programs alone, with -j N for the build and the rest for the program"
