#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the workbook's libraries for 64-bit Windows as DLLs from the sources
# that Debian ships, with mingw-w64 and Debian's zlib for Windows
# (libz-mingw-w64-dev), once: libxlsxwriter, which writes the .xlsx workbooks,
# and libzip, which reads each one back. Later runs find them in the cache and
# do nothing. The window's Windows build (scripts/wine-tests.sh) uses them. The
# cache is named by both libraries' versions and by this script's content, so
# a changed script (or its source fetch) builds afresh.
#
# The sources come from Debian through scripts/debian-source.sh.
#
# --prefix only prints the folder where the libraries lie (or will lie).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The versions of Debian's libraries, which the Linux build uses. The
# source's version, not the binary package's (a rebuild adds +bN to that).
sourceVersion() { # DEVELOPMENT-PACKAGE
    dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null \
        || apt-cache policy "$1" | awk '/Candidate:/ { sub(/\+b[0-9]+$/, "", $2); print $2; exit }'
}
cacheFolder() {
    local xlsxwriter libzip recipe
    xlsxwriter=$(sourceVersion libxlsxwriter-dev)
    libzip=$(sourceVersion libzip-dev)
    recipe=$(cat "$root/scripts/build-xlsxwriter-windows.sh" "$root/scripts/debian-source.sh" | sha256sum | cut -c1-12)
    echo "${BRENNWERK_XLSXWRITER_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/brennwerk/xlsxwriter-${xlsxwriter%-*}-libzip-${libzip%-*}-mingw-w64-$recipe}"
}
if [ "${1:-}" = --prefix ]; then
    cacheFolder
    exit 0
fi
"$root/scripts/setup-debian.sh"
cache=$(cacheFolder)
if [ -f "$cache/.complete" ]; then
    echo "build-xlsxwriter-windows: libxlsxwriter and libzip for Windows are in $cache"
    exit 0
fi
echo "build-xlsxwriter-windows: building libxlsxwriter and libzip for Windows into $cache;" \
    "this takes about 2 minutes on 2 cores"
started=$(date +%s)

# Sources and builds stay until the libraries are installed, so a run that
# was stopped goes on where it ended.
work=$cache.work
# build PACKAGE [CMAKE-OPTION...]: Debian's source of PACKAGE at the version of
# its development package, built as a DLL in $work/PACKAGE/build.
build() {
    local package=$1
    shift
    "$root/scripts/debian-source.sh" "$package" "$(sourceVersion "$package-dev")" "$work/$package"
    cmake -S "$work/$package/source" -B "$work/$package/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache" -DBUILD_SHARED_LIBS=ON "$@" \
        >"$work/$package/configure.log" 2>&1 \
        || { tail -n 40 "$work/$package/configure.log" >&2; exit 1; }
    cmake --build "$work/$package/build" -j"$(nproc)" >"$work/$package/build.log" 2>&1 \
        || { grep -B2 -A12 -m3 'error:' "$work/$package/build.log" >&2
             echo "build-xlsxwriter-windows: see $work/$package/build.log" >&2; exit 1; }
}
# Debian links its libxlsxwriter to the system's minizip and OpenSSL, which it
# does not ship for Windows: the copies of minizip and MD5 in the source stand
# in. zlib is Debian's DLL (zlib1.dll), which the Windows copy carries beside
# both libraries.
# The library takes file names in UTF-8 on Windows, as the program passes
# them, only where _WIN32 stays defined: its sources undefine it for MinGW,
# which opens the names in the ANSI code page, and build minizip's Windows
# file calls for MSVC only. Both made as for MSVC.
"$root/scripts/debian-source.sh" libxlsxwriter "$(sourceVersion libxlsxwriter-dev)" "$work/libxlsxwriter"
sed -i '/^#ifdef __MINGW32__$/{N;N;/\n#undef _WIN32\n#endif$/d}' \
    "$work/libxlsxwriter/source/src/utility.c" "$work/libxlsxwriter/source/src/packager.c"
sed -i 's|^    if(MSVC)$|    if(WIN32)|' "$work/libxlsxwriter/source/CMakeLists.txt"
build libxlsxwriter -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
# Reading is all libzip does here: no encryption, only the deflate of zlib.
build libzip -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF
rm -rf "$cache"
cmake --install "$work/libxlsxwriter/build" >/dev/null
cmake --install "$work/libzip/build" >/dev/null
# Their licence texts, for the notices of the Windows copy; libxlsxwriter's
# names its bundled parts too.
mkdir -p "$cache/notices"
cp "$work/libxlsxwriter/source/License.txt" "$cache/notices/libxlsxwriter.txt"
cp "$work/libzip/source/LICENSE" "$cache/notices/libzip.txt"
touch "$cache/.complete"
rm -rf "$work"
echo "build-xlsxwriter-windows: done in $((($(date +%s) - started) / 60)) minutes"
