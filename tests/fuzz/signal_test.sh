#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A fuzz target sent SIGTERM while it waits for its input ends by that signal
# (SDL, once up, would catch it), and leaves no input file of its own in the
# temporary folder.
#
#     signal_test.sh FUZZ_TARGET
set -euo pipefail

target=$1
# In a cross build VELMORA_TEST_EMULATOR names the emulator that runs it.
read -r -a emulator <<<"${VELMORA_TEST_EMULATOR:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputFiles() { find /tmp -maxdepth 1 -name 'velmora-effect-fuzz-*' 2>/dev/null | sort; }

before=$(inputFiles)
mkfifo "$work/input"
"${emulator[@]}" "$target" "$work/input" >/dev/null &
pid=$!
# Returns once the target opens its input, so it is set up by now; then it
# waits for the input's bytes.
exec 3>"$work/input"
kill -TERM "$pid"
# Had the signal been caught, the target now reads an empty input and ends 0.
exec 3>&-
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || { echo "FAIL: $target ended with status $status, not by SIGTERM" >&2; exit 1; }

left=$(comm -13 <(echo "$before") <(inputFiles))
[ -z "$left" ] || { echo "FAIL: $target left $left behind" >&2; exit 1; }
echo "$target ended by SIGTERM and left nothing behind"
