#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Start-up: from starting the program to its mapped window, Brennwerk against
CuteCom, under a private Xvfb, median of the runs (taken in turns). Prints
figures; asserts nothing.

Usage: scripts/bench/start_window.py [--runs N] [--against BRENNWERK]
--against: another build's brennwerk takes CuteCom's place, for a start
set beside the build it came from."""

import argparse
import os
import subprocess
import time

import benchlib
import terminal_peers


def mapped_after(command, env):
    """Seconds from the start until a window of the process is mapped, asked
    of the X server as often as xdotool can."""
    started = time.monotonic()
    process = benchlib.start(command, env)
    try:
        while time.monotonic() - started < 30:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                   capture_output=True, text=True)
            if found.stdout.split():
                return time.monotonic() - started
        raise RuntimeError(f"{command[0]} mapped no window")
    finally:
        benchlib.stop(process)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--against", help="another brennwerk to start instead of CuteCom")
    arguments = parser.parse_args()
    peer_name = "other" if arguments.against else "CuteCom"

    with benchlib.Session() as session:
        # Brennwerk opens its port at start: the port is an idle board's pty.
        board = benchlib.Board("--role", "echo")
        try:
            home = os.path.join(session.folder, "program")
            benchlib.write_settings(home, board.path)
            window_env = benchlib.accessibility_env(False)
            window_env["BRENNWERK_HOME"] = home
            # A simulated board the settings might name keeps its chip here.
            window_env["XDG_DATA_HOME"] = os.path.join(session.folder, "daten")
            if arguments.against:
                peer_command, peer_env = [arguments.against], window_env
            else:
                terminal_peers.CuteCom.write_settings(board.path)
                peer_command, peer_env = ["cutecom"], benchlib.accessibility_env(False)
            times = {"Brennwerk": [], peer_name: []}
            for _ in range(arguments.runs):
                times["Brennwerk"].append(mapped_after([benchlib.WINDOW], window_env))
                times[peer_name].append(mapped_after(peer_command, peer_env))
        finally:
            board.stop()

    own, peer = benchlib.median(times["Brennwerk"]), benchlib.median(times[peer_name])
    print(f"start to a mapped window, median of {arguments.runs} (Xvfb, accessibility off)")
    for name, values in times.items():
        print(f"  {name:10} {benchlib.median(values) * 1000:7.0f} ms   "
              f"(least {min(values) * 1000:.0f}, most {max(values) * 1000:.0f})")
    print(f"  Brennwerk / {peer_name}: {own / peer:.2f}")


if __name__ == "__main__":
    main()
