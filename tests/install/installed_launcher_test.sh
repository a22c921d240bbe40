#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build under umask 000 into a temporary prefix (with a space and
# a quote in its path, which the launcher must survive), checks the installed
# tree, its modes and its metadata, then runs the installed launcher from an
# empty folder under a private Xvfb: the frame loop's caption must appear (so
# the effect files were found), the window must have the program's icon, and
# Escape must end the program with status 0. Last, the launcher must hand its
# arguments on, and a prefix with a backslash must be refused before anything
# is installed.
#
#     installed_launcher_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail

cmake=$1
build_dir=$2
source_dir=$3
work=$(mktemp -d)
xvfb_pid=
program_pid=

stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    stop "$program_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix="$work/pre fix'd"
(umask 000 && "$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null)

for file in bin/velmora libexec/velmora/velmora; do
    [ -x "$prefix/$file" ] || fail "$file is not an installed program"
done
app_id=org.example.velmora
for file in share/velmora/BasicHLSL.fx share/velmora/data/Shaders/Sprite.fx share/doc/velmora/copyright \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 24 32 48 64 128 256; do
    file --brief "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" |
        grep -q "^PNG image data, $size x $size," || fail "the $size x $size icon is not a PNG of that size"
done
# Whatever the umask: folders 0755, programs 0755, other files 0644.
modes=$(cd "$prefix" && find . -printf '%y %m %p\n')
bad_modes=$(grep -v -e '^d 755 ' -e '^f 644 ' <<<"$modes" |
    grep -v -x -e 'f 755 ./bin/velmora' -e 'f 755 ./libexec/velmora/velmora') || true
[ -z "$bad_modes" ] || fail "installed with the builder's umask: $bad_modes"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli refused the metadata: $(cat "$work/appstream.log")"

# man reports roff mistakes as warnings on standard error.
manual="$prefix/share/man/man6/velmora.6.gz"
[ -s "$manual" ] || fail "the manual page is not installed"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) ||
    fail "man cannot format the manual page: $man_warnings"
[ -z "$man_warnings" ] || fail "the manual page has warnings: $man_warnings"

# The launcher passes its arguments on, each one whole.
version=$("$prefix/bin/velmora" --version) || fail "the launcher's --version failed"
[[ "$version" == "velmora "[0-9]* ]] || fail "the launcher's --version printed: $version"
refusal=$("$prefix/bin/velmora" 'a b' 2>&1) && fail "the launcher started the program with an argument"
[ "$refusal" = "velmora: unexpected argument 'a b' (try --help)" ] || fail "the launcher's arguments: $refusal"

# The server picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    sleep 0.1
done
display=:$(head -n 1 "$work/display")
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=$display
unset SDL_VIDEODRIVER

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec "$prefix/bin/velmora" 2>"$work/velmora.log") &
program_pid=$!

window=
for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended at start-up: $(cat "$work/velmora.log")"
    window=$(xdotool search --onlyvisible --name '^FPS: ' 2>/dev/null | head -n 1) || true
    [ -z "$window" ] || break
    sleep 0.1
done
[ -n "$window" ] || fail "no window with a frame-rate caption"
# The window's icon (width, height, then ARGB words) is the built-in picture.
window_icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr ',' '\n' |
    awk 'NR <= 2 {print $1} NR > 2 {printf "0x%06X\n", $1 % 16777216}')
built_in_icon=$(printf '32\n32\n' && grep -o '0x[0-9A-F]\{6\}' "$source_dir/app/window_icon_pixels.h")
[ "$window_icon" = "$built_in_icon" ] ||
    fail "the window's icon is not the program's: $(head -c 200 <<<"$window_icon")"
# Desktops match the window to its menu entry by its class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
xprop -id "$window" WM_CLASS | grep -qxF "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ||
    fail "the window's class is not the entry's ${wm_class:-(none)}: $(xprop -id "$window" WM_CLASS)"
timeout 10 xdotool windowfocus --sync "$window" key Escape || fail "cannot send Escape to the window"

for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end on Escape"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/velmora.log")"

# Another server may take the freed number at once: only a lock naming our
# server, or our socket itself, is left behind. The file system may give a new
# server's socket the inode ours had, but not its change time.
server=$xvfb_pid
lock="/tmp/.X${display#:}-lock"
socket="/tmp/.X11-unix/X${display#:}"
socket_identity=$(stat -c '%i %z' "$socket")
stop "$xvfb_pid"
xvfb_pid=
[ ! -e "$lock" ] || [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" != "$server" ] || fail "Xvfb left its lock file behind"
[ ! -e "$socket" ] || [ "$(stat -c '%i %z' "$socket" 2>/dev/null)" != "$socket_identity" ] || fail "Xvfb left its socket behind"

# The launcher hands on every argument as it was given, in the data folder.
cat >"$prefix/libexec/velmora/velmora" <<'EOF'
#!/bin/sh
pwd
printf '[%s]\n' "$@"
EOF
arguments=$(cd "$work/elsewhere" && "$prefix/bin/velmora" --version 'two words' "it's" '' '*')
expected=$(printf '%s\n' "$prefix/share/velmora" '[--version]' '[two words]' "[it's]" '[]' '[*]')
[ "$arguments" = "$expected" ] || fail "the launcher passed on: $arguments"

# CMake's install would fail part-way through such a path; it is refused
# before anything is copied.
refused=0
"$cmake" --install "$build_dir" --prefix "$work/back\\slash" >"$work/refusal.log" 2>&1 || refused=$?
[ "$refused" -ne 0 ] || fail "a prefix with a backslash was accepted"
grep -qF "velmora: cannot install into a path with a backslash: $work/back\\slash" "$work/refusal.log" ||
    fail "no reason given for refusing a backslash: $(cat "$work/refusal.log")"
[ ! -e "$work/back\\slash" ] && [ ! -e "$work/back" ] || fail "a refused installation left files behind"
echo "installed launcher started the program from another folder, with its icon; Escape ended it"
