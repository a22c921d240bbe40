#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the program costs on the native Wayland path (SDL's Wayland driver,
# under a private headless sway) beside its X11 path (a private Xvfb), in one
# run: the process's and the display server's CPU (/proc/PID/stat) over a
# window in motion (from 2 s after the start, the body falling and swinging)
# and at rest (after REST_WAIT more seconds without keys), and the same of
# bare_flip (fill and flip at 60 Hz) and bare_caption (the program's own SDL
# calls of a frame alone) on each.
# Usage: bench/wayland_cpu.sh [build-dir]; REST_WAIT, CPU_SECONDS change the sizes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rest_wait="${REST_WAIT:-65}"
cpu_seconds="${CPU_SECONDS:-20}"

work="$(mktemp -d)"
server=""
compositor=""
compositor_folder=""
program=""
source "$root/bench/private_xvfb.sh"
cleanup() {
    end_processes $program $compositor $server
    rm -rf "$work" $compositor_folder
}
trap cleanup EXIT

source "$root/bench/private_sway.sh"
start_private_xvfb 1024x768x24
start_private_sway
echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1)"

# Starts a program in runtime/ on one of the two displays; its pid in $program.
start() {
    local display="$1"
    shift
    local driver=x11
    [ "$display" = wayland ] && driver=wayland
    (cd "$root/runtime" && SDL_VIDEODRIVER=$driver exec "$@") >"$work/out.log" 2>&1 &
    program=$!
}
# The program's and the display server's share of a core over cpu_seconds.
cpu_of() { share_of_a_core "$program" "$1" "$cpu_seconds" server; }

for display in wayland x11; do
    of="$server"
    [ "$display" = wayland ] && of="$compositor"
    start "$display" "$build/velmora"
    sleep 2
    echo "$display, velmora in motion: $(cpu_of "$of")"
    sleep "$rest_wait"
    echo "$display, velmora at rest: $(cpu_of "$of")"
    stop
    for bare in bare_flip bare_caption; do
        start "$display" "$build/bench/$bare"
        sleep 2
        echo "$display, $bare: $(cpu_of "$of")"
        stop
    done
done
