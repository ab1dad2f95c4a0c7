// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/windowfixture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// What the window's tests derive from: a fixture of its own for each test,
// made in init() and with its window closed in cleanup(), and the helpers
// they all use. A test that prepares more overrides init() or cleanup() and
// calls these from its own.
class WindowTestBase : public QObject {
    Q_OBJECT
protected slots:
    virtual void init();
    virtual void cleanup();

protected:
    // A fresh fixture in place of the one before, its window not started;
    // programFolder: a temporary folder of its own when empty.
    void makeFixture(const QString &programFolder = {});

    QList<ShownBox> start(const QStringList &parameters = {}) { return m_fixture->start(parameters); }
    TForm1 &window() const { return m_fixture->window(); }
    TCom *com() const { return m_fixture->com(); }
    template <typename Control = QWidget>
    Control *control(const QString &name) const
    {
        return m_fixture->control<Control>(name);
    }
    void click(const QString &name) const { m_fixture->click(name); }

    std::unique_ptr<WindowFixture> m_fixture;
};
