#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package as its linters judge it: lintian on the .deb, and the
# metainfo and the desktop entry as the package installs them. Any error or
# warning fails.
#
#   package_lint.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/brennwerk-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/brennwerk_*.deb)
echo "lintian $(basename "$package"):"
status=0
lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" = 0 ]
dpkg-deb -x "$package" "$work/root"
# The board's documents, where the program looks for them.
for document in bestueckbild.jpg:JPEG verdrahtbild.jpg:JPEG chipblatt.pdf:PDF; do
    file -b "$work/root/usr/share/brennwerk/${document%%:*}" | grep -q "^${document#*:} " \
        || { echo "/usr/share/brennwerk/${document%%:*} is missing or no ${document#*:} file"; exit 1; }
done
appstreamcli validate --pedantic --no-net "$work/root/usr/share/metainfo/de.brennwerk.brennwerk.metainfo.xml"
desktop-file-validate "$work/root/usr/share/applications/brennwerk.desktop"
echo "desktop-file-validate: no findings"
