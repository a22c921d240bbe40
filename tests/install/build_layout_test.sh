#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures fresh build trees of the source and checks the compiler flags
# they get: the release default, a packager's own release flags (kept across
# a reconfigure), and a distribution's build (build type None, its CXXFLAGS)
# with Debian's games layout. The default tree, not built, must refuse to
# install; the games layout's program is built alone (as scripts/run builds
# it), then installed under umask 000: desktop entry, metadata and icons under
# share/, the program's data under share/games/velmora, and the manual page
# names the folders it was installed in.
#
#     build_layout_test.sh CMAKE GENERATOR SOURCE_DIR
set -euo pipefail

cmake=$1
generator=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

configure() {
    local build=$1
    shift
    "$cmake" -S "$source_dir" -B "$work/$build" -G "$generator" -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF "$@" \
        >"$work/$build.log" 2>&1 || fail "configure $build: $(tail -n 20 "$work/$build.log")"
}

# How the program's entry file is compiled, from compile_commands.json.
entry_command() {
    local commands="$work/$1/compile_commands.json"
    [ -f "$commands" ] || fail "$1 wrote no compile_commands.json"
    grep '"command":.*/app/app_main\.cpp"' "$commands" || fail "$1: app_main.cpp is not in compile_commands.json"
}

# The last -ffp-contract on the line decides; it must be off.
expect_no_contraction() {
    local last
    last=$(grep -o -- '-ffp-contract=[a-z]*' <<<"$2" | tail -n 1)
    [ "$last" = "-ffp-contract=off" ] || fail "$1 compiles with ${last:-no -ffp-contract}: $2"
}

configure default
command=$(entry_command default)
grep -qF -- ' -O3 -g -DNDEBUG ' <<<"$command" || fail "the default build is not -O3 -g: $command"
grep -qF -- ' -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fPIE ' <<<"$command" ||
    fail "the default build is not hardened: $command"
expect_no_contraction default "$command"

configure packager -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g"
"$cmake" "$work/packager" >"$work/packager.log" 2>&1 || fail "reconfigure packager: $(cat "$work/packager.log")"
command=$(entry_command packager)
grep -qF -- ' -O2 -g ' <<<"$command" || fail "the packager's -O2 -g was dropped: $command"
! grep -qE -- '-O3|-D_FORTIFY_SOURCE|-ffile-prefix-map' <<<"$command" || fail "the packager's flags were replaced: $command"
expect_no_contraction packager "$command"

# A distribution's flags, with a contraction setting of its own that the
# program's must override.
distribution_flags="-g -O2 -fstack-protector-strong -Wformat -Werror=format-security -ffp-contract=fast"
CFLAGS=$distribution_flags CXXFLAGS=$distribution_flags configure debian -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games -DCMAKE_INSTALL_LIBEXECDIR=lib/games
command=$(entry_command debian)
grep -qF -- " $distribution_flags " <<<"$command" || fail "the distribution's flags are not as given: $command"
! grep -qE -- '-O3|-D_FORTIFY_SOURCE|-ffile-prefix-map' <<<"$command" || fail "the build type None got the project's flags: $command"
expect_no_contraction debian "$command"

# A tree that is not built is refused before anything is copied.
status=0
"$cmake" --install "$work/default" --prefix "$work/unbuilt" >"$work/unbuilt.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a tree that is not built was installed"
grep -qF "velmora: cannot install $work/default/velmora, which is not built: run cmake --build $work/default first" \
    "$work/unbuilt.log" || fail "no reason given for refusing an unbuilt tree: $(cat "$work/unbuilt.log")"
[ ! -e "$work/unbuilt" ] || fail "a refused installation left files: $(cd "$work/unbuilt" && find .)"

"$cmake" --build "$work/debian" --parallel 4 --target velmora >"$work/build.log" 2>&1 ||
    fail "the games layout does not build: $(grep -m 5 -A 5 -e error -e FAILED "$work/build.log")"
prefix="$work/usr"
(umask 000 && "$cmake" --install "$work/debian" --prefix "$prefix" >"$work/install.log" 2>&1) ||
    fail "the games layout does not install: $(cat "$work/install.log")"
app_id=org.example.velmora
for file in games/velmora lib/games/velmora/velmora share/games/velmora/BasicHLSL.fx \
    share/games/velmora/data/Shaders/Sprite.fx share/applications/$app_id.desktop \
    share/metainfo/$app_id.metainfo.xml share/icons/hicolor/48x48/apps/$app_id.png \
    share/doc/velmora/copyright share/man/man6/velmora.6.gz; do
    [ -s "$prefix/$file" ] || fail "$file is not installed in the games layout: $(cd "$prefix" && find . -type f)"
done
[ "$(ls "$prefix/share/games")" = velmora ] || fail "share/games holds more than the program's data: $(ls "$prefix/share/games")"
grep -qxF "cd '$prefix/share/games/velmora' || exit 1" "$prefix/games/velmora" ||
    fail "the launcher does not start in the data folder: $(cat "$prefix/games/velmora")"
manual=$(zcat "$prefix/share/man/man6/velmora.6.gz")
for line in '.IR lib/games/velmora/velmora' '.I share/games/velmora/BasicHLSL.fx' \
    '.I share/games/velmora/data/Shaders/Sprite.fx'; do
    grep -qxF "$line" <<<"$manual" || fail "the manual page lacks '$line': $(grep -e '^\.I' <<<"$manual")"
done
! grep -qe 'share/velmora' -e 'libexec' <<<"$manual" || fail "the manual page names folders of another layout"
bad_modes=$(cd "$prefix" && find . -type d ! -perm 0755) || true
[ -z "$bad_modes" ] || fail "folders installed with the builder's umask: $bad_modes"
echo "release default, a packager's flags and a distribution's flags all kept; an unbuilt tree refused;" \
    "the games layout installs from the program's build, its manual page naming its folders"
