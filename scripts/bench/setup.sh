#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What the window benchmarks need beyond the build (Debian 12, as root):
# a private X server, the accessibility bus and its Python client, xdotool,
# and the peer terminals they are measured against.
set -e
apt-get update
apt-get install -y --no-install-recommends xvfb xdotool dbus at-spi2-core python3 python3-pyatspi cutecom gtkterm
