#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""How soon the window answers while an upload runs: the time an
accessibility query (the value of the progress bar, as a screen reader asks
it) takes to come back, each one answered by the window's own thread, while
the window waits and during a full upload against brennwerk-board at 9600 Bd.
One row per build given, so that two builds are measured side by side in one
run. Prints figures; asserts nothing.

Usage: scripts/bench/window_answers.py [--queries N] [BUILD ...]
BUILD is a build folder (default build/ of the checkout, or $BRENNWERK_BUILD);
brennwerk-board and bench_upload come from the first one."""

import argparse
import os
import subprocess
import sys
import time

import benchlib

PROGRESS = "Fortschritt der Übertragung"
TRANSFER = "Alles übertragen -> "
TAKE_OVER = "Übernehmen ->"
SUCCESS = "Übertragung erfolgreich"
FAILURE = "Übertragung fehlgeschlagen"


def write_full_program(hex_file):
    subprocess.run([os.path.join(benchlib.BUILD, "tests", "bench", "bench_upload"), "--floor", hex_file],
                   capture_output=True, check=True)


def query_times(ask, until, pause=0.005):
    """Milliseconds of each query asked until until() holds (at least one)."""
    times = []
    while True:
        started = time.monotonic()
        ask()
        times.append((time.monotonic() - started) * 1000)
        if until():
            return times
        time.sleep(pause)


def figures(times):
    ordered = sorted(times)
    return (benchlib.median(ordered), ordered[min(len(ordered) - 1, int(0.95 * len(ordered)))], ordered[-1],
            len(ordered))


def measure(build, hex_file, home, queries):
    board = benchlib.Board("--role", "bootloader", "--baud", "9600")
    benchlib.write_settings(home, board.path)
    env = benchlib.accessibility_env(True)
    env["BRENNWERK_HOME"] = home
    window = benchlib.start([os.path.join(build, "brennwerk"), hex_file], env)
    try:
        window_id = benchlib.mapped_window(window.pid)
        tree = benchlib.Accessible(window.pid)
        progress = tree.find(PROGRESS, "progress bar")
        pictures = [tree.find(name) for name in (SUCCESS, FAILURE)]
        transfer = tree.find(TRANSFER, "push button")
        benchlib.click(window_id, tree.centre(tree.find(TAKE_OVER, "push button"), window_id))
        benchlib.wait_for(lambda: tree.has_state(transfer, tree.pyatspi.STATE_ENABLED), 10)
        ask = lambda: progress.queryValue().currentValue
        count = [0]

        def enough():
            count[0] += 1
            return count[0] >= queries
        waiting = query_times(ask, enough)
        benchlib.click(window_id, tree.centre(transfer, window_id))
        uploading = query_times(
            ask, lambda: any(tree.has_state(picture, tree.pyatspi.STATE_SHOWING) for picture in pictures))
        succeeded = tree.has_state(pictures[0], tree.pyatspi.STATE_SHOWING)
        return figures(waiting), figures(uploading), succeeded
    finally:
        benchlib.stop(window)
        board.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--queries", type=int, default=200, help="queries while the window waits (200)")
    parser.add_argument("builds", nargs="*", default=[benchlib.BUILD])
    arguments = parser.parse_args()

    rows = []
    with benchlib.Session() as session:
        hex_file = os.path.join(session.folder, "full.hex")
        write_full_program(hex_file)
        for build in arguments.builds:
            home = os.path.join(session.folder, "program-%d" % len(rows))
            rows.append((build, *measure(os.path.abspath(build), hex_file, home, arguments.queries)))
            print(f"  {build} done", file=sys.stderr, flush=True)

    print("an accessibility query's round trip to the window, in ms (median / 95 % / most, queries)")
    print(f"{'build':40}{'while waiting':>26}{'during a full upload':>28}  upload")
    for build, waiting, uploading, succeeded in rows:
        cells = [f"{m:6.2f} {p:6.2f} {x:6.2f} {n:5d}" for m, p, x, n in (waiting, uploading)]
        print(f"{build:40}{cells[0]:>26}{cells[1]:>28}  {'tick' if succeeded else 'cross'}")


if __name__ == "__main__":
    main()
