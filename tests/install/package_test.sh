#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder, checks its
# name, its dependencies and its files, and runs lintian: any error fails.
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

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb="$work/velmora_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

# dpkg-shlibdeps found the executable's libraries.
depends=$(dpkg-deb --field "$deb" Depends)
required=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libx11-6 libsdl1.2debian; do
    grep -qxF "$library" <<<"$required" || fail "Depends lacks $library: $depends"
done

files=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/games/velmora ./usr/libexec/velmora/velmora ./usr/share/velmora/BasicHLSL.fx \
    ./usr/share/velmora/data/Shaders/Sprite.fx ./usr/share/applications/velmora.desktop \
    ./usr/share/icons/hicolor/128x128/apps/velmora.png ./usr/share/man/man6/velmora.6.gz; do
    grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done
grep -q '^\./usr/bin/' <<<"$files" && fail "the package has a /usr/bin"

# The launcher names the installed paths, not the staging folder.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/velmora >"$work/launcher"
grep -qx "cd '/usr/share/velmora' || exit 1" "$work/launcher" || fail "launcher: $(cat "$work/launcher")"
grep -qx "exec '/usr/libexec/velmora/velmora' \"\$@\"" "$work/launcher" || fail "launcher: $(cat "$work/launcher")"

status=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "package $(basename "$deb") built; Depends: $depends"
