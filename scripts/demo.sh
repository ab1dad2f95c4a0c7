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

# The simulated chip runs our own firmware when it was built; otherwise the
# board plays the bootloader at protocol level.
sample="$root/tests/data/blink.hex"
chip=
if [ -x "$build/tools/sim/brennwerk-sim" ]; then
    chip=yes
    # The chip reads its commands from this terminal: a background job would
    # otherwise get an empty standard input.
    "$build/tools/sim/brennwerk-sim" --t1 held --show-portb --link "$home/board" <&0 &
    [ -f "$build/firmware/blink.hex" ] && sample="$build/firmware/blink.hex"
else
    "$build/tools/board/brennwerk-board" --role bootloader --link "$home/board" --dump "$home/flash.hex" &
fi
pids+=($!)
for _ in $(seq 100); do [ -e "$home/board" ] && break; sleep 0.1; done
[ -e "$home/board" ] || { echo "the simulated board did not start" >&2; exit 1; }
printf '[Einstellungen]\ncom=1\n\n[Schnittstellen]\nCOM1=%s\n' "$home/board" > "$home/brennwerk.ini"
# The board's documents, where the demo's program folder keeps them.
cp "$build"/data/board/{bestueckbild.jpg,verdrahtbild.jpg,chipblatt.pdf} "$home/"

if [ -z "${DISPLAY:-}" ]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    echo "No display: the window runs on the virtual display $display."
fi

echo "Board on $home/board (port COM1). Sample: $sample"
echo "Click 'Übernehmen ->', then 'Alles übertragen -> '."
if [ -n "$chip" ]; then
    echo "The simulated chip prints its pins here ('PB0 an', 'PB0 aus'): after the upload"
    echo "the blinker runs. To switch the board on again without T1, type here:"
    echo "  t1 released    (then)    reset"
    echo "'t1 held' and 'reset' bring the bootloader back; 'portb' and 'stats' report."
fi
BRENNWERK_HOME="$home" BRENNWERK_RUNTIME_DIR="$home/run" "$build/brennwerk" "$sample"
