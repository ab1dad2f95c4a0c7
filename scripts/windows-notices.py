#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Gathers the licence texts that the Windows copy owes into one folder.

windows-notices.py OUTPUT --project FOLDER --qt NOTICES --library NAME=FILE...
                   --linked NAME=FILE... --from-debian PATH...

Qt's texts come from the notices its build kept (scripts/build-qt-windows.sh):
Qt's own licences, and each bundled part whose files the compiler read. The
workbook's libraries bring their own licence files, as do the libraries
linked into brennwerk.exe (simavr's core, once the simulated board is built
for Windows); each file taken from this machine (the compiler's runtime DLLs,
Qt's German translation) is traced to its Debian package, whose copyright
file names its licence.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

OVERVIEW = """Lizenzen der Programme und Bibliotheken in diesem Ordner
=========================================================

Brennwerk ist freie Software unter der GNU General Public License, Version 3
oder (nach Wahl) jeder späteren Version; das Handbuch und die Bilder stehen
unter CC BY-SA 4.0 (Ordner Brennwerk).

Mit Brennwerk kommen diese Bibliotheken und Dateien, jede unter ihrer eigenen
Lizenz:

{parts}
Qt
--
Die Qt-DLLs (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll und die Plugins in
platforms und styles) sind Qt {qt_version}, gebaut aus dem Quellpaket
{qt_source} von Debian mit mingw-w64 durch das Skript
scripts/build-qt-windows.sh aus dem Quelltext von Brennwerk. Qt steht unter
der GNU Lesser General Public License, Version 3 (Qt/LGPL-3.0-only.txt, die
auf Qt/GPL-3.0-only.txt aufbaut). Die Teile, die Qt mitbringt und die mit
dieser Qt gebaut wurden, stehen mit ihren Lizenzen in Qt/Bestandteile.

Den Quelltext dieser Qt bekommt man mit
    apt-get source {qt_source_call}
von Debian, oder bei den Entwicklern von Brennwerk.

Die Qt-DLLs dürfen durch andere ersetzt werden: eine Qt 6 ab Version
{qt_minor}, gebaut für 64-Bit-Windows mit mingw-w64, an die Stelle der DLLs in
diesem Ordner kopiert, samt platforms\\qwindows.dll und
styles\\qwindowsvistastyle.dll.
Eine eigene Qt baut scripts/build-qt-windows.sh aus dem Quelltext von
Brennwerk; scripts/test.sh baut damit das ganze Programm für Windows.
"""


def loose_json(path):
    # Qt's attribution files keep line breaks inside strings.
    with open(path, encoding="utf-8") as file:
        entries = json.loads(file.read(), strict=False)
    return entries if isinstance(entries, list) else [entries]


def compiled_parts(notices):
    """Yields (folder, entry) for each bundled part the compiler read from."""
    with open(os.path.join(notices, "compiler-read"), encoding="utf-8") as file:
        read = {line.strip() for line in file if line.strip()}
    folders = {os.path.dirname(path) for path in read}
    for root, _, files in os.walk(notices):
        if "qt_attribution.json" not in files:
            continue
        folder = os.path.relpath(root, notices)
        for entry in loose_json(os.path.join(root, "qt_attribution.json")):
            if "Files" in entry:
                named = {os.path.normpath(os.path.join(folder, name)) for name in entry["Files"].split()}
                used = bool(named & read)
            elif "Path" in entry and os.path.splitext(entry["Path"])[1]:
                used = os.path.normpath(os.path.join(folder, entry["Path"])) in read
            else:
                base = os.path.normpath(os.path.join(folder, entry.get("Path", ".")))
                used = any(f == base or f.startswith(base + os.sep) for f in folders)
            if used:
                yield root, entry


def write_qt(notices, output):
    qt = os.path.join(output, "Qt")
    os.makedirs(os.path.join(qt, "Bestandteile"))
    for name in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        shutil.copy(os.path.join(notices, "LICENSES", name), qt)
    names = []
    for root, entry in sorted(compiled_parts(notices), key=lambda part: part[1]["Name"].lower()):
        lines = [entry["Name"], "=" * len(entry["Name"]), ""]
        for key, label in (("Version", "Version"), ("Homepage", "Homepage"),
                           ("License", "Lizenz"), ("Copyright", "Copyright")):
            if entry.get(key):
                lines.append(f"{label}: {entry[key]}")
        for key in ("LicenseFile", "CopyrightFile"):
            if entry.get(key):
                with open(os.path.join(root, entry[key]), encoding="utf-8", errors="replace") as file:
                    lines += ["", "-" * 72, "", file.read().rstrip()]
        file_name = entry.get("Id", entry["Name"]).replace("/", "-") + ".txt"
        with open(os.path.join(qt, "Bestandteile", file_name), "w", encoding="utf-8", newline="\r\n") as file:
            file.write("\n".join(lines) + "\n")
        names.append(entry["Name"])
    if not names:
        sys.exit("windows-notices: no bundled part of Qt found among the files the compiler read")
    return names


def debian_copyright(path):
    """The copyright file of the Debian package that holds path."""
    owner = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True, text=True, check=True)
    package = owner.stdout.split(":")[0]
    return package, os.path.realpath(f"/usr/share/doc/{package}/copyright")


COMMON_LICENSES = "/usr/share/common-licenses/"


def copy_common_licenses(output):
    """Copies the texts that Debian's copyright files name by their place in
    /usr/share/common-licenses, which a Windows machine does not have."""
    named = set()
    for name in os.listdir(output):
        if name.endswith(".txt"):
            with open(os.path.join(output, name), encoding="utf-8") as file:
                named |= set(re.findall(re.escape(COMMON_LICENSES) + r"([A-Za-z0-9+-]+(?:\.[0-9]+)*)", file.read()))
    folder = os.path.join(output, "common-licenses")
    for name in sorted(named):
        if os.path.isfile(COMMON_LICENSES + name):
            os.makedirs(folder, exist_ok=True)
            copy_text(COMMON_LICENSES + name, os.path.join(folder, name + ".txt"))
    return os.path.isdir(folder)


def copy_text(source, target):
    with open(source, encoding="utf-8", errors="replace") as file:
        text = file.read()
    with open(target, "w", encoding="utf-8", newline="\r\n") as file:
        file.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--project", required=True)
    parser.add_argument("--qt", required=True)
    parser.add_argument("--library", action="append", default=[])
    parser.add_argument("--linked", action="append", default=[])
    parser.add_argument("--from-debian", action="append", default=[])
    arguments = parser.parse_args()
    output = arguments.output
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(os.path.join(output, "Brennwerk"))
    for name in ("GPL-3.0-or-later.txt", "CC-BY-SA-4.0.txt"):
        copy_text(os.path.join(arguments.project, "LICENSES", name), os.path.join(output, "Brennwerk", name))

    parts = []
    for library in arguments.library:
        name, path = library.split("=", 1)
        copy_text(path, os.path.join(output, name + ".txt"))
        parts.append(f"- {name}.dll: {name}.txt")
    for linked in arguments.linked:
        name, path = linked.split("=", 1)
        copy_text(path, os.path.join(output, name + ".txt"))
        parts.append(f"- {name}, in brennwerk.exe enthalten: {name}.txt")
    copied = {}
    for shipped in arguments.from_debian:
        package, copyright_file = debian_copyright(shipped)
        copied.setdefault((package, copyright_file), []).append(os.path.basename(shipped))
    for (package, copyright_file), files in sorted(copied.items()):
        copy_text(copyright_file, os.path.join(output, package + ".txt"))
        parts.append(f"- {', '.join(sorted(files))}: {package}.txt (aus dem Debian-Paket {package})")

    if copy_common_licenses(output):
        parts.append("\nWo diese Dateien auf einen Text in /usr/share/common-licenses verweisen,\n"
                     "liegt er im Ordner common-licenses.")
    qt_names = write_qt(arguments.qt, output)
    with open(os.path.join(arguments.qt, "source-package"), encoding="utf-8") as file:
        source, version = file.read().split()
    overview = OVERVIEW.format(parts="\n".join(parts) + "\n", qt_version=version.split("+")[0],
                               qt_minor=".".join(version.split(".")[:2]),
                               qt_source=f"{source} {version}", qt_source_call=f"{source}={version}")
    overview += "\nBestandteile von Qt, mit dieser Qt gebaut:\n" + "".join(f"- {name}\n" for name in qt_names)
    with open(os.path.join(output, "LIESMICH.txt"), "w", encoding="utf-8", newline="\r\n") as file:
        file.write(overview)


if __name__ == "__main__":
    main()
