#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures and builds into build/ (or $BRENNWERK_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENNWERK_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
