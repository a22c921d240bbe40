#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The frame and the step of the wasm32 build (under node, scalar and SIMD128
# lanes) beside the native build's best lanes, in one run, as ratios to
# native; then the site's size, raw and gzip -9. Takes the trees that
# scripts/build and scripts/test-wasm built:
#   bash bench/web_vs_native.sh   (taskset -c 0,1 bash bench/... on two cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$("$root/build/bench/frame_and_step_timing" | grep " frame_us ")"
wasm="$(cd "$root/build-web" && node bench/frame_and_step_timing.js | grep " frame_us ")"
echo "$native" | sed 's/^/native /'
echo "$wasm" | sed 's/^/wasm   /'
{
  echo "$native" | sed 's/^/native /'
  echo "$wasm" | sed 's/^/wasm /'
} | awk '
  $1 == "native" { if (!best_frame || $4 < best_frame) { best_frame = $4; best_step = $6; best = $2 } }
  $1 == "wasm" { frame[$2] = $4; step[$2] = $6 }
  END {
    printf "native best lanes: %s\n", best
    for (level in frame)
      printf "wasm %-8s frame %.2fx native, step %.2fx native\n", level, frame[level] / best_frame,
             step[level] / best_step
  }'
site="$root/build-web/site"
raw=0
packed=0
for file in "$site"/*; do
  raw=$((raw + $(stat -c %s "$file")))
  packed=$((packed + $(gzip -9 -c "$file" | wc -c)))
done
echo "site: $raw bytes raw, $packed bytes gzip -9 (each file compressed on its own)"
