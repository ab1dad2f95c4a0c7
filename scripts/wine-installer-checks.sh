# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The installer under Wine, sourced by scripts/wine-window-checks.sh at its
# end: it uses the boards, the port map, the virtual X server and the check
# functions of both scripts, in an empty prefix of its own, as on a fresh PC.
#
# What the checks wrote goes to build/wine/run/installer.

installerWork=$work/installer
rm -rf "$installerWork"
mkdir -p "$installerWork"

packInstaller() {
    rm -f "$windows"/brennwerk-*-windows-x64-setup.exe
    (cd "$windows" && cpack -G NSIS >"$installerWork/cpack.log" 2>&1) \
        || { detail="cpack failed: $(tail -n 3 "$installerWork/cpack.log" | tr '\n' ' ')"; return 1; }
    setup=$(ls "$windows"/brennwerk-*-windows-x64-setup.exe)
}
check "the installer is built beside the zip" packInstaller
[ -n "${setup:-}" ] || { echo "FAIL  no installer, its checks stop here"; failed=$((failed + 1)); return; }

wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
export WINEPREFIX=$installerWork/prefix
preparePrefix x11 || { echo "FAIL  the installer's prefix"; failed=$((failed + 1)); return; }

drive=$WINEPREFIX/drive_c
programFolder="$drive/Program Files/Brennwerk"
startMenuLink="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Brennwerk.lnk"
appData=$(winepath -u "$(wine cmd /c echo '%APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
progId=Brennwerk.HexDatei
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brennwerk'

# regValue KEY [NAME]: the data of the value NAME (the default value without
# one); fails where there is none.
regValue() {
    local which=(/ve)
    [ $# -gt 1 ] && which=(/v "$2")
    local output
    output=$(wine reg query "$1" "${which[@]}" 2>/dev/null) || return 1
    tr -d '\r' <<<"$output" | sed -n 's/^    .*    REG_[A-Z_]* *//p' | head -n 1
}
regKeyExists() { wine reg query "$1" >/dev/null 2>&1; }

installSilently() {
    wine "$(windowsPath "$setup")" /S >"$installerWork/setup.out" 2>&1
    local code=$?
    detail="setup.exe /S ended with $code"
    [ $code = 0 ] && [ -f "$programFolder/brennwerk.exe" ]
}
# The uninstaller runs on from a copy of itself after its start ends.
uninstallSilently() {
    wine "$(windowsPath "$programFolder/Deinstallieren.exe")" /S >"$installerWork/uninstall.out" 2>&1 \
        || { detail="the uninstaller did not start"; return 1; }
    local _
    for _ in $(seq 300); do
        [ -e "$programFolder" ] || return 0
        sleep 0.1
    done
    detail="left in the program folder: $(ls "$programFolder" | tr '\n' ' ')"
    return 1
}

# Another program's claim on .hex stays: Brennwerk is only offered beside it.
claimStays() {
    wine reg add 'HKLM\Software\Classes\.hex' /ve /d Anderes.Programm /f >/dev/null 2>&1
    installSilently || return 1
    local installed offered
    installed=$(regValue 'HKCR\.hex')
    regValue 'HKCR\.hex\OpenWithProgids' "$progId" >/dev/null && offered=yes
    uninstallSilently || return 1
    local after
    after=$(regValue 'HKCR\.hex')
    wine reg delete 'HKLM\Software\Classes\.hex' /f >/dev/null 2>&1
    detail="installed: .hex opens with '$installed', offered: ${offered:-no}; uninstalled: '$after'"
    [ "$installed" = Anderes.Programm ] && [ "$offered" = yes ] && [ "$after" = Anderes.Programm ]
}
check "installer: a .hex claimed by another program stays its default; Brennwerk is offered beside it" claimStays

installed() {
    installSilently || return 1
    local file missing=""
    for file in brennwerk.exe brennwerk-upload.exe Deinstallieren.exe Qt6Core.dll platforms/qwindows.dll \
        translations/qtbase_de.qm; do
        [ -f "$programFolder/$file" ] || missing="$missing $file"
    done
    [ -f "$startMenuLink" ] || missing="$missing Start-menu-link"
    local command size
    command=$(regValue "HKCR\\$progId\\shell\\open\\command")
    size=$(regValue "$uninstallKey" EstimatedSize)
    detail="missing:$missing; open: '$command'; .hex: '$(regValue 'HKCR\.hex')'; uninstall entry:"
    detail="$detail $(regValue "$uninstallKey" DisplayName) $(regValue "$uninstallKey" DisplayVersion)"
    detail="$detail $(regValue "$uninstallKey" Publisher), icon '$(regValue "$uninstallKey" DisplayIcon)', size $size"
    [ -z "$missing" ] && [ "$command" = '"C:\Program Files\Brennwerk\brennwerk.exe" "%1"' ] \
        && [ "$(regValue "HKCR\\$progId\\DefaultIcon")" = 'C:\Program Files\Brennwerk\brennwerk.exe,0' ] \
        && [ "$(regValue 'HKCR\.hex')" = "$progId" ] \
        && regValue 'HKCR\.hex\OpenWithProgids' "$progId" >/dev/null \
        && [ "$(regValue "$uninstallKey" DisplayName)" = Brennwerk ] \
        && [ "$(regValue "$uninstallKey" DisplayVersion)" = "$projectVersion" ] \
        && [ "$(regValue "$uninstallKey" Publisher)" = Brennwerk ] \
        && [ "$(regValue "$uninstallKey" DisplayIcon)" = 'C:\Program Files\Brennwerk\brennwerk.exe,0' ] \
        && [ "$(regValue "$uninstallKey" UninstallString)" = '"C:\Program Files\Brennwerk\Deinstallieren.exe"' ] \
        && ((size > 10000))
}
check "installer: silent install with the program, the Start menu link, the .hex association and the uninstall entry" installed

# The shell's "open" on a .hex file, as the Explorer does it.
opensFromTheShell() {
    (cd "$elsewhere" && wine start "$(windowsPath "$blink")") >"$installerWork/start.out" 2>&1
    waitForTitle "Brennwerk [blink.hex]" || return 1
    # In a new Wine prefix the first window is still busy for a while after
    # its title shows (fonts, caches); the hand-off below is timed from here.
    sleep 2
    detail="running: $(runningCopies | tr '\n' ' ')"
    runningCopies | grep -qF 'C:\Program Files\Brennwerk\brennwerk.exe'
}
check "installed: the shell opens a .hex file in Brennwerk" opensFromTheShell
secondOpenHandsOver() {
    local code
    (cd "$elsewhere" && timeout 30 wine start /wait "$(windowsPath "$elsewhere/anderes.hex")") \
        >"$installerWork/second.out" 2>&1
    code=$?
    [ $code = 0 ] || { detail="the second copy ended with $code"; return 1; }
    waitForTitle "Brennwerk [anderes.hex]" || return 1
    local copies
    copies=$(runningCopies | wc -l)
    detail="$copies copies running"
    [ "$copies" = 1 ]
}
check "installed: a second .hex opened from the shell goes to the running copy" secondOpenHandsOver
settingsInAppData() {
    closeWindow || return 1
    detail="$appData/Brennwerk: $(ls "$appData/Brennwerk" 2>&1 | tr '\n' ' '); program folder: $(ls "$programFolder" | grep -i ini)"
    grep -aqi '^com=' "$appData/Brennwerk/brennwerk.ini" && [ ! -e "$programFolder/brennwerk.ini" ]
}
check "installed: closed, it keeps its settings in %APPDATA%\\Brennwerk" settingsInAppData

# The window check program among the installed files uses their Qt, plugins
# and translation; it goes again before the uninstall.
uploadFromInstalled() {
    cp "$windows/window_check.exe" "$programFolder/"
    startBoard "$installerWork/bootloader" 3 || { detail="board did not start"; return 1; }
    checked=$programFolder windowCheck uploadConfirmed
    local code=$?
    stopBoard
    rm -f "$programFolder/window_check.exe"
    [ $code = 0 ] || return 1
    cmp -s "$work/blink/linux/dump.hex" "$installerWork/bootloader/dump.hex" \
        || { detail="the flash differs from the Linux upload's"; return 1; }
}
checkExchange "installed: blink.hex with the tick, the flash as the Linux upload's" uploadFromInstalled

uninstalled() {
    uninstallSilently || return 1
    local left=""
    [ -e "$startMenuLink" ] && left="$left Start-menu-link"
    regKeyExists "HKCR\\$progId" && left="$left ProgID"
    regValue 'HKCR\.hex' >/dev/null && left="$left .hex-default"
    regValue 'HKCR\.hex\OpenWithProgids' "$progId" >/dev/null && left="$left OpenWithProgids"
    regKeyExists "$uninstallKey" && left="$left uninstall-entry"
    [ -f "$appData/Brennwerk/brennwerk.ini" ] || left="$left (settings gone)"
    detail="left:$left"
    [ -z "$left" ]
}
check "installer: the silent uninstall leaves no program, link, association or entry, and the settings" uninstalled
