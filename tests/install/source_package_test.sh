#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the source package with CPack under umask 000, checks that it holds
# exactly the files git tracks (in a git checkout; elsewhere, none of the
# build folder), with 0755/0644 modes, then unpacks it, builds it without a
# network (where a network namespace can be had) and runs the fast tests.
#
#     source_package_test.sh CMAKE CPACK CTEST GENERATOR SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail

cmake=$1
cpack=$2
ctest=$3
generator=$4
source_dir=$5
build_dir=$6
version=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(umask 000 && "$cpack" --config "$build_dir/CPackSourceConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"
tarball="$work/velmora-$version.tar.xz"
[ -f "$tarball" ] || fail "no $(basename "$tarball"): $(ls "$work")"

top="velmora-$version/"
listing=$(tar -tvJf "$tarball")
packed=$(tar -tJf "$tarball" | grep -v '/$' | sed "s|^$top||" | LC_ALL=C sort)
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" -ef "$source_dir" ]; then
    tracked=$(cd "$source_dir" && git ls-files | while IFS= read -r file; do
        [ -e "$file" ] && printf '%s\n' "$file"
    done | LC_ALL=C sort)
    [ "$packed" = "$tracked" ] ||
        fail "the package is not the tracked files: $(diff <(echo "$tracked") <(echo "$packed") | head -n 20)"
else
    build_name=${build_dir#"$source_dir"/}
    ! grep -q "^$build_name/" <<<"$packed" || fail "the package holds the build folder $build_name"
fi
bad_modes=$(awk '{print $1}' <<<"$listing" | grep -v -x -e drwxr-xr-x -e -rw-r--r-- -e -rwxr-xr-x) || true
[ -z "$bad_modes" ] || fail "packed with the builder's umask: $(sort <<<"$bad_modes" | uniq -c)"

tar -xJf "$tarball" -C "$work"
offline=()
unshare --net true 2>/dev/null && offline=(unshare --net)
unpacked="$work/velmora-$version"
"${offline[@]}" "$cmake" -S "$unpacked" -B "$unpacked/build" -G "$generator" -DVELMORA_BENCH=OFF -DVELMORA_E2E=OFF >"$work/configure.log" 2>&1 ||
    fail "the unpacked source does not configure: $(tail -n 20 "$work/configure.log")"
"${offline[@]}" "$cmake" --build "$unpacked/build" --parallel 4 >"$work/build.log" 2>&1 ||
    fail "the unpacked source does not build: $(grep -m 5 -A 5 -e 'error' -e FAILED "$work/build.log")"
(cd "$unpacked/build" && "${offline[@]}" "$ctest" -LE "e2e|install|package" --parallel 4 >"$work/ctest.log" 2>&1) ||
    fail "the fast tests fail in the unpacked source: $(tail -n 20 "$work/ctest.log")"
echo "source package $(basename "$tarball"): $(wc -l <<<"$packed") files; built${offline:+ offline}; $(grep 'tests passed' "$work/ctest.log")"
