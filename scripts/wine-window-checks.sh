# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The window for Windows under Wine, sourced by scripts/wine-tests.sh after
# its own checks: it uses that script's prefix, port map, boards and check
# functions. Wine draws with its X11 driver on a virtual X server here.
#
# The window's pictures and what the checks wrote go to build/wine/run/window.

windowWork=$work/window
mkdir -p "$windowWork"
# The save dialog's types, as on Linux: the workbook where the build has
# libxlsxwriter.
saveTypes="xls${xlsxwriter:+ xlsx} csv"
# The simulated board, where the build has simavr's core and our firmware:
# the zip carries the firmware's HEX files and simavr's licence then.
simulatedBoard=""
[ -n "$simavr" ] && [ -f "$windows/firmware/blink.hex" ] && simulatedBoard=yes
boardFiles=""
[ -n "$simulatedBoard" ] \
    && boardFiles="Firmware/blink.hex Firmware/echo.hex Firmware/Taktfinder.hex Firmware/messwerte.hex Lizenzen/simavr.txt"

# The zip for Windows users, unpacked as a user would: everything below runs
# with its DLLs and plugins.
packWindows() {
    rm -f "$windows"/brennwerk-*-windows-x64.zip
    (cd "$windows" && cpack -G ZIP >"$windowWork/cpack.log" 2>&1) || { detail="cpack failed"; return 1; }
    local zip
    zip=$(ls "$windows"/brennwerk-*-windows-x64.zip) || return 1
    rm -rf "$windowWork/unpacked"
    mkdir -p "$windowWork/unpacked"
    (cd "$windowWork/unpacked" && unzip -q "$zip") || return 1
    unpacked=$(ls -d "$windowWork/unpacked"/brennwerk-*-windows-x64)
    local file missing=""
    for file in brennwerk.exe brennwerk-upload.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll qt.conf LIESMICH.txt \
        platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_de.qm \
        libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll ${xlsxwriter:+libxlsxwriter.dll libzip.dll zlib1.dll} \
        Handbuch/handbuch.md Handbuch/screenshot-brennwerk.png bestueckbild.jpg verdrahtbild.jpg chipblatt.pdf \
        Lizenzen/LIESMICH.txt Lizenzen/Brennwerk/GPL-3.0-or-later.txt Lizenzen/Qt/LGPL-3.0-only.txt $boardFiles; do
        [ -f "$unpacked/$file" ] || missing="$missing $file"
    done
    detail="missing:$missing"
    [ -z "$missing" ] && x86_64-w64-mingw32-objdump -h "$unpacked/brennwerk.exe" | grep -q '\.rsrc'
}
check "the zip for Windows holds the programs, Qt, its plugins and translation,${xlsxwriter:+ libxlsxwriter, libzip and zlib,} the runtime, the handbook, the board's documents${simulatedBoard:+, the firmware} and the licences${simulatedBoard:+, simavr among them}" packWindows
[ -n "${unpacked:-}" ] || { echo "FAIL  no unpacked zip, the window checks stop here"; failed=$((failed + 1)); return; }

# Every DLL and translation the copy ships is named in the licences' overview
# with the file that holds its licence, and that file is there.
licencesNameEveryDll() {
    local dll unnamed=""
    for dll in "$unpacked"/*.dll "$unpacked"/platforms/*.dll "$unpacked"/styles/*.dll "$unpacked"/translations/*.qm; do
        grep -qF "$(basename "$dll")" "$unpacked/Lizenzen/LIESMICH.txt" || unnamed="$unnamed $(basename "$dll")"
    done
    local named missing=""
    for named in $(grep -o '[A-Za-z0-9_.+-]*\.txt' "$unpacked/Lizenzen/LIESMICH.txt" | sort -u); do
        [ -f "$unpacked/Lizenzen/$named" ] || [ -f "$unpacked/Lizenzen/Qt/$named" ] || missing="$missing $named"
    done
    local parts
    parts=$(ls "$unpacked/Lizenzen/Qt/Bestandteile" | wc -l)
    detail="not named:$unnamed; named but missing:$missing; $parts parts of Qt"
    [ -z "$unnamed$missing" ] && [ "$parts" -gt 0 ]
}
check "the licences name every DLL and translation and hold each text they name" licencesNameEveryDll

# Answered before Qt starts, so without a window, on the caller's output.
windowAnswersVersion() {
    local output
    output=$(wine "$unpacked/brennwerk.exe" --version 2>/dev/null | tr -d '\r')
    detail="'$(head -n 1 <<<"$output")'"
    [ "$(head -n 1 <<<"$output")" = "brennwerk (Brennwerk) $projectVersion" ]
}
check "brennwerk.exe --version names the project's version" windowAnswersVersion

# A virtual X server for Wine's X11 driver, instead of the null driver.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$windowWork/display" 2>/dev/null &
boards+=($!)
for _ in $(seq 100); do
    [ -s "$windowWork/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$windowWork/display")
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
wineserver -p >/dev/null 2>&1
# Wine's services start with the first program and keep its output open:
# started here, so that ctest, which waits until a test's output closes, does
# not wait for them.
wine reg query 'HKCU\Software\Wine\Drivers' >/dev/null 2>&1

# The window check runs from a copy of the unpacked folder, so it finds Qt's
# DLLs, plugins and translation as the program does; the window-free tests,
# run by ctest from the build folder, find the compiler's runtime and the
# workbook's libraries there too. Only Qt's test library comes from the Qt
# they were built with.
checked=$windowWork/checked
rm -rf "$checked"
cp -r "$unpacked" "$checked"
cp "$windows/window_check.exe" "$checked/"
export WINEPATH="$(windowsPath "$qtWindows/bin");$(windowsPath "$checked")"

windowFreeTests() {
    # A run that finds no test fails instead of passing unseen.
    ctest --test-dir "$windows" --no-tests=error --output-on-failure >"$windowWork/ctest.log" 2>&1
    local code=$?
    detail=$(grep -E 'tests passed|Failed|\*\*\*' "$windowWork/ctest.log" | head -n 5 | tr '\n' ' ')
    return $code
}
check "the window-free tests under Wine" windowFreeTests

# Paint and the PDF viewer: stand-ins that write down their command line.
drive=$WINEPREFIX/drive_c
cp "$windows/commandrecorder.exe" "$drive/windows/mspaint.exe"
cp "$windows/commandrecorder.exe" "$drive/windows/pdfleser.exe"
{
    printf 'REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.pdf]\n@="Brennwerk.Pruefung.pdf"\n\n'
    printf '[HKEY_CLASSES_ROOT\\Brennwerk.Pruefung.pdf\\shell\\open\\command]\n'
    printf '@="C:\\\\windows\\\\pdfleser.exe \\"%%1\\""\n'
} >"$windowWork/pdf.reg"
wine regedit /S "$(windowsPath "$windowWork/pdf.reg")" >/dev/null 2>&1

# windowCheck SLOT: one test function of window_check.exe against the boards,
# with blink.hex or the file checkHex names, run from the checked folder or
# the one checkFolder names.
windowCheck() {
    local slot=$1
    BRENNWERK_CHECK_BOOTLOADER=3 BRENNWERK_CHECK_WRONG_ECHO=4 BRENNWERK_CHECK_ECHO=5 BRENNWERK_CHECK_CALIBRATION=6 \
        BRENNWERK_CHECK_FAST=8 \
        BRENNWERK_CHECK_HEX="$(windowsPath "${checkHex:-$blink}")" BRENNWERK_CHECK_OUTPUT="$(windowsPath "$windowWork")" \
        BRENNWERK_CHECK_RECORD="$(windowsPath "$windowWork/record.txt")" BRENNWERK_CHECK_SAVE_TYPES="$saveTypes" \
        BRENNWERK_CHECK_FIRMWARE="$(windowsPath "${checkFolder:-$checked}/Firmware")" \
        wine "${checkFolder:-$checked}/window_check.exe" "$slot" -o "$(windowsPath "$windowWork/$slot.log"),txt" >/dev/null 2>&1
    local code=$?
    detail=$(tr -d '\r' <"$windowWork/$slot.log" 2>/dev/null | grep -aE '^(FAIL|QWARN|   Loc|   Actual|   Expected)' | head -n 6 | tr '\n' ' ')
    return $code
}

# The terminal's and the calibration's boards stay for all checks; each
# upload gets a fresh bootloader.
"$board" --role=echo --link "$ports/com5" </dev/null >"$windowWork/echo.out" 2>&1 &
boards+=($!)
"$board" --role=calibration --answer-after=5 --link "$ports/com6" </dev/null >"$windowWork/calibration.out" 2>&1 &
boards+=($!)
# A learner's program at 38400 Bd: "Hallo, 38400 Bd" CR LF for every byte it gets.
"$board" --role=send --baud=38400 --strict-baud --wait-trigger --trigger-on-byte \
    --send-bytes=72,97,108,108,111,44,32,51,56,52,48,48,32,66,100,13,10 --link "$ports/com8" \
    </dev/null >"$windowWork/fast.out" 2>&1 &
boards+=($!)
for _ in $(seq 100); do
    [ -e "$ports/com5" ] && [ -e "$ports/com6" ] && [ -e "$ports/com8" ] && break
    sleep 0.1
done

check "window: the four pages on screen (pictures in $windowWork)" windowCheck pages
check "window: F1 shows the handbook with its pictures" windowCheck handbookOnF1
checkExchange "window: grows and maximises; Enter sends with CR LF, echoed lines break with their times, several numbers at once" windowCheck layoutsAndTerminalOptions
checkExchange "window: \"Baudrate\" reaches the port: a board at 38400 Bd garbled at 9600, heard at 38400 chosen with the keyboard, kept across a start; 14400, which Wine's driver does not list, refused with a box" windowCheck terminalSpeed
uploadInWindow() {
    startBoard "$windowWork/bootloader" 3 || { detail="board did not start"; return 1; }
    checkHex=$anyName windowCheck uploadConfirmed
    local code=$?
    stopBoard
    [ $code = 0 ] || return 1
    cmp -s "$work/blink/linux/dump.hex" "$windowWork/bootloader/dump.hex" \
        || { detail="the flash differs from the Linux upload's"; return 1; }
}
checkExchange "window: blink.hex named in Cyrillic and Chinese, with the tick, the flash as the Linux upload's" uploadInWindow
crossInWindow() {
    startBoard "$windowWork/wrong-echo" 4 --fault echo-wrong=0:0 || { detail="board did not start"; return 1; }
    windowCheck wrongEchoGivesTheCross
    local code=$?
    stopBoard
    return $code
}
checkExchange "window: a wrong echo gives the cross" crossInWindow
# The same table in every type: ssconvert reads the spreadsheets, the CSV is
# the text German spreadsheet programs read.
exportedValues() {
    windowCheck terminal || return 1
    local type table
    for type in $saveTypes; do
        if [ "$type" = csv ]; then
            table=$(tr -d '\r' <"$windowWork/Werte – Привет.csv")
        else
            ssconvert "$windowWork/Werte – Привет.$type" "$windowWork/werte-$type.csv" >/dev/null 2>&1 \
                || { detail="ssconvert cannot read Werte – Привет.$type"; return 1; }
            table=$(tr -d '\r' <"$windowWork/werte-$type.csv" | sed 's/,/;/g; s/;*$//')
        fi
        detail="Werte – Привет.$type read as: $(tr '\n' ' ' <<<"$table")"
        [ "$table" = $'71;114;252\n223;101;200\n13' ] || return 1
    done
}
checkExchange "window: terminal text, number and CR in three forms, saved as $saveTypes under a name in Cyrillic, each read as the same table" exportedValues
# The page "Verlauf": the picture saved in both types, the SVG read by
# rsvg-convert; the values over time as CSV with a decimal comma and, where
# the build writes it, as a workbook that ssconvert reads with the same four
# rows and whose chart names the series' ranges.
plotPictures() {
    windowCheck plot || return 1
    file -b "$windowWork/verlauf.png" | grep -q '^PNG image data' \
        || { detail="verlauf.png is $(file -b "$windowWork/verlauf.png")"; return 1; }
    rsvg-convert -o "$windowWork/verlauf-svg.png" "$windowWork/verlauf.svg" 2>"$windowWork/rsvg.log" \
        || { detail="rsvg-convert cannot read verlauf.svg: $(head -n 1 "$windowWork/rsvg.log")"; return 1; }
    local csv values
    csv=$(tr -d '\r' <"$windowWork/verlauf-werte.csv" | sed '1s/^\xEF\xBB\xBF//')
    detail="verlauf-werte.csv: $(tr '\n' ' ' <<<"$csv")"
    [ "$(head -n 1 <<<"$csv")" = 'Zeit (s);a;b' ] || return 1
    values=$(tail -n +2 <<<"$csv" | cut -d';' -f2-)
    [ "$values" = $'10;5\n20;15\n15;25\n30;20' ] || return 1
    # Times of arrival, in seconds with a decimal comma.
    tail -n +2 <<<"$csv" | cut -d';' -f1 | grep -qvE '^[0-9]+(,[0-9]+)?$' && return 1
    [ -n "$xlsxwriter" ] || return 0
    ssconvert "$windowWork/verlauf-werte.xlsx" "$windowWork/verlauf-werte-xlsx.csv" >/dev/null 2>&1 \
        || { detail="ssconvert cannot read verlauf-werte.xlsx"; return 1; }
    detail="verlauf-werte.xlsx read as: $(tr '\n' ' ' <"$windowWork/verlauf-werte-xlsx.csv")"
    # The cells below the chart come as empty ones.
    [ "$(tr -d '\r' <"$windowWork/verlauf-werte-xlsx.csv" | sed 's/,*$//; /^$/d' | cut -d, -f2-)" \
        = $'a,b\n10,5\n20,15\n15,25\n30,20' ] || return 1
    local chart
    chart=$(unzip -p "$windowWork/verlauf-werte.xlsx" xl/charts/chart1.xml)
    detail="the workbook's chart names other ranges"
    grep -qF '<c:f>Werte!$B$2:$B$5</c:f>' <<<"$chart" && grep -qF '<c:f>Werte!$C$2:$C$5</c:f>' <<<"$chart" \
        && grep -qF '<c:f>Werte!$A$2:$A$5</c:f>' <<<"$chart"
}
checkExchange "window: the page Verlauf draws echoed text lines during the run over numbers and over time, saved as PNG and SVG, the values as ${xlsxwriter:+a workbook with its chart and as }CSV" plotPictures
checkExchange "window: the calibration counts until the chip answers" windowCheck calibration
# The simulated board in the window, with the firmware from the zip; its
# chip runs in real time, and so can miss an answer window on a loaded machine.
if [ -n "$simulatedBoard" ]; then
    checkExchange "window: on the simulated board blink.hex uploads with the tick and, switched on again without T1, blinks PB0 every 250 ms (a picture in $windowWork)" \
        windowCheck boardBlinks
    checkExchange "window: on the simulated board echo.hex greets and echoes the terminal's text" windowCheck boardEchoes
    checkExchange "window: on the simulated board Taktfinder.hex and the calibration find the chip's setting" \
        windowCheck boardCalibrates
fi
checkExchange "window: Sende Text refuses characters the code page lacks, naming them, and sends nothing" windowCheck codePageRefusal
fullDiskSave() {
    [ -n "${BRENNWERK_SMALL_DISK:-}" ] || { echo "      (no small disk: skipped)"; return 0; }
    windowCheck fullDiskSave
}
checkExchange "window: saved as $saveTypes onto a full disk: the earlier file stays, the box names it and the full disk" fullDiskSave
# A save the disk takes only part of: the window check runs with files
# limited to a few kB (a longer write fails instead of ending the program;
# Wine's server, started before, is not limited), 600 values received.
# 2048 bytes cut the .xls (8416 bytes) and the CSV (2600). 19200 bytes keep
# the workbook's archive (6919) and its rows' temporary file (18864) whole but
# cut its sheet part (19438) in its temporary file, which only the read-back finds.
# The file the save was to replace stays as it was.
failedSave() { # TYPE BYTES
    (
        trap '' XFSZ
        prlimit --pid "$BASHPID" --fsize="$2"
        BRENNWERK_CHECK_FAILED_TYPE=$1 BRENNWERK_CHECK_SIZE_LIMIT=$2 windowCheck failedSave
        code=$?
        echo "$detail" >"$windowWork/failedSave-$1.detail"
        exit $code
    )
    local code=$?
    detail=$(cat "$windowWork/failedSave-$1.detail")
    return $code
}
for type in $saveTypes; do
    case $type in
        xlsx) limit=19200 ;;
        *) limit=2048 ;;
    esac
    checkExchange "window: saved as $type onto a disk that takes $limit bytes: \"Fehler beim Export\" naming the file, the earlier one kept" failedSave "$type" "$limit"
done
check "window: Paint and the shell open the documents" windowCheck documents
# The unpacked zip in a folder the ANSI code page cannot spell, with the
# documents beside the program.
cyrillicCopy="$windowWork/Программы"
rm -rf "$cyrillicCopy"
cp -r "$checked" "$cyrillicCopy"
documentsBeside() { checkFolder=$cyrillicCopy BRENNWERK_CHECK_BESIDE=1 windowCheck documents; }
check "window: the documents open from the program's folder named in Cyrillic" documentsBeside

# --- the program from the zip, started as a person starts it --------------

# Unpacked where a person may, into a folder the ANSI code page cannot spell.
person="$windowWork/Программы Jörg"
# Files handed over travel in the ANSI code page, which spells this one.
elsewhere="$windowWork/Übungen"
rm -rf "$person" "$elsewhere"
cp -r "$unpacked" "$person"
mkdir -p "$elsewhere"
cp "$blink" "$elsewhere/anderes.hex"
cp "$blink" "$elsewhere/anderes – Привет.hex"

# waitForTitle TITLE: a window of that name on the X server.
waitForTitle() {
    local _
    for _ in $(seq 300); do
        xdotool search --name "^$(printf '%s' "$1" | sed 's/[][\.*^$]/\\&/g')\$" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    detail="no window '$1'"
    return 1
}
startsWithFile() {
    (cd "$elsewhere" && exec wine "$person/brennwerk.exe" "$(windowsPath "$blink")") \
        >"$windowWork/first.out" 2>&1 &
    waitForTitle "Brennwerk [blink.hex]" || return 1
    sleep 1
    import -window root "$windowWork/zip-window.png"
}
check "zip: brennwerk.exe starts with the file in its title" startsWithFile
handsOffARelativeName() {
    local code
    (cd "$elsewhere" && timeout 30 wine "$person/brennwerk.exe" "anderes – Привет.hex") >"$windowWork/second.out" 2>&1
    code=$?
    [ $code = 0 ] || { detail="the second copy ended with $code"; return 1; }
    waitForTitle "Brennwerk [anderes – Привет.hex]"
}
check "zip: a second copy hands a relative name in Cyrillic from a folder named with umlauts to the first" handsOffARelativeName
# The copies of brennwerk.exe that run, with their command lines; one that has ended counts no more,
# even while its parent has not yet collected it.
runningCopies() { pgrep -af -r D,R,S 'brennwerk\.exe'; }
# closeWindow: every Brennwerk window asked to close, as the user closes it;
# it writes its settings on the way out.
closeWindow() {
    wine taskkill /im brennwerk.exe >/dev/null 2>&1
    local _
    for _ in $(seq 100); do
        runningCopies >/dev/null || return 0
        sleep 0.1
    done
    detail="the window did not close"
    return 1
}
keepsItsSettings() {
    closeWindow || return 1
    detail="brennwerk.ini: $(tr '\r\n' '  ' <"$person/brennwerk.ini" 2>/dev/null)"
    grep -aqi '^com=' "$person/brennwerk.ini"
}
check "zip: closed, it keeps its port in brennwerk.ini beside the program, in a folder named in Cyrillic" keepsItsSettings

# A syntax error in the sourced script ends it early with a status of its
# own, which must not pass unseen.
. "$root/scripts/wine-installer-checks.sh" \
    || { failed=$((failed + 1)); echo "FAIL  scripts/wine-installer-checks.sh stopped before its end"; }
