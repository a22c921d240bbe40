#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from two copies of the source in folders of
# different names, one built inside its source and one beside it, with the
# project's default flags, and compares what the two packages hold: every
# file, and the control files, byte for byte; with SOURCE_DATE_EPOCH, which
# sets the times packed, the two .deb files are then the same too.
#
#     reproducible_package_test.sh CMAKE CPACK GENERATOR SOURCE_DIR
set -euo pipefail

cmake=$1
cpack=$2
generator=$3
source_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# package NAME SOURCE BUILD: copies the source (without build folders or
# .git) to SOURCE, builds it in BUILD and unpacks its package into
# $work/NAME.
package() {
    local name=$1 source=$2 build=$3
    mkdir -p "$source"
    tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$source" -xf -
    {
        "$cmake" -S "$source" -B "$build" -G "$generator" -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF &&
            "$cmake" --build "$build" --parallel 4 &&
            SOURCE_DATE_EPOCH=1798000000 "$cpack" --config "$build/CPackConfig.cmake" -B "$build/package"
    } >"$work/$name.log" 2>&1 || fail "the package from $source: $(tail -n 20 "$work/$name.log")"
    local deb
    deb=$(echo "$build"/package/velmora_*.deb)
    [ -f "$deb" ] || fail "no package in $build/package"
    cp "$deb" "$work/$name.deb"
    dpkg-deb -x "$deb" "$work/$name"
    dpkg-deb -e "$deb" "$work/$name/DEBIAN"
}

package first "$work/a/velmora" "$work/a/velmora/build"
package second "$work/another folder/src" "$work/another folder/out"

differences=$(diff -r "$work/first" "$work/second") || {
    build_ids=$(for name in first second; do
        readelf -n "$work/$name/usr/libexec/velmora/velmora" | grep 'Build ID'
    done)
    fail "the packages differ: $differences; $build_ids"
}
cmp "$work/first.deb" "$work/second.deb" || fail "the same files packed differently"
echo "the package is the same, file for file and byte for byte, from two folders"
