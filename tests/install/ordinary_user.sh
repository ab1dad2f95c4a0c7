#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The checks that depend on permissions, run as an ordinary user: as root every
# folder is writable and every device opens, so nothing about them shows.
# Run as root it creates the user brennwerk-test when missing; otherwise it is
# skipped (exit 77).
#
#   ordinary_user.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root to act as an ordinary user"
    exit 77
fi
for tool in Xvfb xdotool runuser useradd; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

user=brennwerk-test
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
uid=$(id -u "$user")

work=$(mktemp -d /tmp/brennwerk-user.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }

# An install the user cannot write into, as under /usr.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[ ! -w "$prefix/bin" ] || runuser -u "$user" -- test ! -w "$prefix/bin" || fail "the user can write $prefix/bin"

as_user() {
    runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="${display:-}" "$@"
}

# --- An installed copy keeps its port choice across two starts -------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")

# Every port leads nowhere, so no real device is ever opened.
config=$home/.config/brennwerk
rm -rf "$config" "/tmp/brennwerk-$uid"
install -d -o "$user" -g "$user" "$home/.config" "$config"
{
    echo "[Schnittstellen]"
    for n in $(seq 12); do echo "COM$n=/nonexistent/tty$n"; done
} >"$config/brennwerk.ini"
chown "$user:" "$config/brennwerk.ini"

start_window() {
    as_user "$prefix/bin/brennwerk" >"$work/out" 2>&1 &
    program=$!
    window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Brennwerk$' | head -1)
    [ -n "$window" ] || fail "no window"
}
close_window() {
    DISPLAY=$display "$build/tests/install/close_window" "$window"
    for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    ! kill -0 "$program" 2>/dev/null || fail "the window did not close"
    wait "$program" || fail "the program ended with an error: $(cat "$work/out")"
}

start_window
# The port selector lies at the top right, level with the tabs.
DISPLAY=$display xdotool windowfocus --sync "$window" mousemove --window "$window" 600 30 click 1 sleep 0.3 \
    key ctrl+a type --delay 50 COM5
sleep 0.5
close_window
grep -q '^com=5' "$config/brennwerk.ini" || fail "COM5 not stored in $config/brennwerk.ini: $(cat "$config/brennwerk.ini")"
grep -q '^COM12=/nonexistent/tty12' "$config/brennwerk.ini" || fail "the ports' lines were lost"
[ ! -e "$prefix/bin/brennwerk.ini" ] || fail "a settings file appeared beside the installed program"

# The second start reads the choice back: without it, closing would store 1.
start_window
sleep 1
close_window
grep -q '^com=5' "$config/brennwerk.ini" || fail "the second start lost COM5: $(cat "$config/brennwerk.ini")"
echo "ok: the installed copy keeps COM5 in $config/brennwerk.ini"

# --- A device without read/write permission is refused ---------------------------
"$build/tools/board/brennwerk-board" --role bootloader --path-file "$work/device" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/device" ] && break; sleep 0.1; done
device=$(cat "$work/device")
[ -n "$device" ] || fail "the simulated board gave no device"
hex=$work/blink.hex
cp "$(dirname "$0")/../data/blink.hex" "$hex"
chmod 644 "$hex"

chown root: "$device"
chmod 600 "$device"
set +e
as_user "$prefix/bin/brennwerk-upload" "$hex" "$device" 2>"$work/refused"
code=$?
set -e
[ "$code" -eq 4 ] || fail "a device without permission: exit $code instead of 4: $(cat "$work/refused")"
grep -q "keine Berechtigung für $device" "$work/refused" \
    || fail "a device without permission: the reason is not the permission: $(tail -1 "$work/refused")"
echo "ok: refused: $(tail -1 "$work/refused")"

# The same device with permission opens, so the refusal came from the permission.
# Whether the upload itself succeeds is not the point here (the simulated board keeps
# real time and may miss under load); only exit 4 would mean the port did not open.
chmod 666 "$device"
set +e
as_user "$prefix/bin/brennwerk-upload" "$hex" "$device" >/dev/null 2>"$work/accepted"
code=$?
set -e
[ "$code" -ne 4 ] || fail "the permitted device did not open either: $(tail -1 "$work/accepted")"
echo "ok: the same device with permission opens (exit $code)"
