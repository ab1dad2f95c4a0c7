# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the window benchmarks share: a private X display with its own session
and accessibility bus, the simulated board, programs started on that display,
their CPU time and memory, and the accessibility interface."""

import os
import signal
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("BRENNWERK_BUILD", os.path.join(ROOT, "build"))
BOARD = os.path.join(BUILD, "tools", "board", "brennwerk-board")
UPLOAD = os.path.join(BUILD, "tools", "upload", "brennwerk-upload")
SIM = os.path.join(BUILD, "tools", "sim", "brennwerk-sim")
WINDOW = os.path.join(BUILD, "brennwerk")
TICKS = os.sysconf("SC_CLK_TCK")


def median(values):
    return statistics.median(values) if values else float("nan")


def cpu_seconds(pid):
    """User and system time of a process so far, from /proc/<pid>/stat."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split starts at field 3.
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def wait_for(condition, timeout, interval=0.01):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    return None


class Session:
    """Xvfb, a D-Bus session bus and the AT-SPI bus, all private to the run.
    The environment of this process points at them, so that pyatspi,
    xdotool and the programs started here use them."""

    def __init__(self):
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="brennwerk-bench-")

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            os.environ["DISPLAY"] = ":" + displayfd.readline().strip()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        os.environ["XDG_RUNTIME_DIR"] = self.folder
        os.environ["HOME"] = os.path.join(self.folder, "home")
        os.makedirs(os.path.join(os.environ["HOME"], ".config"), exist_ok=True)
        os.environ.pop("QT_QPA_PLATFORM", None)
        os.environ.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # Programs register with the registry as they start: it must be up first.
        address = wait_for(self._accessibility_bus, 10, 0.05)
        subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.a11y.atspi.Registry",
                        "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer.Ping"],
                       stdout=subprocess.DEVNULL, check=True)
        return self

    @staticmethod
    def _accessibility_bus():
        reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        return reply.stdout.strip() if reply.returncode == 0 else None

    def __exit__(self, *error):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        subprocess.run(["rm", "-rf", self.folder])


def accessibility_env(on):
    """Environment of a program with accessibility on, as a screen reader
    has it, or off: Qt and GTK then leave the bus alone."""
    env = dict(os.environ)
    if on:
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("NO_AT_BRIDGE", None)
    else:
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        env["NO_AT_BRIDGE"] = "1"
    return env


def quit_process(process):
    """Ends a simulator by its command 'quit', or kills it when that does not work."""
    try:
        process.stdin.write("quit\n")
        process.stdin.flush()
        process.wait(10)
    except (BrokenPipeError, subprocess.TimeoutExpired):
        process.kill()
        process.wait()


class Board:
    """brennwerk-board, talked to through its control commands."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([BOARD, *arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, bufsize=1)
        self.path = self.process.stdout.readline().strip()
        if not self.path:
            raise RuntimeError("brennwerk-board did not start: " + self.process.stderr.read())

    def command(self, line):
        name = line.split()[0]
        self.process.stdin.write(line + "\n")
        reply = []
        while True:
            answer = self.process.stdout.readline()
            if not answer:
                raise RuntimeError("brennwerk-board ended")
            answer = answer.rstrip("\n")
            if answer == "ok " + name:
                return reply
            if answer.startswith("error " + name):
                raise RuntimeError(answer)
            reply.append(answer)

    def received(self):
        for line in self.command("report"):
            if line.startswith("received"):
                return [int(byte) for byte in line.split()[1:]]
        return []

    def trigger(self):
        self.process.send_signal(signal.SIGUSR1)

    def stop(self):
        quit_process(self.process)


class Sim:
    """brennwerk-sim: our bootloader on the simulated chip, T1 held."""

    def __init__(self):
        self.process = subprocess.Popen([SIM, "--t1", "held"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.path = self.process.stdout.readline().strip()
        if not self.path:
            raise RuntimeError("brennwerk-sim did not start")

    def to_chip(self):
        """Bytes the chip's receiver has taken so far."""
        self.process.stdin.write("stats\n")
        fields = self.process.stdout.readline().split()
        return int(fields[fields.index("to-chip") + 1])

    def stop(self):
        quit_process(self.process)


def write_settings(home, device, fast=False, settings=""):
    """A program folder whose port 3 is the board's pseudo-terminal; fast:
    the upload at the line's own pace (schnell=1); settings: more lines of
    "Einstellungen"."""
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, "brennwerk.ini"), "w") as ini:
        ini.write(f"[Einstellungen]\ncom=3\nschnell={int(fast)}\n{settings}\n[Schnittstellen]\nCOM3={device}\n")


def start(command, env):
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def mapped_window(pid, timeout=20):
    """The id of the first window of pid that is mapped, waiting for it."""
    result = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                            capture_output=True, text=True, timeout=timeout)
    ids = result.stdout.split()
    if not ids:
        raise RuntimeError(f"no mapped window of process {pid}")
    return ids[0]


def window_position(window):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                           check=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["X"]), int(values["Y"])


def point_at(window, point):
    x, y = point
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], check=True)


def press():
    """A click where the pointer is."""
    subprocess.run(["xdotool", "click", "1"], check=True)


def click(window, point):
    point_at(window, point)
    press()


def keys(window, *names):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    subprocess.run(["xdotool", "key", *names], check=True)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Accessible:
    """A program's tree on the AT-SPI bus (pyatspi is loaded only here, once
    the session's buses are set)."""

    def __init__(self, pid, timeout=20):
        import pyatspi
        self.pyatspi = pyatspi
        self.application = wait_for(lambda: self._find(pid), timeout, 0.1)
        if self.application is None:
            raise RuntimeError(f"process {pid} is not on the accessibility bus")

    def _find(self, pid):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for application in desktop:
            try:
                if application is not None and application.get_process_id() == pid:
                    return application
            except Exception:
                pass
        return None

    def find(self, name, role=None, timeout=10):
        def match(node):
            return node.name == name and (role is None or node.getRoleName() == role)
        return wait_for(lambda: self.pyatspi.findDescendant(self.application, match, True), timeout, 0.1)

    def centre(self, node, window):
        """Where to click node, in the coordinates of the X window (screen
        coordinates, as Qt gives them, less the window's position)."""
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        left, top = window_position(window)
        return box.x + box.width // 2 - left, box.y + box.height // 2 - top

    @staticmethod
    def has_state(node, state):
        return node.getState().contains(state)

    def text(self, node):
        text = node.queryText()
        return text.getText(0, text.characterCount)

    def character_count(self, node):
        return node.queryText().characterCount
