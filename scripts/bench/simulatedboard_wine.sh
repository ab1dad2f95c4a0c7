#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The simulated board's cost under Wine: brennwerk.exe from the zip that
# scripts/wine-tests.sh unpacked, in that script's Wine prefix, on a private
# Xvfb, once with the simulated board chosen (a chip as new, whose bootloader
# waits) and once with COM1, behind which there is no device; RUNS of each,
# taken in turns. Prints the share of a core that the program's process and
# the prefix's wineserver took over SECONDS of each run; asserts nothing.
# Run it after scripts/wine-tests.sh, never beside it: both use the prefix.
#
# Usage: scripts/bench/simulatedboard_wine.sh [RUNS] [SECONDS]
set -euo pipefail
runs=${1:-3} seconds=${2:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BRENNWERK_BUILD_DIR:-$root/build}
export WINEPREFIX=$build/wine/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unpacked=$(ls -d "$build"/wine/run/window/unpacked/brennwerk-*-windows-x64 2>/dev/null) \
    || { echo "simulatedboard_wine: no unpacked zip in $build/wine/run/window; run scripts/wine-tests.sh first" >&2; exit 1; }
work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
wineserver -p >/dev/null 2>&1
wine reg query 'HKCU\Software\Wine\Drivers' >/dev/null 2>&1
appData=$(winepath -u "$(wine cmd /c echo '%APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
# The prefix's server works in a folder named by the prefix's device and inode.
serverFolder=server-$(printf %x "$(stat -c %d "$WINEPREFIX")")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
server=""
for pid in $(pgrep -x wineserver64 || pgrep -x wineserver); do
    [[ "$(readlink "/proc/$pid/cwd")" == */$serverFolder ]] && server=$pid
done
[ -n "$server" ] || { echo "simulatedboard_wine: no wineserver for $WINEPREFIX" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure PORT: one run with that port chosen; prints both shares of a core.
measure() {
    local copy=$work/copy-$1
    rm -rf "$copy" "$appData/Brennwerk/simulierte-platine"
    cp -r "$unpacked" "$copy"
    printf '[Einstellungen]\r\ncom=%s\r\n' "$1" >"$copy/brennwerk.ini"
    wine "$copy/brennwerk.exe" >/dev/null 2>&1 &
    local program=$!
    # The window up and its port open.
    sleep 8
    local before serverBefore started
    before=$(cpuTicks "$program")
    serverBefore=$(cpuTicks "$server")
    started=$(date +%s.%N)
    sleep "$seconds"
    awk -v program=$(($(cpuTicks "$program") - before)) -v server=$(($(cpuTicks "$server") - serverBefore)) \
        -v from="$started" -v to="$(date +%s.%N)" -v hz="$ticks" \
        'BEGIN { printf "%.2f %.2f\n", 100 * program / hz / (to - from), 100 * server / hz / (to - from) }'
    kill "$program"
    wait "$program" 2>/dev/null || true
}

echo "simulatedboard_wine: $runs runs of $seconds s each, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-40s %14s %14s\n' "chosen" "brennwerk.exe" "wineserver"
for _ in $(seq "$runs"); do
    for port in 13 1; do
        read -r programShare serverShare < <(measure "$port")
        [ "$port" = 13 ] && chosen="Simulierte Platine (bootloader waits)" || chosen="COM1 (no device)"
        printf '%-40s %12s %% %12s %%\n' "$chosen" "$programShare" "$serverShare"
    done
done
