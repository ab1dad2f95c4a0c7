#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs everything the build, the tests and the demo need on Debian 12.
set -euo pipefail
packages=(
    cmake g++ make pkg-config ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev qt6-qpa-plugins qt6-translations-l10n
    libxlsxwriter-dev libzip-dev zlib1g-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth imagemagick xdotool xdg-utils unzip
    shared-mime-info desktop-file-utils libfile-mimeinfo-perl libglib2.0-bin
    gcc-avr avr-libc binutils-avr libsimavr-dev libelf-dev srecord
    g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev nsis
    gnumeric libreoffice-calc-nogui
    clang libclang-rt-14-dev clang-format clang-tidy
    librsvg2-bin groff appstream dpkg-dev file
    lintian reuse help2man python3
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
