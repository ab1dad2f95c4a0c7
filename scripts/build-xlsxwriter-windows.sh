#!/usr/bin/env bash
# Builds libxlsxwriter for 64-bit Windows as a DLL from the source of the
# libxlsxwriter that Debian ships, with mingw-w64 and Debian's zlib for
# Windows (libz-mingw-w64-dev), once: later runs find it in the cache and do
# nothing. The window's Windows build (scripts/wine-tests.sh) writes its .xlsx
# workbooks with it. The cache is named by the library's version and by this
# script's content, so a changed script (or its source fetch) builds afresh.
#
# The source comes from Debian through scripts/debian-source.sh.
#
# --prefix only prints the folder where the library lies (or will lie).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The same version as Debian's libxlsxwriter, which the Linux build uses. The
# source's version, not the binary package's (a rebuild adds +bN to that).
xlsxwriterVersion() {
    dpkg-query -W -f='${source:Version}' libxlsxwriter-dev 2>/dev/null \
        || apt-cache policy libxlsxwriter-dev | awk '/Candidate:/ { sub(/\+b[0-9]+$/, "", $2); print $2; exit }'
}
version=$(xlsxwriterVersion)
upstream=${version%-*}
recipe=$(cat "$root/scripts/build-xlsxwriter-windows.sh" "$root/scripts/debian-source.sh" | sha256sum | cut -c1-12)
cache=${BRENNWERK_XLSXWRITER_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/brennwerk/xlsxwriter-$upstream-mingw-w64-$recipe}
if [ "${1:-}" = --prefix ]; then
    echo "$cache"
    exit 0
fi
"$root/scripts/setup-debian.sh"
version=$(xlsxwriterVersion)
if [ -f "$cache/.complete" ]; then
    echo "build-xlsxwriter-windows: libxlsxwriter $upstream for Windows is in $cache"
    exit 0
fi
echo "build-xlsxwriter-windows: building libxlsxwriter $upstream for Windows into $cache;" \
    "this takes about 1 minute on 2 cores"
started=$(date +%s)

# Source and build stay until the library is installed, so a run that was
# stopped goes on where it ended.
work=$cache.work
"$root/scripts/debian-source.sh" libxlsxwriter "$version" "$work"

# Debian links its build to the system's minizip and OpenSSL, which it does
# not ship for Windows: the copies of minizip and MD5 in the source stand in.
# zlib is Debian's DLL (zlib1.dll), which the Windows copy carries beside it.
cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error:' "$work/build.log" >&2; echo "build-xlsxwriter-windows: see $work/build.log" >&2; exit 1; }
rm -rf "$cache"
cmake --install "$work/build" >/dev/null
touch "$cache/.complete"
rm -rf "$work"
echo "build-xlsxwriter-windows: done in $((($(date +%s) - started) / 60)) minutes"
