#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds simavr's core for 64-bit Windows as a static library with its
# headers, from the source of the simavr that Debian ships, with mingw-w64,
# once: later runs find it in the cache and do nothing. A Windows build finds
# it through BRENNWERK_SIMAVR_WINDOWS (cmake/simavrwindows.cmake), and
# scripts/wine-tests.sh runs the blinker on it under Wine. The cache is named
# by simavr's version and by this script's content, so a changed script (or
# its source fetch) builds afresh.
#
# The library holds simavr/sim without the ELF reader (Debian's libelf has no
# Windows build), the gdb server and the command-line program, and of the
# cores only the attiny2313. The gdb hooks the rest calls answer that there
# is no gdb server, which the core asks only when one was set up; strsep,
# which Windows lacks, comes with them.
#
# The source comes from Debian through scripts/debian-source.sh.
#
# --prefix only prints the folder where the library lies (or will lie).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The version of Debian's libsimavr, which brennwerk-sim uses on Linux: the
# source's version, not the binary package's (a rebuild adds +bN to that).
sourceVersion() {
    dpkg-query -W -f='${source:Version}' libsimavr-dev 2>/dev/null \
        || apt-cache policy libsimavr-dev | awk '/Candidate:/ { sub(/\+b[0-9]+$/, "", $2); print $2; exit }'
}
cacheFolder() {
    local version recipe
    version=$(sourceVersion)
    recipe=$(cat "$root/scripts/build-simavr-windows.sh" "$root/scripts/debian-source.sh" | sha256sum | cut -c1-12)
    echo "${BRENNWERK_SIMAVR_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/brennwerk/simavr-${version%%+*}-mingw-w64-$recipe}"
}
if [ "${1:-}" = --prefix ]; then
    cacheFolder
    exit 0
fi
"$root/scripts/setup-debian.sh"
cache=$(cacheFolder)
version=$(sourceVersion)
if [ -f "$cache/.complete" ]; then
    echo "build-simavr-windows: simavr ${version%%+*} for Windows is in $cache"
    exit 0
fi
echo "build-simavr-windows: building simavr ${version%%+*} for Windows into $cache; this takes a few seconds"

# The source stays until the library is installed, so a run that was stopped
# fetches it only once.
work=$cache.work
"$root/scripts/debian-source.sh" simavr "$version" "$work"
simavr=$work/source/simavr
build=$work/build
rm -rf "$build"
mkdir -p "$build"

# What simavr's Makefile writes after trying every core: here the one.
cat >"$build/sim_core_config.h" <<EOF
#ifndef __SIM_CORE_CONFIG_H__
#define __SIM_CORE_CONFIG_H__
#define CONFIG_SIMAVR_VERSION "${version%%+*}"
#define CONFIG_TINY2313 1
#endif
EOF
cat >"$build/sim_core_decl.h" <<'EOF'
#ifndef __SIM_CORE_DECL_H__
#define __SIM_CORE_DECL_H__
#include "sim_core_config.h"
extern avr_kind_t tiny2313;
extern avr_kind_t * avr_kind[];
#ifdef AVR_KIND_DECL
avr_kind_t * avr_kind[] = { &tiny2313, NULL };
#endif
#endif
EOF
# Read before every source: sim_avr.c calls gettimeofday without its header,
# and sim_utils.c and sim_vcd_file.c call strsep, which MinGW lacks.
cat >"$build/windows_compat.h" <<'EOF'
#include <sys/time.h>
char *strsep(char **string, const char *delimiters);
EOF
cat >"$build/windows_stubs.c" <<'EOF'
#include "sim_avr.h"
#include "sim_gdb.h"

#include <string.h>

// No gdb server: avr->gdb stays NULL, so the core calls none of the others.
int avr_gdb_init(avr_t *avr)
{
    (void)avr;
    return -1;
}

void avr_deinit_gdb(avr_t *avr)
{
    (void)avr;
}

int avr_gdb_processor(avr_t *avr, int sleep)
{
    (void)avr;
    (void)sleep;
    return 0;
}

void avr_gdb_handle_watchpoints(avr_t *avr, uint16_t address, enum avr_gdb_watch_type type)
{
    (void)avr;
    (void)address;
    (void)type;
}

char *strsep(char **string, const char *delimiters)
{
    char *start = *string;
    if (!start)
        return NULL;
    char *end = start + strcspn(start, delimiters);
    *string = *end ? end + 1 : NULL;
    *end = '\0';
    return start;
}
EOF

# simavr's own flags (Makefile.common), with NO_COLOR as for its MSys build:
# a Windows console shows no escape sequences.
flags=(-std=gnu99 -O2 -g -Wall -Wextra -Wno-unused-parameter -Wno-unused-result
    -Wno-missing-field-initializers -Wno-sign-compare -DNO_COLOR
    -include "$build/windows_compat.h" -I"$build" -I"$simavr/sim")
compile() { # SOURCE [FLAG...]
    local source=$1
    shift
    x86_64-w64-mingw32-gcc-posix "${flags[@]}" "$@" -c "$source" -o "$build/$(basename "$source" .c).o" \
        2>>"$build/build.log" \
        || { cat "$build/build.log" >&2; echo "build-simavr-windows: $source did not compile" >&2; exit 1; }
}
for source in "$simavr"/sim/sim_*.c "$simavr"/sim/avr_*.c; do
    case ${source##*/} in
    sim_elf.c | sim_gdb.c) ;;
    *) compile "$source" ;;
    esac
done
compile "$simavr/cores/sim_tiny2313.c" -DAVR_CORE=1
compile "$build/windows_stubs.c"
x86_64-w64-mingw32-ar rcs "$build/libsimavr.a" "$build"/*.o

rm -rf "$cache"
mkdir -p "$cache/lib" "$cache/include/simavr/avr" "$cache/notices"
cp "$build/libsimavr.a" "$cache/lib/"
cp "$simavr"/sim/*.h "$build/sim_core_config.h" "$build/sim_core_decl.h" "$cache/include/simavr/"
cp "$simavr"/sim/avr/*.h "$cache/include/simavr/avr/"
# Its licence for the notices of a Windows copy that links it: Debian's
# copyright file, which names every author, and the GPL's text.
{
    echo "simavr ${version%%+*}, built from Debian's source package simavr $version"
    echo "(apt-get source simavr=$version) by scripts/build-simavr-windows.sh."
    echo
    cat "$work/source/debian/copyright"
    echo
    cat "$work/source/COPYING"
} >"$cache/notices/simavr.txt"
touch "$cache/.complete"
rm -rf "$work"
echo "build-simavr-windows: done"
