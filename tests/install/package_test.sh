#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack under umask 000 into a temporary
# folder, checks its name, its dependencies, its files and their modes, that
# its program is hardened and links the shared C++ runtime, and validates its
# desktop entry and AppStream metadata; lintian then fails it on any error or
# warning.
#
#     package_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail

cpack=$1
build_dir=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(umask 000 && "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb="$work/velmora_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

# dpkg-shlibdeps found the executable's libraries, the system's C++ runtime among them.
depends=$(dpkg-deb --field "$deb" Depends)
required=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libx11-6 libsdl1.2debian; do
    grep -qxF "$library" <<<"$required" || fail "Depends lacks $library: $depends"
done
# And those the program opens only when first needed, which it cannot see:
# named as their shlibs files name them, version floor and all.
entries=$(sed 's/, /\n/g' <<<"$depends")
for library in libsdl-ttf2.0-0 libpng16-16; do
    entry=$(dpkg-query --control-show "$library" shlibs | awk '$1 !~ /:$/ {$1 = $2 = ""; print substr($0, 3); exit}')
    [ -n "$entry" ] || fail "no shlibs file for $library"
    grep -qxF "$entry" <<<"$entries" || fail "Depends lacks $entry: $depends"
done

contents=$(dpkg-deb --contents "$deb")
files=$(awk '{print $6}' <<<"$contents")
app_id=org.example.velmora
for file in ./usr/games/velmora ./usr/libexec/velmora/velmora ./usr/share/velmora/BasicHLSL.fx \
    ./usr/share/velmora/data/Shaders/Sprite.fx ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/man/man6/velmora.6.gz \
    ./usr/share/doc/velmora/copyright; do
    grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done
for size in 16 24 32 48 64 128 256; do
    grep -qxF "./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" <<<"$files" ||
        fail "the package lacks the $size x $size icon"
done
grep -q '^\./usr/bin/' <<<"$files" && fail "the package has a /usr/bin"

# Whatever the umask: root's folders 0755, programs 0755, other files 0644.
bad_modes=$(awk '{print $1, $2, $6}' <<<"$contents" |
    grep -v -e '^drwxr-xr-x root/root ' -e '^-rw-r--r-- root/root ' |
    grep -v -x -e '-rwxr-xr-x root/root ./usr/games/velmora' \
        -e '-rwxr-xr-x root/root ./usr/libexec/velmora/velmora') || true
[ -z "$bad_modes" ] || fail "packed with the builder's umask: $bad_modes"

mkdir "$work/tree"
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$work/tree" ./usr/share/applications ./usr/share/metainfo \
    ./usr/libexec/velmora/velmora
program="$work/tree/usr/libexec/velmora/velmora"
# Hardened as Debian's own packages are built: PIE, the stack protector, libc's
# checked calls, full RELRO. Control-flow protection is not in Debian 12's flags.
hardening-check --nocfprotection "$program" >"$work/hardening.log" 2>&1 ||
    fail "the program is not hardened: $(cat "$work/hardening.log")"
readelf -d "$program" | grep -qF 'Shared library: [libstdc++.so.6]' ||
    fail "the program does not link the shared C++ runtime: $(readelf -d "$program" | grep NEEDED)"
desktop-file-validate "$work/tree/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli refused the metadata: $(cat "$work/appstream.log")"

# The launcher names the installed paths, not the staging folder.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/velmora >"$work/launcher"
grep -qx "cd '/usr/share/velmora' || exit 1" "$work/launcher" || fail "launcher: $(cat "$work/launcher")"
grep -qxF "exec '/usr/libexec/velmora/velmora' \"\$@\"" "$work/launcher" || fail "launcher: $(cat "$work/launcher")"

status=0
lintian --info --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
echo "package $(basename "$deb") built; Depends: $depends"
