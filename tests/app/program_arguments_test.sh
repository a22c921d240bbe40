#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program as a user starts it, with no display: each argument is
# answered before SDL is touched (without arguments the program would end
# with "no display" and status 1, and SDL might add lines of its own), and a
# start from the wrong folder says where the effect files are read from.
#
#     program_arguments_test.sh PROGRAM VERSION SOURCE_DIR
set -euo pipefail

# In a cross build VELMORA_TEST_EMULATOR names the emulator that runs it.
read -r -a program <<<"${VELMORA_TEST_EMULATOR:-}"
program+=("$1")
version=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect WHAT STATUS STDOUT STDERR [ARGUMENT...]: runs the program with no
# display in an empty folder and compares all three.
expect() {
    local what=$1 status=$2 out=$3 err=$4
    shift 4
    local got=0
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${program[@]}" "$@") \
        >"$work/out" 2>"$work/err" || got=$?
    if [ "$got" != "$status" ] || [ "$(cat "$work/out")" != "$out" ] || [ "$(cat "$work/err")" != "$err" ]; then
        echo "FAIL: $what: status $got (wanted $status)" >&2
        echo "  stdout: $(head -c 300 "$work/out")" >&2
        echo "  stderr: $(head -c 300 "$work/err")" >&2
        failures=$((failures + 1))
    fi
}

usage=$("${program[@]}" --help)
[[ "$usage" == "Usage: velmora [--help | --version]"* ]] || { echo "FAIL: --help prints no usage" >&2; exit 1; }

expect "--help" 0 "$usage" "" --help
expect "-h" 0 "$usage" "" -h
expect "--version" 0 "velmora $version" "" --version
expect "--bogus" 2 "" "velmora: unknown option '--bogus' (try --help)" --bogus
expect "foo bar" 2 "" "velmora: unexpected argument 'foo' (try --help)" foo bar
expect "a control character" 2 "" "velmora: unexpected argument 'a\\x0ab' (try --help)" $'a\nb'
long=$(printf 'x%.0s' $(seq 100))
expect "a long argument" 2 "" "velmora: unknown option '-${long:0:63}...' (try --help)" "-$long"

# Standard output closed fails as a full one does: what was asked for is not
# written, so the status is not 0.
for option in --help --version; do
    for case in ">&-:Bad file descriptor" ">/dev/full:No space left on device"; do
        redirect=${case%%:*}
        got=0
        err=$(cd "$work" && eval '"${program[@]}" "$option" 2>&1 '"$redirect") || got=$?
        if [ "$got" != 1 ] || [ "$err" != "velmora: cannot write to standard output: ${case#*:}" ]; then
            echo "FAIL: $option $redirect: status $got, stderr: $err" >&2
            failures=$((failures + 1))
        fi
    done
done

# As started from the repository's root, the natural mistake.
got=0
err=$(cd "$source_dir" && SDL_VIDEODRIVER=dummy "${program[@]}" 2>&1 >/dev/null) || got=$?
wanted="velmora: cannot load effect data/Shaders/Sprite.fx: data/Shaders/Sprite.fx(1,1): error: \
cannot open the file: No such file or directory (the effect files are read from the working \
directory '$source_dir': run it in runtime/, or use 'bash scripts/run' or the installed velmora)"
if [ "$got" != 1 ] || [ "$err" != "$wanted" ]; then
    echo "FAIL: started in the source tree: status $got, stderr: $err" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
