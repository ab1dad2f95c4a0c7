// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

// The handbook for the people at the board (docs/handbuch.md with its
// pictures), read from the program's resources: it needs no files beside the
// program and reads the same on every system. Links within it lead to its
// headings; links to the web open in the system's browser. "Zurück" and
// "Vor" (Alt+Left, Alt+Right) go through the places shown, Ctrl+F finds a
// word, Esc closes the window.
class HandbookWindow : public QWidget {
    Q_OBJECT
public:
    explicit HandbookWindow(QWidget *parent = nullptr);

    // Brings the heading with this text to the top, a place "Zurück" returns from.
    void showSection(const QString &heading);

private:
    // The next place of the search's text after the cursor, or before it;
    // from the other end once there is none.
    void find(bool backwards);

    QTextBrowser *m_browser;
    QToolButton *m_back;
    QToolButton *m_forward;
    QLineEdit *m_search;
    QLabel *m_notFound;
};
