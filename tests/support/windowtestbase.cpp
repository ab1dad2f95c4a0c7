// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/windowtestbase.h"

void WindowTestBase::init()
{
    makeFixture();
}

void WindowTestBase::cleanup()
{
    m_fixture.reset();
}

void WindowTestBase::makeFixture(const QString &programFolder)
{
    // The window before closes first: no two windows live at once.
    m_fixture.reset();
    m_fixture = std::make_unique<WindowFixture>(programFolder);
}
