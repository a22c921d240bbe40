#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the running program costs at 60 Hz, next to a bare SDL program that only
# fills and flips an 800x600 frame, both on one private Xvfb server in one run.
# Each process's CPU (utime + stime from /proc/PID/stat) is read over a window
# after a warm-up. With several rounds the two take turns, a window each per
# round, so that a busy spell of a shared host falls on both alike; the totals
# are over all rounds. Usage: bench/measure_cpu.sh [build-dir] [seconds] [warm-up] [rounds]
# VELMORA_BENCH_SCREEN sets the server's screen (1024x768x24 by default; say 1024x768x16).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${2:-10}"
warmup="${3:-2}"
rounds="${4:-1}"
ticks_per_second="$(getconf CLK_TCK)"

work="$(mktemp -d)"
server=""
program=""
source "$root/bench/private_xvfb.sh"
cleanup() {
    end_processes $program $server
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb "${VELMORA_BENCH_SCREEN:-1024x768x24}"


# Runs a program in runtime/ and leaves the CPU ticks it takes over the window
# in $ticks; not in a subshell, so that the exit trap knows the program's pid.
measure() {
    (cd "$root/runtime" && exec "$@") >"$work/out.log" 2>&1 &
    program=$!
    sleep "$warmup"
    kill -0 "$program" 2>/dev/null || { echo "$1 exited early:" >&2; cat "$work/out.log" >&2; exit 1; }
    local before after
    before="$(cpu_ticks "$program")"
    sleep "$seconds"
    after="$(cpu_ticks "$program")"
    kill -TERM "$program"
    wait "$program" 2>/dev/null || true
    program=""
    ticks=$((after - before))
}

percent() {  # ticks over rounds windows, as a percentage of one core
    awk -v t="$1" -v hz="$ticks_per_second" -v s="$((seconds * rounds))" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

velmora_ticks=0
bare_ticks=0
for _ in $(seq "$rounds"); do
    measure "$build/velmora"
    velmora_ticks=$((velmora_ticks + ticks))
    measure "$build/bench/bare_flip"
    bare_ticks=$((bare_ticks + ticks))
done
velmora="$(percent "$velmora_ticks")"
bare="$(percent "$bare_ticks")"
echo "velmora:   $velmora% of a core"
echo "bare_flip: $bare% of a core"
awk -v v="$velmora_ticks" -v b="$bare_ticks" 'BEGIN { if (b > 0) printf "ratio:     %.2f\n", v / b }'
