#!/usr/bin/env bash
# Installs the build into a temporary prefix (with a space and a quote in its
# path, which the launcher must survive), checks the installed tree, then runs
# the installed launcher from an empty folder under a private Xvfb: the frame
# loop's caption must appear (so the effect files were found), and Escape must
# end the program with status 0.
#
#     installed_launcher_test.sh CMAKE BUILD_DIR
set -euo pipefail

cmake=$1
build_dir=$2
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
"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/velmora libexec/velmora/velmora; do
    [ -x "$prefix/$file" ] || fail "$file is not an installed program"
done
for file in share/velmora/BasicHLSL.fx share/velmora/data/Shaders/Sprite.fx share/doc/velmora/copyright; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
file --brief "$prefix/share/icons/hicolor/128x128/apps/velmora.png" | grep -q '^PNG image data, 128 x 128' ||
    fail "the icon is not a 128 x 128 PNG"

desktop-file-validate "$prefix/share/applications/velmora.desktop" || fail "desktop-file-validate refused the entry"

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
echo "installed launcher started the program from another folder and Escape ended it"
