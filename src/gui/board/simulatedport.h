// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <memory>

namespace brennwerk {
class PortTable;
}
class QWidget;

// The simulated board as a port of its own after the COM ports: the port
// selector offers it as "Simulierte Platine", and opening it opens the
// board's cable as a line opens a serial port. The board and its window
// exist only while it is the chosen port; nothing of the chip runs before.
// In a build without the simulated chip there is no such port.
class SimulatedPort : public QObject {
    Q_OBJECT
public:
    // ports: the program's port table, which outlives this object.
    SimulatedPort(brennwerk::PortTable &ports, QWidget *mainWindow);
    ~SimulatedPort() override;

    // The port's number; 0 where the program has no simulated board.
    int port() const { return m_port; }
    // The user chose port n, or it was read from the settings: its port
    // brings the board and shows its window beside the main window (again,
    // when it was closed); any other lets the board go, kept for next time.
    void choose(int portNr);
    // The main window closes: the board's window goes with it, the chip kept.
    void close();
    // The board's window, while there is one.
    QWidget *window() const;

private:
    struct Board;
    std::shared_ptr<Board> m_board;
    QWidget *m_mainWindow;
    int m_port = 0;
};
