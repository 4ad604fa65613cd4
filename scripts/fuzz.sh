#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default) from its seed corpus. Fails on any crash, leak
# or sanitizer report.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_FUZZ=ON -DTESSALY_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzz_property_records fuzz_project_file fuzz_image_decoders
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each target from its own seed corpus: "target corpus-folder".
while read -r target corpus; do
  mkdir -p "$work/$target"
  cp "$here/$corpus"/* "$work/$target"/
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$build/fuzz/" "$work/$target" </dev/null
done <<'TARGETS'
fuzz_property_records model/tests/fuzz/corpus
fuzz_project_file app/shell/tests/fuzz/corpus
fuzz_image_decoders platform/imaging/tests/fuzz/corpus
TARGETS
