#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default; the image decoders that long for each kind of picture)
# from its seed corpus. Fails on any crash, leak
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
# Each target from its own seed corpus: "target corpus-folder [seeds]"; the image
# decoders once a kind, each from the seeds of its kind (by their names' endings), so
# that every kind has its FUZZ_SECONDS.
while read -r target corpus seeds; do
  run="$work/$target-${seeds//[^a-z]/}"
  mkdir -p "$run"
  # shellcheck disable=SC2086 # the seeds are a pattern
  cp "$here/$corpus"/${seeds:-*} "$run"/
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$build/fuzz/" "$run" </dev/null
done <<'TARGETS'
fuzz_property_records model/tests/fuzz/corpus
fuzz_project_file app/shell/tests/fuzz/corpus
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.jpg
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.png
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.gif
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.tif
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.bmp
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.tga
fuzz_image_decoders platform/imaging/tests/fuzz/corpus *.p[bgp]m
TARGETS
