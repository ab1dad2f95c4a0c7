#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# debian-source.sh PACKAGE VERSION FOLDER: unpacks the source of Debian's
# PACKAGE at VERSION into FOLDER/source, once. apt works with a private source
# list, state and cache under FOLDER/apt, so the machine's apt configuration
# stays as it is; the list names where this machine's apt gets Debian's
# packages (a mirror, a proxy's address), else Debian's own archive.
set -euo pipefail
package=$1 version=$2 folder=$3
[ -d "$folder/source" ] && exit 0
apt=("-o" "Dir::Etc::SourceList=$folder/apt/sources.list" "-o" "Dir::Etc::SourceParts=/nonexistent"
    "-o" "Dir::State=$folder/apt/state" "-o" "Dir::Cache=$folder/apt/cache"
    "-o" "Debug::NoLocking=1" "-o" "APT::Sandbox::User=root")
mkdir -p "$folder/apt/state/lists/partial" "$folder/apt/cache/archives/partial" "$folder/download"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
apt-get indextargets --format '$(ORIGIN) $(REPO_URI) $(RELEASE) $(COMPONENT)' 2>/dev/null \
    | awk -v keyring="$keyring" '$1 == "Debian" && $4 == "main" { print "deb-src [signed-by=" keyring "] " $2 " " $3 " main" }' \
    | sort -u >"$folder/apt/sources.list"
if [ ! -s "$folder/apt/sources.list" ]; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    {
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main"
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main"
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main"
    } >"$folder/apt/sources.list"
fi
apt-get "${apt[@]}" -qq update
cd "$folder/download"
apt-get "${apt[@]}" -qq --download-only source "$package=$version" >/dev/null
rm -rf "$folder/source.partial"
dpkg-source --no-check --no-copy -x ./*.dsc "$folder/source.partial" >/dev/null 2>&1
mv "$folder/source.partial" "$folder/source"
