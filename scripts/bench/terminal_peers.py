#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Brennwerk's terminal against CuteCom and GtkTerm on the same stream:
brennwerk-board's send role streams bytes at 115200 Bd into a pseudo-terminal,
each program shows them as text or hex, delivered 64 bytes a write (as a USB
adapter does) or one byte a write; the stream counts bytes 0 to 255, or in the
rows "lines" repeats text lines of two labelled numbers, as a board writes its
measurements. Brennwerk runs twice: on the page "Terminal", and on the page
"Verlauf" drawing the values while the run goes on. Prints CPU per second of
stream (seconds of the process from /proc/<pid>/stat), CPU while idle and
memory, median of the runs; then, with accessibility on, how long after the
line's last byte the last byte is in Brennwerk's view, read through the
accessibility interface; with --million, Brennwerk's memory after a run of
1,000,000 byte values on either page. With --stamps every program breaks
the view's lines where the board ends them and begins each with its time
(Brennwerk's "Zeilen umbrechen" and "Zeitstempel", CuteCom's time stamps,
GtkTerm's "CR LF auto" and "Timestamp"). Prints figures; asserts nothing.

Usage: scripts/bench/terminal_peers.py [--runs N] [--bytes N] [--accessible-bytes N]
                                       [--programs brennwerk,verlauf,cutecom,gtkterm]
                                       [--forms text,hex,lines] [--million] [--stamps]
The peers run with tests/bench/ptyshim.c preloaded (built as
build/tests/bench/libptyshim.so); scripts/bench/setup.sh installs them."""

import argparse
import os
import subprocess
import sys
import time

import benchlib

BAUD = 115200
BYTES_PER_SECOND = BAUD / 10
IDLE_SECONDS = 3.0
SHIM = os.path.join(benchlib.BUILD, "tests", "bench", "libptyshim.so")
FORMS = ("text", "hex", "lines")
BLOCKS = (64, 1)
RADIO = {"text": "Text", "hex": "Zahl (hex)", "lines": "Text"}
RECEIVE = "Empfang starten"
TERMINAL_TAB = "Terminal"
PLOT_TAB = "Verlauf"
VIEW = "Empfangene Daten"
MILLION = 1_000_000
# Line breaks and time stamps on, in every program: set by --stamps.
STAMPS = False


def holds(pid, device):
    """Whether the process has the device open."""
    folder = f"/proc/{pid}/fd"
    for fd in os.listdir(folder):
        try:
            if os.readlink(os.path.join(folder, fd)) == device:
                return True
        except OSError:
            pass
    return False


def stream_arguments(session, form):
    """The board's stream for a form: counting bytes, or text lines of numbers."""
    if form != "lines":
        return []
    path = os.path.join(session.folder, "lines.txt")
    if not os.path.exists(path):
        with open(path, "w", newline="") as lines:
            for i in range(500):
                lines.write(f"Temperatur:{20 + i % 70 / 10:.1f} Druck:{1000 + (i * 37) % 50}\r\n")
    return ["--send-file", path]


class Brennwerk:
    name = "Brennwerk"
    # The page shown while the run goes on.
    page = TERMINAL_TAB

    def __init__(self, session):
        self.home = os.path.join(session.folder, "program")
        self.layout = None

    def start(self, device, form, accessible):
        if self.layout is None:
            self.layout = self._layout()
        process, window = self._start(device, accessible)
        benchlib.click(window, self.layout[TERMINAL_TAB])
        time.sleep(0.3)
        benchlib.click(window, self.layout[RADIO[form]])
        time.sleep(0.3)
        benchlib.click(window, self.layout[RECEIVE])
        if self.page != TERMINAL_TAB:
            time.sleep(0.3)
            benchlib.click(window, self.layout[self.page])
        return process

    def _start(self, device, accessible):
        benchlib.write_settings(self.home, device, settings="umbrechen=1\nzeitstempel=1\n" if STAMPS else "")
        env = benchlib.accessibility_env(accessible)
        env["BRENNWERK_HOME"] = self.home
        process = benchlib.start([benchlib.WINDOW], env)
        return process, benchlib.mapped_window(process.pid)

    def _layout(self):
        """Where the tab, the forms and the button are, asked of a window
        with accessibility on. It has a board of its own: the port it held
        stays exclusive while the board keeps the terminal open."""
        board = benchlib.Board("--role", "send", "--baud", str(BAUD), "--stream", "1", "--wait-trigger")
        process, window = self._start(board.path, True)
        try:
            tree = benchlib.Accessible(process.pid)
            layout = {tab: tree.centre(tree.find(tab, "page tab"), window) for tab in (TERMINAL_TAB, PLOT_TAB)}
            benchlib.click(window, layout[TERMINAL_TAB])
            time.sleep(0.5)
            for name, role in ((RADIO["text"], "radio button"), (RADIO["hex"], "radio button"),
                               (RECEIVE, "push button")):
                layout[name] = tree.centre(tree.find(name, role), window)
            return layout
        finally:
            benchlib.stop(process)
            board.stop()


class BrennwerkPlot(Brennwerk):
    name = "Brennwerk, Verlauf"
    page = PLOT_TAB


class CuteCom:
    name = "CuteCom"

    @staticmethod
    def write_settings(device):
        """Its one session, on the device, which it opens only when told."""
        folder = os.path.join(os.environ["HOME"], ".config", "CuteCom")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "CuteCom5.conf"), "w") as settings:
            settings.write("[sessions]\n1\\BaudRate=115200\n1\\DataBits=8\n1\\Device=" + device
                           + "\n1\\FlowControl=0\n1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n"
                           "1\\autoReconnect=false\n1\\name=Default\n1\\showCtrlCharacters=false\n"
                           f"1\\showTimestamp={'true' if STAMPS else 'false'}\nsize=1\n")

    def start(self, device, form, accessible):
        self.write_settings(device)
        env = benchlib.accessibility_env(accessible)
        env["LD_PRELOAD"] = SHIM
        process = benchlib.start(["cutecom"], env)
        window = benchlib.mapped_window(process.pid)
        time.sleep(0.5)
        if form == "hex":
            benchlib.keys(window, "alt+x")  # "He&x output"
        benchlib.keys(window, "alt+o")  # "&Open"
        return process


class GtkTerm:
    name = "GtkTerm"

    def start(self, device, form, accessible):
        env = benchlib.accessibility_env(accessible)
        env["LD_PRELOAD"] = SHIM
        first = not os.path.exists(os.path.join(os.environ["HOME"], ".config", ".gtktermrc"))
        process = benchlib.start(["gtkterm", "--port", device, "--speed", str(BAUD)], env)
        window = benchlib.mapped_window(process.pid)
        time.sleep(0.5)
        if first:
            # Its first start says that it has written its settings, and waits.
            time.sleep(1)
            dialog = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                    capture_output=True, text=True).stdout.split()[-1]
            benchlib.keys(dialog, "Return")
            time.sleep(0.5)
        if form == "hex":
            benchlib.keys(window, "alt+v", "h")  # "_View", "_Hexadecimal"
        if STAMPS:
            # "_Configuration": its fourth item "CR LF auto", its fifth "Timestamp".
            benchlib.keys(window, "alt+c", "Down", "Down", "Down", "Return")
            time.sleep(0.3)
            benchlib.keys(window, "alt+c", "Down", "Down", "Down", "Down", "Return")
        return process


def measure(session, program, form, block, count):
    board = benchlib.Board("--role", "send", "--baud", str(BAUD), "--stream", str(count), "--wait-trigger",
                           "--block", str(block), *stream_arguments(session, form))
    process = None
    try:
        process = program.start(board.path, form, False)
        if not benchlib.wait_for(lambda: holds(process.pid, board.path), 10):
            raise RuntimeError(f"{program.name} did not open {board.path}")
        time.sleep(1)
        rss_before = benchlib.rss_kib(process.pid)
        cpu = benchlib.cpu_seconds(process.pid)
        time.sleep(IDLE_SECONDS)
        idle = (benchlib.cpu_seconds(process.pid) - cpu) / IDLE_SECONDS

        stream_s = count / BYTES_PER_SECOND
        cpu = benchlib.cpu_seconds(process.pid)
        started = time.monotonic()
        board.trigger()
        time.sleep(stream_s)
        # Work left over after the stream counts too: wait until the program
        # is as quiet as it was before.
        last = benchlib.cpu_seconds(process.pid)
        quiet = 0
        deadline = time.monotonic() + 60
        while quiet < 3 and time.monotonic() < deadline:
            time.sleep(0.2)
            now = benchlib.cpu_seconds(process.pid)
            quiet = quiet + 1 if now - last <= 0.2 * max(2 * idle, 0.05) else 0
            last = now
        busy = last - cpu
        rss_after = benchlib.rss_kib(process.pid)
        return busy / stream_s, idle, rss_before, rss_after
    finally:
        if process:
            benchlib.stop(process)
        board.stop()


def accessible_delay(session, count):
    """Brennwerk with accessibility on, hex form, 64-byte deliveries: when
    the view's text last grew, against the line's last byte."""
    board = benchlib.Board("--role", "send", "--baud", str(BAUD), "--stream", str(count), "--wait-trigger",
                           "--block", "64")
    program = Brennwerk(session)
    process = program.start(board.path, "hex", True)
    try:
        benchlib.wait_for(lambda: holds(process.pid, board.path), 10)
        tree = benchlib.Accessible(process.pid)
        view = tree.find(VIEW)
        time.sleep(1)
        started = time.monotonic()
        board.trigger()
        line_end = started + count / BYTES_PER_SECOND
        shown, changed_at = tree.character_count(view), started
        while time.monotonic() < max(line_end, changed_at) + 3:
            characters = tree.character_count(view)
            if characters != shown:
                shown, changed_at = characters, time.monotonic()
            time.sleep(0.02)
        text = tree.text(view)
        return changed_at - line_end, shown, text[-47:].replace("\n", " ")
    finally:
        benchlib.stop(process)
        board.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--bytes", type=int, default=200_000)
    parser.add_argument("--accessible-bytes", type=int, default=40_000)
    parser.add_argument("--programs", default="brennwerk,verlauf,cutecom,gtkterm")
    parser.add_argument("--forms", default=",".join(FORMS))
    parser.add_argument("--million", action="store_true")
    parser.add_argument("--stamps", action="store_true")
    arguments = parser.parse_args()
    global STAMPS
    STAMPS = arguments.stamps

    with benchlib.Session() as session:
        known = {"brennwerk": Brennwerk(session), "verlauf": BrennwerkPlot(session), "cutecom": CuteCom(),
                 "gtkterm": GtkTerm()}
        programs = [known[name] for name in arguments.programs.split(",")]
        forms = [form for form in arguments.forms.split(",") if form]
        results = {}
        for block in BLOCKS:
            for form in forms:
                for program in programs:
                    runs = []
                    for _ in range(arguments.runs):
                        runs.append(measure(session, program, form, block, arguments.bytes))
                        print(f"  {program.name} {form} {block}-byte writes: {runs[-1][0] * 100:.1f} % "
                              f"idle {runs[-1][1] * 100:.2f} % RSS {runs[-1][2]}->{runs[-1][3]} KiB",
                              file=sys.stderr, flush=True)
                    results[program.name, form, block] = [benchlib.median([r[i] for r in runs]) for i in range(4)]
        delay = accessible_delay(session, arguments.accessible_bytes) if "brennwerk" in arguments.programs else None
        million = {}
        if arguments.million:
            for program in (known["brennwerk"], known["verlauf"]):
                million[program.name] = measure(session, program, "hex", 64, MILLION)

    if forms:
        names = [program.name for program in programs]
        print(f"{arguments.bytes} bytes at {BAUD} Bd, CPU in seconds of the process per second of stream "
              f"(as % of a core), median of {arguments.runs}" + (", line breaks and time stamps on" if STAMPS else ""))
        print(f"{'':22}" + "".join(f"{name:>20}" for name in names))
        for block in BLOCKS:
            for form in forms:
                print(f"{form + ', %d-byte writes' % block:22}"
                      + "".join(f"{results[name, form, block][0] * 100:19.1f}%" for name in names))
        print(f"{'idle (% of a core)':22}"
              + "".join(f"{benchlib.median([results[name, f, b][1] for f in forms for b in BLOCKS]) * 100:19.2f}%"
                        for name in names))
        for index, pick, label in ((2, min, "RSS before, least"), (3, max, "RSS after, most")):
            print(f"{label + ' (MiB)':22}" + "".join(
                f"{pick(results[name, f, b][index] for f in forms for b in BLOCKS) / 1024:20.1f}" for name in names))
    if delay:
        seconds, characters, tail = delay
        print(f"accessibility on, hex, {arguments.accessible_bytes} bytes in 64-byte writes: the view's last "
              f"change {seconds:.2f} s after the line's last byte ({characters} characters; read through AT-SPI)")
        print(f"  the view's end read through AT-SPI: ...{tail}")
    for name, (busy, _, before, after) in million.items():
        print(f"{name}, {MILLION} bytes in hex, 64-byte writes: resident memory {before / 1024:.1f} MiB before, "
              f"{after / 1024:.1f} MiB after; CPU {busy * 100:.1f} % of a core")


if __name__ == "__main__":
    main()
