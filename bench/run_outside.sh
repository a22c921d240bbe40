#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The running program against bare SDL programs, measured from outside as a
# user sees them, on one private Xvfb server, the programs taking turns:
#   latency      XTest presses of '1' to the first change of the window that
#                shows the white dot moved (key_latency), against bare_poll_flip
#   first frame  exec to the window's first non-black pixels (first_frame)
#   cpu          the process's and the X server's CPU after a minute without
#                keys (at rest) and in the first seconds (in motion), against
#                bare_flip, and bare_caption (the program's own SDL calls of a
#                frame alone: the floor at rest)
#   hog          frame intervals over 20 ms with stress-ng on every core
#                (frame_intervals), against bare_flip
# Usage: bench/run_outside.sh [build-dir] [part...]   (parts: latency first cpu hog; all by default)
# PRESSES, RUNS, REST_WAIT, CPU_SECONDS, HOG_SECONDS and HOG_ROUNDS change the sizes; VELMORA names
# another build of the program to measure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
parts="${*:-latency first cpu hog}"
presses="${PRESSES:-200}"
runs="${RUNS:-20}"
rest_wait="${REST_WAIT:-65}"
cpu_seconds="${CPU_SECONDS:-20}"
hog_seconds="${HOG_SECONDS:-60}"
hog_rounds="${HOG_ROUNDS:-2}"
velmora="${VELMORA:-$build/velmora}"  # another build of the program may be compared
bare_flip="$build/bench/bare_flip"
bare_poll="$build/bench/bare_poll_flip"
bare_caption="$build/bench/bare_caption"

work="$(mktemp -d)"
server=""
program=""
hog=""
source "$root/bench/private_xvfb.sh"
cleanup() {
    end_processes $hog $program $server
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb 1024x768x24
echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1)"

# Starts a program in runtime/, as the program is run; its pid in $program.
start() {
    (cd "$root/runtime" && exec "$@") >"$work/out.log" 2>&1 &
    program=$!
}
# The program's and the server's share of a core over cpu_seconds.
cpu_of() { share_of_a_core "$program" "$server" "$cpu_seconds" "X server"; }

for part in $parts; do
    case "$part" in
    latency)
        start "$velmora"
        sleep 3
        echo "latency: $("$build/bench/key_latency" "FPS: " "$presses")"
        stop
        start "$bare_poll"
        sleep 1
        echo "latency: $("$build/bench/key_latency" "bare poll flip" "$presses")"
        stop
        ;;
    first)
        (cd "$root/runtime" && "$build/bench/first_frame" "$runs" "$velmora" "$bare_poll") |
            sed 's/^/first frame: /'
        ;;
    cpu)
        start "$velmora"
        sleep 2
        echo "cpu in motion, velmora: $(cpu_of)"
        sleep "$rest_wait"
        echo "cpu at rest, velmora: $(cpu_of)"
        stop
        start "$bare_flip"
        sleep 2
        echo "cpu, bare_flip: $(cpu_of)"
        stop
        start "$bare_caption"
        sleep 2
        echo "cpu, bare_caption: $(cpu_of)"
        stop
        ;;
    hog)
        stress-ng --cpu "$(nproc)" --quiet &
        hog=$!
        sleep 2
        # In turns, the order flipped each round, so that neither program
        # always meets the hog first.
        for round in $(seq "$hog_rounds"); do
            order="velmora bare"
            [ $((round % 2)) -eq 0 ] && order="bare velmora"
            for which in $order; do
                if [ "$which" = velmora ]; then
                    start "$velmora"
                    echo "hog: $("$build/bench/frame_intervals" "FPS: " "$hog_seconds")"
                else
                    start "$bare_flip"
                    echo "hog: $("$build/bench/frame_intervals" "bare flip" "$hog_seconds")"
                fi
                stop
            done
        done
        kill -TERM "$hog" 2>/dev/null || true
        wait "$hog" 2>/dev/null || true
        hog=""
        ;;
    *) echo "unknown part: $part" >&2; exit 2 ;;
    esac
done
