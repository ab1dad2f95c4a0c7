#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is needed, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build=${BRENNWERK_BUILD_DIR:-$root/build}
# One test at a time: the simulated boards keep real time and need a core.
# Run as root, the permission checks run as the ordinary user brennwerk-test
# (tests/install/ordinary_user.sh); otherwise they are skipped.
ctest --test-dir "$build" --output-on-failure
# The Windows build under Wine, the window with it: its Qt (about 50 minutes
# on 2 cores), its libxlsxwriter and libzip (about 2 minutes) and simavr's
# core (a few seconds) are built once and then taken from the cache.
if [ -n "${BRENNWERK_SKIP_WINDOWS:-}" ]; then
    echo "test: BRENNWERK_SKIP_WINDOWS is set, so the Windows build and its checks under Wine are skipped"
else
    "$root/scripts/build-qt-windows.sh"
    "$root/scripts/build-xlsxwriter-windows.sh"
    "$root/scripts/build-simavr-windows.sh"
    "$root/scripts/wine-tests.sh"
fi
# A short run of every fuzz target, where clang can build them.
if command -v clang++ >/dev/null; then
    "$root/scripts/fuzz.sh" 10
fi
