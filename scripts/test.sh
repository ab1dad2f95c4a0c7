#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build=${BRENNWERK_BUILD_DIR:-$root/build}
# One test at a time: the simulated boards keep real time and need a core.
ctest --test-dir "$build" --output-on-failure
# The Qt-free layers built for Windows, under Wine.
"$root/scripts/wine-tests.sh"
# A short run of every fuzz target, where clang can build them.
if command -v clang++ >/dev/null; then
    "$root/scripts/fuzz.sh" 10
fi
