#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/setup on a system without apt: it names the packages and goes on
# when what they provide is found, and fails naming what is not.
#
#     setup_test.sh SOURCE_DIR
set -euo pipefail

setup="$1/scripts/setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every command on the PATH but apt-get and dpkg-query.
mkdir "$work/bin"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    # A name already linked from an earlier folder stays as it is.
    [ -d "$folder" ] && ln -s "$folder"/* "$work/bin/" 2>/dev/null || true
done
rm -f "$work/bin/apt-get" "$work/bin/dpkg-query"
without_apt() { PATH="$work/bin" "$@"; }

out=$(without_apt bash "$setup" run 2>&1) || fail "setup run refused a system that has everything: $out"
[[ "$out" == *"libsdl1.2-compat-dev"* ]] || fail "setup run does not name the packages: $out"
[[ "$out" != *"libgtest-dev"* ]] || fail "setup run names a test package: $out"
[[ "$out" == *"were found; going on"* ]] || fail "setup run does not say it goes on: $out"
out=$(without_apt bash "$setup" test 2>&1) || fail "setup test refused a system that has everything: $out"
[[ "$out" == *"libgtest-dev"* ]] || fail "setup test does not name the test packages: $out"

# pkg-config finds no library at all.
status=0
out=$(PKG_CONFIG_LIBDIR="$work/none" PKG_CONFIG_PATH= without_apt bash "$setup" run 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "setup run with no libraries ended with status $status: $out"
[[ "$(tail -n 1 <<<"$out")" == "Not found: libsdl1.2-compat-dev libsdl-ttf2.0-dev libx11-dev libxext-dev libpng-dev" ]] ||
    fail "setup run does not name the missing libraries: $out"

# A user who cannot install: no package installed, next to no command found,
# no sudo. The run and test
# commands stop at once with one line that names the packages and the command
# that installs them, before anything is built.
mkdir "$work/bin-user"
for tool in bash dirname id grep sed cat setpriv apt-get; do ln -s "$(command -v "$tool")" "$work/bin-user/"; done
printf '#!/bin/sh\nexit 1\n' >"$work/bin-user/dpkg-query"
chmod 0755 "$work/bin-user/dpkg-query"
mkdir -p "$work/tree/scripts"
cp "$1/scripts/setup" "$1/scripts/run" "$1/scripts/test" "$1/scripts/build" "$work/tree/scripts/"
chmod -R a+rX "$work"
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
for command in run test; do
    status=0
    out=$(PATH="$work/bin-user" "${as_user[@]}" bash "$work/tree/scripts/$command" </dev/null 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "scripts/$command without sudo ended with status $status: $out"
    [ "$(wc -l <<<"$out")" -eq 1 ] || fail "scripts/$command without sudo said more than one line: $out"
    [[ "$out" == "setup: missing Debian packages: g++ cmake "*"; install them as root with: apt-get install"*" libpng-dev"* ]] ||
        fail "scripts/$command without sudo does not name the packages and the command: $out"
    [ ! -e "$work/tree/build" ] || fail "scripts/$command without sudo built something"
done
echo "setup without apt names the packages, goes on when found and stops when not; without sudo it names what to install"
