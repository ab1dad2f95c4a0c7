#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzz targets with clang in a folder of their own and runs each
# for the given number of seconds (default 60), from the seeds in
# tests/fuzz/corpus/<target>. Inputs found to add coverage collect in
# <build>/corpus/<target>, crashing ones in <build>/findings/<target>.
# Exits 1 when a target found a crash.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENNWERK_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(fuzz_hexconversion fuzz_strtoint fuzz_heximage fuzz_handoffmessage fuzz_terminalformat fuzz_exportwriter)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBRENNWERK_BUILD_FUZZERS=ON -DBRENNWERK_BUILD_TESTS=OFF -DBRENNWERK_BUILD_FIRMWARE=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    log=$build/$target.log
    status=0
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    echo "$target: ${executions:-?} executions in $seconds s, ${coverage:-cov: ?}, exit $status"
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 || true
        echo "  inputs: $(ls "$findings")  log: $log"
    fi
done
if ((${#failed[@]})); then
    echo "fuzz findings in: ${failed[*]}"
    exit 1
fi
