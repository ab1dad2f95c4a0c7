#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# HEX files open in an installed copy the way a desktop opens them: the MIME
# database takes them for Intel HEX, Brennwerk's desktop entry is the program for
# that type, and xdg-open starts it with the file or hands the file to the copy
# that runs. Needs an X display (run it under xvfb-run); skipped (exit 77) when a
# desktop tool is missing.
#
#   hex_files_open.sh BUILD_DIR
set -euo pipefail
: "${DISPLAY:?needs an X display: run it under xvfb-run}"
build=$(cd "$1" && pwd)
data=$(cd "$(dirname "$0")/../data" && pwd)
for tool in update-mime-database update-desktop-database xdg-mime xdg-open mimetype gio xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d /tmp/brennwerk-hexfiles.XXXXXX)
first=
cleanup() {
    # The first xdg-open leads its own process group, with the program it started.
    if [ -n "$first" ]; then
        kill -- "-$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"

# Every port leads nowhere, so no real device is ever opened.
home=$work/home
mkdir -p "$home" "$work/user/data" "$work/user/config"
{
    echo "[Schnittstellen]"
    for n in $(seq 12); do echo "COM$n=/nonexistent/tty$n"; done
} >"$home/brennwerk.ini"
mkdir -m 700 "$work/run"

# A desktop with the installed copy and the system's programs, and none of the
# user's own types and choices.
session=(env -i HOME="$work/user" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8
    XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$work/user/data" XDG_CONFIG_HOME="$work/user/config"
    BRENNWERK_HOME="$home" BRENNWERK_RUNTIME_DIR="$work/run" GIO_USE_VFS=local)

files=$work/files
mkdir "$files"
cp "$data/blink.hex" "$files/blink.hex"
cp "$data/novectors.hex" "$files/other.hex"
cp "$data/blink.hex" "$files/BLINK.IHX"
cp "$data/blink_7byte_records.hex" "$files/firmware"
cp "$data/blink.hex" "$files/blink.txt"
printf ':Einkauf\nBrot\n' >"$files/notes"

# xdg-mime alone asks File::MimeInfo (mimetype); under GNOME it asks GLib, as the
# file managers do. Either way the name decides first, the content where the name
# says nothing.
for desktop in "" GNOME; do
    while read -r name expected; do
        type=$("${session[@]}" XDG_CURRENT_DESKTOP="$desktop" xdg-mime query filetype "$files/$name")
        [ "$type" = "$expected" ] || fail "desktop '$desktop': $name is $type, not $expected"
    done <<EOF
blink.hex text/x-ihex
BLINK.IHX text/x-ihex
firmware text/x-ihex
blink.txt text/plain
notes text/plain
EOF
done
echo "ok: HEX files are text/x-ihex by their name or, without one, by their content"

default=$("${session[@]}" xdg-mime query default text/x-ihex)
[ "$default" = brennwerk.desktop ] || fail "xdg-mime names '$default' for text/x-ihex"
default=$("${session[@]}" gio mime text/x-ihex | sed -n 's/^Default application for .*: //p')
[ "$default" = brennwerk.desktop ] || fail "GLib names '$default' for text/x-ihex"
echo "ok: brennwerk.desktop is the program for text/x-ihex"

# Outside a desktop xdg-open runs the entry's command and waits for it to end.
opening=("${session[@]}" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" xdg-open)
window_named() {
    timeout 30 xdotool search --sync --onlyvisible --name "^Brennwerk \\[$1\\]\$" | head -1 || true
}

setsid "${opening[@]}" "$files/blink.hex" </dev/null >"$work/first" 2>&1 &
first=$!
window=$(window_named blink.hex)
[ -n "$window" ] || fail "xdg-open blink.hex showed no window 'Brennwerk [blink.hex]': $(cat "$work/first")"
program=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$program/exe")" = "$prefix/bin/brennwerk" ] \
    || fail "the window belongs to $(readlink "/proc/$program/exe"), not the installed $prefix/bin/brennwerk"
echo "ok: xdg-open blink.hex started the installed Brennwerk with the file"

timeout 30 "${opening[@]}" "$files/other.hex" </dev/null >"$work/second" 2>&1 \
    || fail "the second xdg-open did not end well (exit $?): $(cat "$work/second")"
[ "$(window_named other.hex)" = "$window" ] || fail "the running window does not show other.hex: $(cat "$work/second")"
kill -0 "$program" 2>/dev/null || fail "the first copy ended: $(cat "$work/first")"
[ "$(xdotool search --onlyvisible --name '^Brennwerk' | wc -l)" -eq 1 ] || fail "more than one window is open"
echo "ok: xdg-open other.hex handed the file to the running copy and ended"
