// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>

// A part of the board that the user presses, laid over its place in the
// drawing: the button T1, held while the mouse or the space bar holds it,
// or the power switch S1, which each click turns. Both take the focus and
// tell a screen reader their state.
class PartButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Button, Switch };

    PartButton(Kind kind, const QString &name, QWidget *parent);

    // The button shows itself held also while it is kept held.
    void setKeptHeld(bool kept);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();

    Kind m_kind;
    bool m_keptHeld = false;
};
