#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is needed, builds, and starts the program connected to a
# simulated board with a sample HEX file loaded. Close the window to end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build=${BRENNWERK_BUILD_DIR:-$root/build}

home="$build/demo"
mkdir -p "$home"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Where the simulated chip was built, the window runs it itself: the demo
# chooses the simulated board (port 13), whose chip the demo keeps apart
# from the user's. Otherwise brennwerk-board plays the bootloader at
# protocol level behind a pseudo-terminal on COM1.
sample="$root/tests/data/blink.hex"
if [ -x "$build/tools/sim/brennwerk-sim" ]; then
    [ -f "$build/firmware/blink.hex" ] && sample="$build/firmware/blink.hex"
    export XDG_DATA_HOME="$home/daten"
    printf '[Einstellungen]\ncom=13\n' > "$home/brennwerk.ini"
else
    "$build/tools/board/brennwerk-board" --role bootloader --link "$home/board" --dump "$home/flash.hex" &
    pids+=($!)
    for _ in $(seq 100); do [ -e "$home/board" ] && break; sleep 0.1; done
    [ -e "$home/board" ] || { echo "the simulated board did not start" >&2; exit 1; }
    printf '[Einstellungen]\ncom=1\n\n[Schnittstellen]\nCOM1=%s\n' "$home/board" > "$home/brennwerk.ini"
fi
# The board's documents, where the demo's program folder keeps them.
cp "$build"/data/board/{bestueckbild.jpg,verdrahtbild.jpg,chipblatt.pdf} "$home/"

if [ -z "${DISPLAY:-}" ]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1600x900x24 >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    echo "No display: the window runs on the virtual display $display."
fi

echo "Sample: $sample. Click 'Übernehmen ->', then 'Alles übertragen -> '."
if grep -q com=13 "$home/brennwerk.ini"; then
    echo "The simulated board's window stands beside the main window, switched on with"
    echo "T1 held: its bootloader answers. After the upload, untick 'T1 festhalten' and"
    echo "switch S1 off and on again: the LED PB0 blinks. The handbook's section"
    echo "'Ohne Platine üben' (F1) goes on from there."
else
    echo "Board on $home/board (port COM1)."
fi
BRENNWERK_HOME="$home" BRENNWERK_RUNTIME_DIR="$home/run" "$build/brennwerk" "$sample"
