# SPDX-License-Identifier: MIT
# Sourced by the measuring scripts: their private X server, the CPU reading
# of a process, and the ending of the one measured. The caller keeps $work (a scratch folder) and ends
# $server on exit.

# start_private_xvfb SCREEN: the server picks a free display itself and
# writes its number to fd 3; sets server and exports DISPLAY.
start_private_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
}

# end_processes PID...: each ended with SIGTERM and waited for; an empty or
# gone one is passed over.
end_processes() {
    for pid in "$@"; do
        kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
}

cpu_ticks() {  # utime + stime; the fields after the parenthesised name
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# share_of_a_core PROGRAM SERVER SECONDS SERVER-NAME: both processes' CPU over
# the next SECONDS, as percentages of one core.
share_of_a_core() {
    local p0 s0 p1 s1
    p0="$(cpu_ticks "$1")"
    s0="$(cpu_ticks "$2")"
    sleep "$3"
    p1="$(cpu_ticks "$1")"
    s1="$(cpu_ticks "$2")"
    awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v hz="$(getconf CLK_TCK)" -v t="$3" -v name="$4" \
        'BEGIN { printf "process %.2f%% of a core, %s %.2f%%\n", 100 * p / hz / t, name, 100 * s / hz / t }'
}

stop() {  # ends $program, the one the caller started
    kill -TERM "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
}
