#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes a picture of each of the window's four pages under Xvfb into docs/;
# the page "Verlauf" with the values a board sent as text lines.
# Needs a build (scripts/build.sh) and the packages of scripts/setup-debian.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENNWERK_BUILD_DIR:-$root/build}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
    kill "${app:-}" "${board:-}" "${xvfb:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 800x450x24 >/dev/null 2>&1 &
xvfb=$!
"$build/tools/board/brennwerk-board" --role bootloader --link "$work/board" >/dev/null &
board=$!
for _ in $(seq 50); do [ -e "$work/board" ] && break; sleep 0.1; done
printf '[Einstellungen]\ncom=1\n[Schnittstellen]\nCOM1=%s\n' "$work/board" > "$work/brennwerk.ini"

# startWindow [FILE]: the program on the virtual screen, its window at the top left.
startWindow() {
    DISPLAY=$display BRENNWERK_HOME=$work "$build/brennwerk" "$@" &
    app=$!
    window=""
    for _ in $(seq 100); do
        window=$(DISPLAY=$display xdotool search --name '^Brennwerk' 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
    DISPLAY=$display xdotool windowmove "$window" 0 0
    sleep 1
}
startWindow "$root/tests/data/blink.hex"

# Convert and upload the sample, as a user would, so the first page shows a result.
click() { DISPLAY=$display xdotool mousemove --window "$window" "$1" "$2" click 1; }
click 460 115
sleep 1
click 580 279
sleep 3

mkdir -p "$root/docs"
# The tabs' centres, from the window's design.
tabs=(45 117 206 286)
names=(brennwerk terminal kalibrierung)
for i in 0 1 2; do
    click "${tabs[$i]}" 36
    sleep 0.5
    DISPLAY=$display import -window "$window" "$root/docs/screenshot-${names[$i]}.png"
done

# A board that sends a heating's temperature and its set point as text
# lines, on a line of its own: the window starts again on it.
kill "$app" "$board"
wait "$app" "$board" 2>/dev/null || true
awk 'BEGIN { for (i = 0; i < 1500; i++)
    printf "Temperatur:%.1f Sollwert:%d\r\n", 60 - 40 * exp(-i / 300) * cos(i / 40) + sin(i * 7) * 0.6, i < 900 ? 60 : 45 }' \
    >"$work/heizung.txt"
"$build/tools/board/brennwerk-board" --role send --send-file "$work/heizung.txt" --wait-trigger --baud 115200 \
    --block 64 --control "$work/control" --link "$work/board" >/dev/null &
board=$!
for _ in $(seq 50); do [ -e "$work/board" ] && break; sleep 0.1; done
startWindow
# "Text", "Empfang starten", then the page "Verlauf" while the board sends.
click "${tabs[1]}" 36
click 34 145
click 268 143
click "${tabs[3]}" 36
echo trigger >"$work/control"
sleep 4
DISPLAY=$display import -window "$window" "$root/docs/screenshot-verlauf.png"
echo "pictures in $root/docs"
