// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/simulatedport.h"

// Built without simavr: the selector offers the COM ports only.
struct SimulatedPort::Board {};

SimulatedPort::SimulatedPort(brennwerk::PortTable &, QWidget *mainWindow)
    : m_mainWindow(mainWindow)
{
}

SimulatedPort::~SimulatedPort() = default;

void SimulatedPort::choose(int)
{
}

void SimulatedPort::close()
{
}

QWidget *SimulatedPort::window() const
{
    return nullptr;
}
