// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

// A one-line edit whose text doubles as an integer; the text is the only storage.
class TIntEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // 0 when the text is no integer.
    int Number() const;
    void setNumber(int value);
};
