#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows side under Wine: builds for Windows with mingw-w64 into
# build/windows and runs brennwerk-upload.exe against simulated boards,
# copies of the Win32 instance host against each other and, where
# scripts/build-simavr-windows.sh has built it, simavr's core for Windows on
# the blinker. With the Qt for
# Windows that scripts/build-qt-windows.sh builds, it builds the window too
# (with the .xlsx export where scripts/build-xlsxwriter-windows.sh has built
# libxlsxwriter and libzip), packs the zip for Windows users and runs the
# window's checks (scripts/wine-window-checks.sh) on a virtual X server, then
# packs the installer and checks it in a prefix of its own
# (scripts/wine-installer-checks.sh).
#
# Needs the Linux build (brennwerk-board and brennwerk-upload, the peer whose
# flash dump the Windows upload must equal). Skipped without mingw-w64 or Wine.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENNWERK_BUILD_DIR:-$root/build}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
    echo "wine-tests: mingw-w64 or Wine not installed, skipped"
    exit 0
fi
board=$build/tools/board/brennwerk-board
linuxUpload=$build/tools/upload/brennwerk-upload
for program in "$board" "$linuxUpload"; do
    [ -x "$program" ] || { echo "wine-tests: $program missing (build first)" >&2; exit 1; }
done

started=$(date +%s.%N)
windows=$build/windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake
qtWindows=$("$root/scripts/build-qt-windows.sh" --prefix)
xlsxwriterWindows=$("$root/scripts/build-xlsxwriter-windows.sh" --prefix)
simavrWindows=$("$root/scripts/build-simavr-windows.sh" --prefix)
xlsxwriter=""
if [ -f "$qtWindows/.complete" ]; then
    window=yes
    # Qt's toolchain file finds Qt in its folder and loads ours; Debian's moc
    # and uic of the same version run on this machine.
    chosenToolchain=$qtWindows/lib/cmake/Qt6/qt.toolchain.cmake
    configuration=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DBRENNWERK_BUILD_GUI=ON
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    if [ -f "$xlsxwriterWindows/.complete" ]; then
        # pkg-config looks for it along the prefix path; Qt's toolchain file
        # lets CMake's searches into its folder, outside the compiler's own.
        xlsxwriter=$xlsxwriterWindows
        configuration+=(-DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$xlsxwriter")
    else
        echo "wine-tests: the window for Windows saves no .xlsx here; scripts/build-xlsxwriter-windows.sh builds its libxlsxwriter and libzip once (about 2 minutes)"
    fi
else
    window=""
    echo "wine-tests: the window for Windows is not built here; scripts/build-qt-windows.sh builds its Qt once (about 50 minutes on 2 cores)"
    chosenToolchain=$toolchain
    configuration=(-DBRENNWERK_BUILD_GUI=OFF)
fi
# CMake keeps the toolchain of the first configuration for good, and what
# pkg-config found once: a build made before the Qt for Windows or its
# workbook's libraries were there (or with other ones) starts over.
cachedAs() { # VARIABLE VALUE: the build folder's cache holds VALUE for VARIABLE
    grep -qxE "$1:[A-Z]+=$2" "$windows/CMakeCache.txt"
}
if [ -f "$windows/CMakeCache.txt" ] \
    && ! { cachedAs CMAKE_TOOLCHAIN_FILE "$chosenToolchain" && cachedAs CMAKE_PREFIX_PATH "$xlsxwriter"; }; then
    rm -rf "$windows"
fi
configuration+=(-DCMAKE_TOOLCHAIN_FILE="$chosenToolchain" -DCMAKE_PREFIX_PATH="$xlsxwriter")
if [ -f "$simavrWindows/.complete" ]; then
    simavr=$simavrWindows
else
    simavr=""
    echo "wine-tests: simavr's core for Windows is not checked here; scripts/build-simavr-windows.sh builds it once (a few seconds)"
fi
configuration+=(-DBRENNWERK_SIMAVR_WINDOWS="$simavr")
# GCC 12 warns falsely (-Wrestrict) on string concatenation at -O3, so the
# build uses -O2.
cmake -S "$root" -B "$windows" "${configuration[@]}" -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$build/windows-build.log" 2>&1 \
    && cmake --build "$windows" -j"$(nproc)" >>"$build/windows-build.log" 2>&1 \
    || { tail -n 30 "$build/windows-build.log" >&2; echo "wine-tests: the Windows build failed" >&2; exit 1; }
uploadExe=$windows/tools/upload/brennwerk-upload.exe
hostExe=$windows/instance_host.exe

# Everything Wine keeps lives here; no window reaches a display.
wineDir=$build/wine
export WINEPREFIX=$wineDir/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
ports=$wineDir/ports
work=$wineDir/run
rm -rf "$work" "$ports"
mkdir -p "$ports" "$work"

boards=()
cleanup() {
    for pid in "${boards[@]}"; do kill "$pid" 2>/dev/null; done
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
}
trap cleanup EXIT

# preparePrefix DRIVER: $WINEPREFIX set up with Wine's graphics DRIVER (null
# or x11) and COM1 to COM12 naming files in $ports: a board links its
# pseudo-terminal there while it runs, else the port does not exist. Wine maps
# COM1 to /dev/ttyS0 by default, which may be the machine's console: the map
# is in place before any program of ours runs, and is checked.
preparePrefix() {
    local driver=$1 settings=$WINEPREFIX.reg n link
    mkdir -p "$WINEPREFIX"
    {
        printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
        for n in $(seq 1 12); do
            printf '"COM%d"="%s"\n' "$n" "${ports//\\/\\\\}/com$n"
        done
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\n"Graphics"="%s"\n' "$driver"
    } >"$settings"
    # Our own server for the prefix; its output and that of Wine's services
    # (started by the first program) stay out of ours.
    wineserver -p >/dev/null 2>&1
    # Creating the prefix runs Wine's own set-up, which only looks for device files.
    [ -f "$WINEPREFIX/system.reg" ] || wine wineboot --init >/dev/null 2>&1
    wine regedit /S "$(printf 'Z:%s' "${settings//\//\\}")" >/dev/null 2>&1
    # The ports are mapped when Wine's services start: once more, with the map.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p >/dev/null 2>&1
    wine reg query 'HKLM\Hardware\Devicemap\SerialComm' >/dev/null 2>&1
    for n in $(seq 1 12); do
        [ "$(readlink "$WINEPREFIX/dosdevices/com$n")" = "$ports/com$n" ] \
            || { echo "wine-tests: COM$n is not mapped into $ports" >&2; return 1; }
    done
    # Ports beyond 12 that Wine found on the machine: out of reach for this run.
    for link in "$WINEPREFIX"/dosdevices/com*; do
        n=${link##*/com}
        ((n > 12)) && rm -f "$link"
    done
    return 0
}
preparePrefix null || exit 1
setupDone=$(date +%s.%N)

passed=0
failed=0
check() { # name, then a command that must succeed
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok    $name"
    else
        failed=$((failed + 1))
        echo "FAIL  $name${detail:+: $detail}"
    fi
    detail=""
}
detail=""

# A protocol run under Wine on a loaded machine can miss a 20 ms answer
# window. Such a run is tried up to three times; the exchange's timing stays.
# checkExchange NAME COMMAND...
checkExchange() {
    local name=$1 attempt missed=""
    shift
    for attempt in 1 2 3; do
        if "$@"; then
            passed=$((passed + 1))
            echo "ok    $name${missed:+ (attempt $attempt; before: $missed)}"
            detail=""
            return
        fi
        missed="${missed:+$missed; }$detail"
    done
    failed=$((failed + 1))
    echo "FAIL  $name: $missed"
    detail=""
}

seconds() { # from to
    awk -v from="$1" -v to="$2" 'BEGIN { printf "%.1f", to - from }'
}
windowsPath() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

# A small disk for the saves onto a full disk, a tmpfs of 64 KiB that only
# root may mount; the tests and checks that need it are skipped without it.
smallDisk=$wineDir/smalldisk
mkdir -p "$smallDisk"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k,mode=0777 tmpfs "$smallDisk" 2>/dev/null; then
    BRENNWERK_SMALL_DISK=$(windowsPath "$smallDisk")
    export BRENNWERK_SMALL_DISK
    trap 'cleanup; umount "$smallDisk"' EXIT
else
    echo "wine-tests: no small disk (a tmpfs needs root): the saves onto a full disk are skipped"
fi

# --- brennwerk-upload.exe against brennwerk-board -------------------------

boardPid=""
# startBoard DIR COMn [options]: a bootloader board linked to port n.
startBoard() {
    local dir=$1 port=$2
    shift 2
    mkdir -p "$dir"
    "$board" --role=bootloader --link "$ports/com$port" --dump "$dir/dump.hex" "$@" \
        </dev/null >"$dir/board.out" 2>"$dir/board.err" &
    boardPid=$!
    boards+=("$boardPid")
    for _ in $(seq 100); do
        [ -e "$ports/com$port" ] && return 0
        sleep 0.1
    done
    return 1
}
stopBoard() {
    kill -TERM "$boardPid" 2>/dev/null
    wait "$boardPid" 2>/dev/null
}

# runUpload DIR PROGRAM ARGUMENTS...: exit code, stdout and stderr (CR taken out) in DIR.
runUpload() {
    local dir=$1
    shift
    "$@" >"$dir/stdout.raw" 2>"$dir/stderr.raw"
    echo $? >"$dir/exit"
    tr -d '\r' <"$dir/stdout.raw" >"$dir/stdout"
    tr -d '\r' <"$dir/stderr.raw" >"$dir/stderr"
}
lastErrorLine() { tail -n 1 "$1/stderr"; }
# The line with the reason, whatever advice follows it.
reasonLine() { grep '^brennwerk-upload: ' "$1/stderr" | tail -n 1; }

blink=$build/firmware/blink.hex
projectVersion=$(sed -n 's/^project(Brennwerk VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -f "$blink" ] || blink=$root/tests/data/blink.hex

# The Linux uploader's dump is the reference.
uploadBlinkOnLinux() {
    local dir=$work/blink/linux
    startBoard "$dir" 5 || { detail="board did not start"; return 1; }
    runUpload "$dir" "$linuxUpload" "$blink" "$ports/com5"
    stopBoard
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 0 ]
}
uploadBlink() {
    local dir=$work/blink/windows
    startBoard "$dir" 3 || { detail="board did not start"; return 1; }
    local windowsStart windowsEnd
    windowsStart=$(date +%s.%N)
    runUpload "$dir" wine "$uploadExe" "$(windowsPath "$blink")" 3
    windowsEnd=$(date +%s.%N)
    stopBoard
    blinkSeconds=$(seconds "$windowsStart" "$windowsEnd")
    blinkLine=$(lastErrorLine "$dir")
    detail="exit $(cat "$dir/exit"), '$blinkLine'"
    cmp -s "$work/blink/linux/dump.hex" "$dir/dump.hex" || detail="$detail; the dumps differ"
    [ "$(cat "$dir/exit")" = 0 ] && [ "$blinkLine" = "$(lastErrorLine "$work/blink/linux")" ] \
        && cmp -s "$work/blink/linux/dump.hex" "$dir/dump.hex" \
        && ! cmp -s "$dir/dump.hex" "$work/erased.hex"
}
# An erased board's dump, to see that the upload changed the flash.
startBoard "$work/erased" 6 && stopBoard && cp "$work/erased/dump.hex" "$work/erased.hex"
checkExchange "blink.hex by the Linux uploader" uploadBlinkOnLinux
checkExchange "blink.hex through COM3: exit 0, flash dump equal to the Linux upload's" uploadBlink

# Words 0 and 40: pages 0 to 2 and 58, as in the Linux table of faults.
cat >"$work/program.hex" <<'EOF'
:0200000012C02C
:02005000CDAB36
:00000001FF
EOF
program=$(windowsPath "$work/program.hex")

# uploadFault FAULT REASON: exit 1 and the reason (an extended regular
# expression) on the last line, as the Linux uploader gives them.
uploadFault() {
    local fault=$1 reason=$2 dir=$work/fault-${1//[^a-z0-9]/_}
    startBoard "$dir" 4 --fault "$fault" || { detail="board did not start"; return 1; }
    runUpload "$dir" wine "$uploadExe" "$program" COM4
    stopBoard
    # The reason's line; where no bootloader answered, what to do next follows it.
    local line
    line=$(reasonLine "$dir")
    detail="exit $(cat "$dir/exit"), '$line'"
    [ "$(cat "$dir/exit")" = 1 ] && [[ $line =~ ^brennwerk-upload:\ $reason ]]
}
while IFS='|' read -r fault reason; do
    checkExchange "fault $fault" uploadFault "$fault" "$reason"
done <<'EOF'
greeting-silent|Bootloader antwortet nicht auf die Begrüßung$
greeting-wrong|Falsche Antwort des Bootloaders auf die Begrüßung$
echo-lost=2:8|Echo falsch beim unteren Byte von Wort 8 auf Seite 2 \(Flash-Wort 40\)$
echo-lost-high=1:3|Kein Echo beim oberen Byte von Wort 3 auf Seite 1 \(Flash-Wort 19\)$
echo-wrong=0:0|Echo falsch beim unteren Byte von Wort 0 auf Seite 0 \(Flash-Wort 0\)$
echo-wrong-high=58:15|Echo falsch beim oberen Byte von Wort 15 auf Seite 58 \(Flash-Wort 943\)$
echo-late=25|(Kein Echo|Echo falsch) .* auf Seite 0 
no-extra-byte|Seite 0 nicht bestätigt: kein Byte nach dem letzten Wort$
end-silent|Keine Antwort auf das Endekommando$
hangup-after=20|Kein Echo .* auf Seite 0 
EOF

# uploadMissingPort PORT NAME: no board behind the port.
uploadMissingPort() {
    local dir=$work/missing-$1
    mkdir -p "$dir"
    runUpload "$dir" wine "$uploadExe" "$program" "$1"
    detail="exit $(cat "$dir/exit"), '$(reasonLine "$dir")'"
    [ "$(cat "$dir/exit")" = 4 ] \
        && [[ "$(reasonLine "$dir")" == "brennwerk-upload: Schnittstelle kann nicht geöffnet werden: $2 "* ]]
}
check "missing port 9: exit 4" uploadMissingPort 9 COM9
check "missing port COM12 (two digits): exit 4" uploadMissingPort COM12 COM12

# uploadNamesPortTwice PORT...: one port under two of its Windows names is
# refused before any port is opened (none of them has a board behind it).
uploadNamesPortTwice() {
    local dir=$work/twice
    mkdir -p "$dir"
    runUpload "$dir" wine "$uploadExe" "$program" "$@"
    detail="exit $(cat "$dir/exit"), '$(tr '\n' ' ' <"$dir/stderr")'"
    [ "$(cat "$dir/exit")" = 2 ] && [ "$(cat "$dir/stderr")" = \
        $'brennwerk-upload: Schnittstelle COM3 ist zweimal angegeben\n(--help erklärt den Aufruf)' ]
}
check "3 and COM3: one port named twice" uploadNamesPortTwice 3 COM3
check "com3 and \\\\.\\COM3: one port named twice" uploadNamesPortTwice com3 '\\.\COM3'
check "COM3, 4 and 3: one port named twice" uploadNamesPortTwice COM3 4 3

# HEX files as editors and tools leave them. A refused file ends with exit 3
# and the Linux uploader's reason before COM9 is opened (no board is behind
# it, so an open would end with 4); one saved with a byte-order mark uploads.
uploadRefusesFile() { # FILE REASON
    local dir=$work/file-${1##*/}
    mkdir -p "$dir"
    runUpload "$dir" wine "$uploadExe" "$(windowsPath "$1")" 9
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 3 ] && [ "$(lastErrorLine "$dir")" = "brennwerk-upload: $2" ]
}
check "two HEX files joined: refused, naming the record after the end record" uploadRefusesFile \
    "$root/tests/data/blink_joined.hex" \
    "Datensatz nach dem Endedatensatz in Zeile 9: „:080000000FEF07BB08BBFCCFAA“. Eine HEX-Datei endet mit ihrem Endedatensatz; sind zwei Dateien aneinandergehängt? Bitte die HEX-Datei neu erzeugen."
check "an address record of 4 bytes: refused, naming its line" uploadRefusesFile \
    "$root/tests/data/blink_address_length.hex" \
    "Adressdatensatz mit falscher Länge in Zeile 1: „:0400000400000000F8“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
printf 'x' | cat - "$blink" >"$work/behind.hex"
check "a record behind another character: refused, naming what stands before it" uploadRefusesFile \
    "$work/behind.hex" \
    "Zeile 1 beginnt nicht mit „:“; vor dem Datensatz steht „x“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
check "a NUL in a record: refused, naming its line and the NUL" uploadRefusesFile \
    "$root/tests/data/blink_nul.hex" \
    "Ungültiges Zeichen in Zeile 4: „:10003000\\x00…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
check "the compiler's ELF file: refused as such, naming the file to take" uploadRefusesFile \
    "$root/tests/data/blink.elf" \
    "Die Datei ist eine ELF-Datei, wie sie der Compiler schreibt, und enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex daraus schreibt."
check "a binary image: refused as such" uploadRefusesFile \
    "$root/tests/data/blink.bin" \
    "Die Datei ist eine Binärdatei ohne Textzeilen, etwa von avr-objcopy -O binary, und enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex schreibt."
check "Motorola S-records: refused as such" uploadRefusesFile \
    "$root/tests/data/blink.srec" \
    "Die Datei enthält Motorola-S-Datensätze statt Intel-HEX-Datensätzen. Bitte die HEX-Datei im Intel-Format wählen, wie sie avr-objcopy -O ihex schreibt."
: >"$work/empty.hex"
check "an empty file: refused as empty" uploadRefusesFile \
    "$work/empty.hex" \
    "Die Datei ist leer; sie enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei des Programms wählen, wie sie avr-objcopy -O ihex schreibt."
check "two records giving one address other bytes: refused, naming both lines and the address" uploadRefusesFile \
    "$root/tests/data/blink_overlap.hex" \
    "Zeile 2 und Zeile 8 geben der Adresse 0x0012 verschiedene Bytes (0F und 55). Zwei Programme überlappen sich, etwa zwei aneinandergehängte HEX-Dateien oder Abschnitte, die der Linker übereinandergelegt hat. Bitte die HEX-Datei neu erzeugen."
# Notepad's "Unicode": the same records, the flash as from blink.hex.
uploadUtf16() {
    local dir=$work/blink/utf16
    startBoard "$dir" 3 || { detail="board did not start"; return 1; }
    runUpload "$dir" wine "$uploadExe" "$(windowsPath "$root/tests/data/blink_utf16le_bom.hex")" COM3
    stopBoard
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 0 ] && cmp -s "$work/blink/linux/dump.hex" "$dir/dump.hex"
}
checkExchange "blink.hex saved as UTF-16 with its mark, named as COM3: uploaded, the flash as from blink.hex" uploadUtf16
# No bootloader: beneath the reason, what to do next.
greetingAdvice() {
    local dir=$work/advice
    startBoard "$dir" 4 --fault greeting-silent || { detail="board did not start"; return 1; }
    runUpload "$dir" wine "$uploadExe" "$program" 4
    stopBoard
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 1 ] && [[ "$(lastErrorLine "$dir")" == "Der Bootloader antwortet nur, wenn die Platine mit gedrücktem Taster T1 eingeschaltet wurde;"* ]]
}
checkExchange "no bootloader: what to do next beneath the reason" greetingAdvice
uploadWithByteOrderMark() {
    local dir=$work/blink/bom
    printf '\xEF\xBB\xBF' | cat - "$blink" >"$work/blink_bom.hex"
    startBoard "$dir" 3 || { detail="board did not start"; return 1; }
    runUpload "$dir" wine "$uploadExe" "$(windowsPath "$work/blink_bom.hex")" 3
    stopBoard
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 0 ] && cmp -s "$work/blink/linux/dump.hex" "$dir/dump.hex"
}
checkExchange "blink.hex with a byte-order mark: uploaded, the flash as without it" uploadWithByteOrderMark
# Names the ANSI code page cannot spell come through the command line whole.
anyName="$work/Übungen von Jörg/Привет – 你好.hex"
mkdir -p "${anyName%/*}"
cp "$blink" "$anyName"
uploadFromAnyName() {
    local dir=$work/blink/anyname
    startBoard "$dir" 3 || { detail="board did not start"; return 1; }
    runUpload "$dir" wine "$uploadExe" "$(windowsPath "$anyName")" 3
    stopBoard
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 0 ] && cmp -s "$work/blink/linux/dump.hex" "$dir/dump.hex"
}
checkExchange "blink.hex named in Cyrillic and Chinese in a folder with umlauts: uploaded" uploadFromAnyName
missingFileIsNamed() {
    local dir=$work/file-missing-anyname
    mkdir -p "$dir"
    runUpload "$dir" wine "$uploadExe" "$(windowsPath "${anyName%.hex} fehlt.hex")" 9
    detail="exit $(cat "$dir/exit"), '$(lastErrorLine "$dir")'"
    [ "$(cat "$dir/exit")" = 3 ] && grep -qF "Datei $(windowsPath "${anyName%.hex} fehlt.hex") kann nicht geöffnet werden." "$dir/stderr"
}
check "a missing file named in Cyrillic: exit 3, its name in the reason as given" missingFileIsNamed

helpNamesComPorts() {
    local dir=$work/help
    mkdir -p "$dir"
    runUpload "$dir" wine "$uploadExe" --help
    [ "$(cat "$dir/exit")" = 0 ] && grep -q "COMn" "$dir/stdout" && ! grep -q "/dev/" "$dir/stdout" \
        && [ "$(grep -c $'\r$' "$dir/stdout.raw")" = "$(wc -l <"$dir/stdout.raw")" ]
}
check "--help names COM ports, lines end in CR LF" helpNamesComPorts

answersVersion() {
    local dir=$work/version
    mkdir -p "$dir"
    runUpload "$dir" wine "$uploadExe" --version
    detail="exit $(cat "$dir/exit"), '$(head -n 1 "$dir/stdout")'"
    [ "$(cat "$dir/exit")" = 0 ] && [ "$(head -n 1 "$dir/stdout")" = "brennwerk-upload (Brennwerk) $projectVersion" ]
}
check "--version names the project's version" answersVersion

# Through a console (Wine makes one of a terminal): the texts arrive readable.
consoleShowsUmlauts() {
    local dir=$work/console
    mkdir -p "$dir"
    script -qec "wine '$uploadExe' '$program' 9" /dev/null >"$dir/output" 2>&1
    # Wine draws on the terminal with escape sequences.
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$dir/output" | tr -d '\r' >"$dir/text"
    detail="$(tail -n 1 "$dir/text")"
    grep -q "Schnittstelle kann nicht geöffnet werden: COM9" "$dir/text"
}
check "console output in UTF-8" consoleShowsUmlauts

# The line settings the Unix layer refuses, and flow control left on, on a
# board's pseudo-terminal.
lineSettings() {
    local dir=$work/linesettings
    startBoard "$dir" 7 || { detail="board did not start"; return 1; }
    wine "$windows/linesettings_check.exe" COM7 >"$dir/output" 2>&1
    local code=$?
    stopBoard
    detail=$(tr -d '\r' <"$dir/output" | grep -av '^ok' | head -n 3 | tr '\n' ' ')
    [ "$code" = 0 ]
}
check "line settings refused as on Unix, flow control left on turned off" lineSettings

# simavr's attiny2313 for Windows runs the blinker's raw image.
blinkImage=$build/firmware/blink.bin
[ -f "$blinkImage" ] || blinkImage=$root/tests/data/blink.bin
simavrBlinks() {
    local dir=$work/simavr
    mkdir -p "$dir"
    wine "$windows/simavr_check.exe" "$(windowsPath "$blinkImage")" >"$dir/output" 2>&1
    local code=$?
    detail="exit $code, '$(tr -d '\r' <"$dir/output" | tail -n 1)'"
    [ "$code" = 0 ]
}
if [ -n "$simavr" ]; then
    check "simavr's attiny2313 built for Windows: the blinker changes PB0 every 250 ms" simavrBlinks
fi

# --- the single-instance hand-off between copies of instance_host.exe -----

# startHost NAME [VARIABLE=VALUE...]: a copy whose input stays open on the
# descriptor hostInput until endHost; its output goes to $work/NAME.out.
hostPid=""
hostInput=""
startHost() {
    local name=$1
    shift
    # The copy's redirections run after this function returns: a line left
    # from an earlier copy of the same name must not be taken for its own.
    rm -f "$work/$name.in" "$work/$name.out"
    mkfifo "$work/$name.in"
    env "$@" wine "$hostExe" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err" &
    hostPid=$!
    exec {hostInput}>"$work/$name.in"
}
endHost() {
    exec {hostInput}>&-
    wait "$hostPid" 2>/dev/null
}
waitForLine() { # file line
    for _ in $(seq 300); do
        grep -aqxF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    detail="no line '$2' in $1"
    return 1
}
# later NAME ARGUMENTS...: a later copy, started in $laterFolder (the work
# folder when unset); it must hand off, end with 0 and print nothing. One that
# waits for the first copy beyond any reason is stopped (exit 124).
later() {
    local name=$1
    shift
    (cd "${laterFolder:-$work}" && timeout 60 wine "$hostExe" "$@") </dev/null >"$work/$name.out" 2>&1
    local code=$?
    [ "$code" = 0 ] && [ ! -s "$work/$name.out" ] \
        || { detail="later copy $name: exit $code, $(head -c 200 "$work/$name.out" | tr '\n' ' ')"; return 1; }
}
received() { grep -a '^received:' "$work/$1.out" | sort; }

handsOff() { # expected text, then the later copy's arguments
    local expected=$1
    shift
    startHost first
    waitForLine "$work/first.out" running && later second "$@" \
        && waitForLine "$work/first.out" "received:$expected"
    local result=$?
    endHost
    [ $result = 0 ] && [ "$(received first)" = "received:$expected" ]
}
check "hand-off of a file" handsOff 'C:\Daten\blink.hex' 'C:\Daten\blink.hex'
check "hand-off without an argument" handsOff ''
check "hand-off with blanks" handsOff 'C:\Eigene Dateien\mein programm.hex' 'C:\Eigene Dateien\mein programm.hex'
check "hand-off of the first of three arguments" handsOff 'C:\erste.hex' 'C:\erste.hex' 'zweite.hex' 'dritte.hex'
# The argument travels in the ANSI code page (1252 here) and arrives in UTF-8.
umlauts='C:\Übungen\Läufer ß.hex'
check "hand-off with umlauts" handsOff "$umlauts" "$umlauts"

# A relative name travels as the absolute path in the later copy's folder,
# not as the bare name the first copy would resolve in its own.
relativeName() {
    local folder="$work/Übung 2"
    mkdir -p "$folder"
    laterFolder=$folder handsOff "$(windowsPath "$folder/prog.hex")" prog.hex
}
check "hand-off of a relative name from another folder" relativeName
# A name the ANSI code page cannot spell travels by its short name and
# arrives under its own.
spelledNowhere() {
    local file="$work/Привет/Läufer – 你好.hex"
    mkdir -p "${file%/*}" && cp "$blink" "$file"
    handsOff "$(windowsPath "$file")" "$(windowsPath "$file")"
}
check "hand-off of a name in Cyrillic and Chinese, arriving under that name" spelledNowhere

# The first copy replies before its callback runs: later copies end while the
# callback's box is open, and what they handed over comes in turn once it closes.
busyFirstCopy() {
    startHost first
    waitForLine "$work/first.out" running && echo box >&"$hostInput" && waitForLine "$work/first.out" armed \
        && later boxed 'C:\fehlt.hex' && waitForLine "$work/first.out" 'received:C:\fehlt.hex' \
        && later second 'C:\erste.hex' && later third 'C:\zweite.hex' \
        && [ "$(received first)" = 'received:C:\fehlt.hex' ] \
        && echo close >&"$hostInput" && waitForLine "$work/first.out" 'received:C:\zweite.hex'
    local result=$?
    endHost
    local order
    order=$(grep -a '^received:\|^closed:' "$work/first.out" | tr '\n' ' ')
    [ "$result" = 0 ] || return 1
    detail="order: $order"
    [ "$order" = 'received:C:\fehlt.hex closed:C:\fehlt.hex received:C:\erste.hex received:C:\zweite.hex ' ]
}
check "hand-offs while a box is open: answered at once, delivered in turn after it" busyFirstCopy

# A first copy that takes no messages: the later copy gives up after its bounded
# wait and says so with exit code 1 instead of waiting or ending quietly; once
# the first copy takes messages again, that file does not arrive after all.
unansweredHandOff() {
    startHost first INSTANCE_HOST_SERVE_DELAY_MS=10000
    waitForLine "$work/first.out" started || { endHost; return 1; }
    wine "$hostExe" 'C:\stumm.hex' </dev/null >"$work/stumm.out" 2>"$work/stumm.err"
    local code=$?
    waitForLine "$work/first.out" running && later danach 'C:\danach.hex' \
        && waitForLine "$work/first.out" 'received:C:\danach.hex'
    local result=$?
    endHost
    detail="exit $code, '$(tr -d '\r' <"$work/stumm.err")', output '$(head -c 100 "$work/stumm.out")'${detail:+, $detail}"
    [ "$code" = 1 ] && [ ! -s "$work/stumm.out" ] && [ "$(tr -d '\r' <"$work/stumm.err")" = \
        'Die Datei C:\stumm.hex konnte nicht an das laufende Brennwerk weitergegeben werden: es hat nicht innerhalb von 5 s geantwortet' ] \
        && [ "$result" = 0 ] && [ "$(received first)" = 'received:C:\danach.hex' ]
}
check "an unanswered hand-off ends with exit 1 and the reason, and is not loaded later" unansweredHandOff

severalAtOnce() {
    startHost first
    waitForLine "$work/first.out" running || { endHost; return 1; }
    local pids=() n
    for n in 1 2 3 4; do
        wine "$hostExe" "C:\\kopie$n.hex" </dev/null >"$work/kopie$n.out" 2>&1 &
        pids+=($!)
    done
    local result=0
    for n in 1 2 3 4; do
        wait "${pids[n - 1]}" && [ ! -s "$work/kopie$n.out" ] || result=1
    done
    for n in 1 2 3 4; do
        waitForLine "$work/first.out" "received:C:\\kopie$n.hex" || result=1
    done
    endHost
    [ $result = 0 ] && [ "$(received first | wc -l)" = 4 ]
}
check "four copies at once" severalAtOnce

# The later copy's message waits until the first copy takes messages.
beforeMessageLoop() {
    startHost first INSTANCE_HOST_SERVE_DELAY_MS=3000
    waitForLine "$work/first.out" started && later second 'C:\wartet.hex' \
        && waitForLine "$work/first.out" 'received:C:\wartet.hex'
    local result=$?
    endHost
    return $result
}
check "hand-off before the message loop runs" beforeMessageLoop

# Before the callback is set the text is only stored.
beforeCallback() {
    startHost first INSTANCE_HOST_LATE=1
    waitForLine "$work/first.out" running && later second 'C:\frueh.hex' \
        && echo callback >&"$hostInput" && waitForLine "$work/first.out" 'stored:C:\frueh.hex' \
        && [ -z "$(received first)" ] && later third 'C:\danach.hex' \
        && waitForLine "$work/first.out" 'received:C:\danach.hex'
    local result=$?
    endHost
    return $result
}
check "hand-off before the callback is set" beforeCallback

# A first copy killed outright leaves nothing behind that stops the next one.
afterKilledCopy() {
    startHost killed
    waitForLine "$work/killed.out" running || { endHost; return 1; }
    kill -KILL "$hostPid"
    endHost
    startHost first
    waitForLine "$work/first.out" running && later second 'C:\nach.hex' \
        && waitForLine "$work/first.out" 'received:C:\nach.hex'
    local result=$?
    endHost
    return $result
}
check "a new first copy after one was killed" afterKilledCopy

# A syntax error in the sourced script ends it early with a status of its
# own, which must not pass unseen.
if [ -n "$window" ]; then
    . "$root/scripts/wine-window-checks.sh" \
        || { failed=$((failed + 1)); echo "FAIL  scripts/wine-window-checks.sh stopped before its end"; }
fi

finished=$(date +%s.%N)
echo "wine-tests: $(seconds "$started" "$finished") s in all, $(seconds "$started" "$setupDone") s of it" \
    "building and setting up Wine; the Windows upload of blink.hex took ${blinkSeconds:-?} s"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
