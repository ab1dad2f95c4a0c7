#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What the project ships, as reuse lint reads it: in a clone the files git
# knows of (tracked, and new ones not ignored); in a tree unpacked from a
# release, without .git, every file but the build trees (a folder holding a
# CMakeCache.txt, the test command's build/ among them) and Wine prefixes
# (a folder holding system.reg), which a build leaves in the tree. Linted
# as a copy, so that nothing else of the tree counts.
#
#   licences.sh REUSE SOURCE_DIR
set -euo pipefail
reuse=$1
source=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/brennwerk-licences.XXXXXX)
trap 'rm -rf "$work"' EXIT

listShipped() {
    if [ -e "$source/.git" ] && command -v git >/dev/null \
        && [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
        git -C "$source" ls-files -z --cached --others --exclude-standard
        return
    fi
    (cd "$source" && find . \( -name .git -o -type d \( -exec test -e '{}/CMakeCache.txt' \; \
        -o -exec test -e '{}/system.reg' \; \) \) -prune -o \( -type f -o -type l \) -print0)
}

mkdir "$work/tree"
# A file git still lists but that was deleted in the tree is not shipped.
listShipped | (cd "$source" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh) \
    | (cd "$source" && xargs -0 -r cp -P --parents -t "$work/tree")
"$reuse" --root "$work/tree" lint
