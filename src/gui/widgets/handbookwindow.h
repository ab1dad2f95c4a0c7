// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

// The handbook for the people at the board (docs/handbuch.md with its
// pictures), read from the program's resources: it needs no files beside the
// program and reads the same on every system. Links within it lead to its
// headings; links to the web open in the system's browser.
class HandbookWindow : public QWidget {
    Q_OBJECT
public:
    explicit HandbookWindow(QWidget *parent = nullptr);
};
