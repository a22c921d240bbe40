# SPDX-License-Identifier: MIT
# Sourced by the measuring scripts: their private X server and the CPU
# reading of a process. The caller keeps $work (a scratch folder) and ends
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

cpu_ticks() {  # utime + stime; the fields after the parenthesised name
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
