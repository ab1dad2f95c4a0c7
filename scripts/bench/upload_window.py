#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A full upload (pages 0 to 58, then 58) through the real window against
brennwerk-board's bootloader at 9600 Bd, next to brennwerk-upload on the same
board and file and next to the exchange's floor; then, where brennwerk-sim is
built, the same upload at the line's own pace (schnell=1, --schnell) through
the window and through brennwerk-upload, each to our bootloader on a fresh
simulated chip. The window runs under a private Xvfb; its buttons are
pressed with the pointer (xdotool) where the accessibility interface says
they are. Prints figures; asserts nothing.

Usage: scripts/bench/upload_window.py [--runs N]
The build folder is build/ of the checkout, or $BRENNWERK_BUILD."""

import argparse
import os
import re
import subprocess
import sys
import time

import benchlib

TRANSFER = "Alles übertragen -> "
TAKE_OVER = "Übernehmen ->"
SUCCESS = "Übertragung erfolgreich"
FAILURE = "Übertragung fehlgeschlagen"
END_OF_UPLOAD = 203
PAGES = 60
# The greeting, each page as its command, address and 32 data bytes, the end byte.
UPLOAD_BYTES = 1 + PAGES * 35 + 1


def floor(hex_file):
    output = subprocess.run([os.path.join(benchlib.BUILD, "tests", "bench", "bench_upload"), "--floor", hex_file],
                            capture_output=True, text=True, check=True).stdout
    protocol = float(re.search(r"^floor ([\d.]+) ms", output, re.M).group(1))
    simulator = float(re.search(r"^simulator floor ([\d.]+) ms", output, re.M).group(1))
    return protocol, simulator


def wait_for_end(board, started, expected_s):
    """Seconds from started until the board has the end byte 203 of a full
    upload, None when it does not come (an upload that failed at the greeting
    sends 203 as its second byte). A data byte may be 203 as well: only the
    byte that ends a full upload counts, so that the pages are all in when
    the board is asked for them. Asked of the board only near the end, so
    that the asking does not slow it."""
    time.sleep(max(0.0, started + 0.9 * expected_s - time.monotonic()))
    deadline = started + 3 * expected_s + 10
    while time.monotonic() < deadline:
        received = board.received()
        now = time.monotonic()
        if len(received) >= UPLOAD_BYTES and received[UPLOAD_BYTES - 1] == END_OF_UPLOAD:
            return now - started
        time.sleep(0.01)
    return None


def pages_written(board):
    """Pages the board has programmed, page 58 counted each time."""
    return sum(int(line.split()[-1]) for line in board.command("pages") if " written " in line)


def new_board():
    return benchlib.Board("--role", "bootloader", "--baud", "9600")


def start_on_new_board(hex_file, home, accessible):
    """A fresh board and the window on its port, showing the HEX file."""
    board = new_board()
    benchlib.write_settings(home, board.path)
    env = benchlib.accessibility_env(accessible)
    env["BRENNWERK_HOME"] = home
    return board, benchlib.start([benchlib.WINDOW, hex_file], env)


def window_layout(hex_file, home):
    """Where the buttons are, in window coordinates, asked of a window with
    accessibility on."""
    board, window = start_on_new_board(hex_file, home, True)
    try:
        window_id = benchlib.mapped_window(window.pid)
        tree = benchlib.Accessible(window.pid)
        return {name: tree.centre(tree.find(name, "push button"), window_id) for name in (TAKE_OVER, TRANSFER)}
    finally:
        benchlib.stop(window)
        board.stop()


def window_run(hex_file, home, layout, accessible, expected_s):
    board, window = start_on_new_board(hex_file, home, accessible)
    try:
        window_id = benchlib.mapped_window(window.pid)
        tree = benchlib.Accessible(window.pid) if accessible else None
        time.sleep(1)
        benchlib.click(window_id, layout[TAKE_OVER])
        if tree:
            transfer = tree.find(TRANSFER, "push button")
            benchlib.wait_for(lambda: tree.has_state(transfer, tree.pyatspi.STATE_ENABLED), 10)
        else:
            time.sleep(1)
        # The pointer rests on the button, as a user's hand does before the press.
        benchlib.point_at(window_id, layout[TRANSFER])
        cpu = benchlib.cpu_seconds(window.pid)
        started = time.monotonic()
        benchlib.press()
        seconds = wait_for_end(board, started, expected_s)
        if seconds is None:
            return None, None, False, "no end byte (%d pages written)" % pages_written(board)
        cpu = benchlib.cpu_seconds(window.pid) - cpu
        pages = pages_written(board)
        succeeded = pages == PAGES
        outcome = "%d pages written" % pages
        if tree:
            shown = benchlib.wait_for(lambda: next(
                (name for name in (SUCCESS, FAILURE)
                 if tree.has_state(tree.find(name), tree.pyatspi.STATE_SHOWING)), None), 5)
            succeeded = succeeded and shown == SUCCESS
            outcome += ", " + (shown or "no picture")
        return seconds, cpu / seconds, succeeded, outcome
    finally:
        benchlib.stop(window)
        board.stop()


def wait_for_chip(chip, started, expected_s):
    """Seconds from started until the chip has taken the end byte, the last
    byte of a full upload; None when it does not come. Asked of the chip
    only near the end, so that the asking does not slow it."""
    time.sleep(max(0.0, started + 0.9 * expected_s - time.monotonic()))
    deadline = started + 3 * expected_s + 10
    while time.monotonic() < deadline:
        if chip.to_chip() >= UPLOAD_BYTES:
            return time.monotonic() - started
        time.sleep(0.005)
    return None


def fast_window_run(hex_file, home, layout, expected_s):
    """The window at schnell=1, accessibility off (whose events would cost
    the chip its share of the cores), against a fresh simulated chip."""
    chip = benchlib.Sim()
    benchlib.write_settings(home, chip.path, fast=True)
    env = benchlib.accessibility_env(False)
    env["BRENNWERK_HOME"] = home
    window = benchlib.start([benchlib.WINDOW, hex_file], env)
    try:
        window_id = benchlib.mapped_window(window.pid)
        time.sleep(1)
        benchlib.click(window_id, layout[TAKE_OVER])
        time.sleep(1)
        benchlib.point_at(window_id, layout[TRANSFER])
        started = time.monotonic()
        benchlib.press()
        seconds = wait_for_chip(chip, started, expected_s)
        return seconds, seconds is not None, "end byte taken" if seconds else "no end byte"
    finally:
        benchlib.stop(window)
        chip.stop()


def fast_command_line_run(hex_file, expected_s):
    """brennwerk-upload --schnell against a fresh simulated chip."""
    chip = benchlib.Sim()
    try:
        started = time.monotonic()
        upload = subprocess.Popen([benchlib.UPLOAD, "--schnell", hex_file, chip.path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        seconds = wait_for_chip(chip, started, expected_s)
        exit_code = upload.wait()
        return seconds, seconds is not None and exit_code == 0, "exit %d" % exit_code
    finally:
        chip.stop()


def fast_rows(hex_file, home, layout, runs):
    # The fast pace takes about half the fixed pace's time.
    expected_s = 3.0
    rows = []
    for label, run in (("window, schnell=1", lambda: fast_window_run(hex_file, home, layout, expected_s)),
                       ("brennwerk-upload --schnell", lambda: fast_command_line_run(hex_file, expected_s))):
        results = []
        for _ in range(runs):
            results.append(run())
            seconds, _, outcome = results[-1]
            figure = f"{seconds:.3f} s, " if seconds is not None else ""
            print(f"  {label}: {figure}{outcome}", file=sys.stderr, flush=True)
        good = [r for r in results if r[1]]
        rows.append((label, benchlib.median([r[0] for r in good]), f"{len(good)} of {len(results)} succeeded"))
    return rows


def command_line_run(hex_file, expected_s):
    board = new_board()
    try:
        started = time.monotonic()
        upload = subprocess.Popen([benchlib.UPLOAD, hex_file, board.path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        seconds = wait_for_end(board, started, expected_s)
        _, status, usage = os.wait4(upload.pid, 0)
        if seconds is None:
            return None, None, False, "no end byte, exit %d" % os.waitstatus_to_exitcode(status)
        upload.returncode = os.waitstatus_to_exitcode(status)
        cpu = usage.ru_utime + usage.ru_stime
        pages = pages_written(board)
        return (seconds, cpu / seconds, pages == PAGES and upload.returncode == 0,
                "%d pages written, exit %d" % (pages, upload.returncode))
    finally:
        board.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    arguments = parser.parse_args()

    with benchlib.Session() as session:
        hex_file = os.path.join(session.folder, "full.hex")
        protocol_floor_ms, simulator_floor_ms = floor(hex_file)
        expected_s = protocol_floor_ms / 1000
        home = os.path.join(session.folder, "program")
        layout = window_layout(hex_file, home)

        rows = []
        for label, run in (("window, accessibility off", lambda: window_run(hex_file, home, layout, False, expected_s)),
                           ("window, accessibility on", lambda: window_run(hex_file, home, layout, True, expected_s)),
                           ("brennwerk-upload", lambda: command_line_run(hex_file, expected_s))):
            results = []
            for _ in range(arguments.runs):
                results.append(run())
                seconds, cpu, _, outcome = results[-1]
                figures = f"{seconds:.3f} s, {cpu:.2f} CPU s/s, " if seconds is not None else ""
                print(f"  {label}: {figures}{outcome}", file=sys.stderr, flush=True)
            # A failed upload (an answer window missed) ends early: it has no time of a full upload.
            good = [r for r in results if r[2]]
            rows.append((label, benchlib.median([r[0] for r in good]), benchlib.median([r[1] for r in good]),
                         f"{len(good)} of {len(results)} succeeded"))
        fast = fast_rows(hex_file, home, layout, arguments.runs) if os.path.exists(benchlib.SIM) else []

    floor_s = protocol_floor_ms / 1000
    print(f"full upload, {PAGES} pages at 9600 Bd against brennwerk-board, median of {arguments.runs}")
    print(f"{'':28}{'time':>9}{'/ floor':>9}{'/ sim.':>8}{'CPU s/s':>9}  runs")
    for label, seconds, cpu, outcome in rows:
        print(f"{label:28}{seconds:8.3f}s{seconds / floor_s:9.3f}{seconds * 1000 / simulator_floor_ms:8.3f}"
              f"{cpu:9.2f}  {outcome}")
    print(f"{'floor of the exchange':28}{floor_s:8.3f}s   (fixed pauses + wire time at 9600 Bd)")
    print(f"{'floor against the board':28}{simulator_floor_ms / 1000:8.3f}s   (+ 9 ms the board programs each page)")
    print("time: from the press (or the start of brennwerk-upload) until the board has the end byte 203")
    if fast:
        print(f"\nthe same upload at the line's own pace to our bootloader on the simulated chip, median of {arguments.runs}")
        for label, seconds, outcome in fast:
            print(f"{label:28}{seconds:8.3f}s  {outcome}")
        print(f"{'window / brennwerk-upload':28}{fast[0][1] / fast[1][1]:9.3f}")
        print("time: from the press (or the start of brennwerk-upload) until the chip has taken the end byte 203")


if __name__ == "__main__":
    main()
