#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Qt Core, Gui and Widgets for 64-bit Windows from the source of the Qt
# that Debian ships, with mingw-w64, once: later runs find it in the cache and
# do nothing. The window's Windows build (scripts/wine-tests.sh) uses it. The
# cache is named by the Qt version and by this script's content, so a changed
# script (or its source fetch) builds afresh.
#
# The source comes from Debian through scripts/debian-source.sh.
#
# --prefix only prints the folder where that Qt lies (or will lie).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The same version as Debian's Qt, whose tools (moc, uic) the build uses.
qtVersion() {
    dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null \
        || apt-cache policy qt6-base-dev | awk '/Candidate:/ { print $2; exit }'
}
version=$(qtVersion)
upstream=${version%%+*}
recipe=$(cat "$root/scripts/build-qt-windows.sh" "$root/scripts/debian-source.sh" | sha256sum | cut -c1-12)
cache=${BRENNWERK_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/brennwerk/qt-$upstream-mingw-w64-$recipe}
if [ "${1:-}" = --prefix ]; then
    echo "$cache"
    exit 0
fi
"$root/scripts/setup-debian.sh"
version=$(qtVersion)
if [ -f "$cache/.complete" ]; then
    echo "build-qt-windows: Qt $upstream for Windows is in $cache"
    exit 0
fi
echo "build-qt-windows: building Qt $upstream for Windows into $cache;" \
    "this takes about 50 minutes on 2 cores (a few minutes more for the download)"
started=$(date +%s)

# The notices the DLLs owe, kept beside them for the packages to choose from:
# Qt's licence texts, every attribution file of a bundled part with the files
# it names, and the source files the compiler read (from ninja's record), which
# tell the parts that went into the DLLs.
collectNotices() {
    local notices=$cache/notices json folder named
    mkdir -p "$notices"
    find "$work/source" -maxdepth 1 -name "LICENSE*" -exec cp -r {} "$notices/" \;
    echo "qt6-base $version" >"$notices/source-package"
    while read -r json; do
        folder=$(dirname "${json#"$work/source/"}")
        mkdir -p "$notices/$folder"
        cp "$json" "$notices/$folder/"
        # Qt's attribution files keep line breaks inside strings, which no
        # strict JSON reader takes: the file names are picked out as text.
        { grep -o '"\(LicenseFile\|CopyrightFile\)": *"[^"]*"' "$json" || true; } | sed 's/.*"\([^"]*\)"$/\1/' \
            | while read -r named; do
                [ -f "$work/source/$folder/$named" ] || continue
                mkdir -p "$(dirname "$notices/$folder/$named")"
                cp "$work/source/$folder/$named" "$notices/$folder/$named"
            done
    done < <(find "$work/source" -name qt_attribution.json -not -path '*/tests/*')
    (cd "$work/build" && ninja -t deps) | sed -n 's/^    //p' | sort -u \
        | xargs realpath -m --relative-to="$work/source" | grep -v '^\.\./' | sort -u >"$notices/compiler-read"
}

# Source and build stay until Qt is installed, so a run that was stopped
# goes on where it ended.
work=$cache.work
"$root/scripts/debian-source.sh" qt6-base "$version" "$work"

# Debian's Qt tools (moc, rcc, uic) of the same version stand in as host tools.
# Debian's source leaves out the tablet header wintab.h, hence no tablet events.
# Qt 6.4's configure fails its OpenGL tests unless told there is none, and
# keeps its dynamic OpenGL on without OpenGL, where its Windows plugin does
# not build: all of OpenGL goes.
cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_EXE_LINKER_FLAGS= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=ON -DFEATURE_tabletevent=OFF >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error:' "$work/build.log" >&2; echo "build-qt-windows: see $work/build.log" >&2; exit 1; }
rm -rf "$cache"
cmake --install "$work/build" >/dev/null
collectNotices
touch "$cache/.complete"
rm -rf "$work"
echo "build-qt-windows: done in $((($(date +%s) - started) / 60)) minutes"
