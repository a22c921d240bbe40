# SPDX-License-Identifier: MIT
# Sourced by the measuring scripts: a private headless sway (no GPU, no input
# devices, no XWayland) in a runtime folder of its own, as the Wayland e2e
# tests start it; under root it runs as nobody, and the folder (outside the
# caller's private $work, which nobody cannot enter) is theirs. The caller
# ends $compositor and removes $compositor_folder on exit.

# start_private_sway: sets compositor and compositor_folder, and exports
# XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK for its clients.
start_private_sway() {
    compositor_folder="$(mktemp -d /tmp/velmora-wayland-XXXXXX)"
    local folder="$compositor_folder"
    cat >"$folder/sway.config" <<'CONFIG'
xwayland disable
output HEADLESS-1 mode 1024x768 position 0 0
default_border none
default_floating_border none
for_window [title=".*"] floating enable
CONFIG
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chown 65534:65534 "$folder"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --pdeathsig=TERM)
    fi
    env -i PATH=/usr/bin:/bin HOME="$folder" XDG_RUNTIME_DIR="$folder" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$folder/sway.config" \
        >"$work/sway.log" 2>&1 &
    compositor=$!
    export XDG_RUNTIME_DIR="$folder"
    for _ in $(seq 200); do
        WAYLAND_DISPLAY="$(cd "$folder" && find . -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n1)"
        SWAYSOCK="$(find "$folder" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)"
        export WAYLAND_DISPLAY SWAYSOCK
        [ -n "$WAYLAND_DISPLAY" ] && [ -n "$SWAYSOCK" ] &&
            swaymsg -t get_outputs 2>/dev/null | grep -q HEADLESS-1 && return 0
        sleep 0.05
    done
    echo "sway did not start" >&2
    cat "$work/sway.log" >&2
    exit 1
}
