// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/simulatedport.h"

#include "gui/board/boardwindow.h"
#include "gui/board/chipstore.h"
#include "gui/common/messages.h"
#include "serial/porttable.h"
#include "sim/simulatedboard.h"
#include "sim/simulateddevice.h"

#include <QGuiApplication>
#include <QScreen>
#include <mutex>
#include <stdexcept>

// What the port's opener on the line's thread shares with the window's.
struct SimulatedPort::Board {
    // Guards the pointer board, which the opener reads on the line's thread; window needs no lock,
    // as one thread alone uses it.
    std::mutex mutex;
    std::shared_ptr<SimulatedBoard> board;
    std::unique_ptr<BoardWindow> window; // only on the window's thread
};

namespace {

// Places the window 8 pixels to the right of the main window, or to its left where the right has
// no room. With a free area from 0 to 1919, a main window from 1000 to 1799 and a width of 400,
// 1807 + 400 is too far, so x becomes 1000 - 8 - 400 = 592. The left edge of the free area is the
// limit.
void placeBeside(QWidget &window, const QWidget &mainWindow)
{
    const QRect main = mainWindow.frameGeometry();
    const QScreen *screen = mainWindow.screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    QPoint place = main.topRight() + QPoint(8, 0);
    if (free.isValid() && place.x() + window.frameGeometry().width() > free.right())
        place.setX(std::max(free.left(), main.left() - 8 - window.frameGeometry().width()));
    window.move(place);
}

} // namespace

SimulatedPort::SimulatedPort(brennwerk::PortTable &ports, QWidget *mainWindow)
    : m_board(std::make_shared<Board>())
    , m_mainWindow(mainWindow)
{
    // The opener holds its own share of Board, not this object, so it stays valid in the port
    // table after this object is gone. It then finds no board and passes nullptr on.
    m_port = ports.addDevice("Simulierte Platine", "SIM", [board = m_board] {
        const std::lock_guard lock(board->mutex);
        return SimulatedDevice::open(board->board ? board->board->line() : nullptr);
    });
}

SimulatedPort::~SimulatedPort()
{
    close();
}

void SimulatedPort::close()
{
    // The window saves the chip as it goes; the line lets go of the
    // board's cable when it closes or opens the next port.
    m_board->window.reset();
    const std::lock_guard lock(m_board->mutex);
    m_board->board.reset();
}

QWidget *SimulatedPort::window() const
{
    return m_board->window.get();
}

void SimulatedPort::choose(int portNr)
{
    if (portNr != m_port) {
        close();
        return;
    }
    // Choosing the port again while the window exists only shows and raises it; the running chip
    // is not loaded anew.
    if (!m_board->window) {
        chipstore::Kept kept = chipstore::load();
        if (!kept.problem.isEmpty())
            messages::fehler(m_mainWindow, kept.problem, messages::Wait::No);
        std::shared_ptr<SimulatedBoard> board;
        try {
            // Built in a local pointer first: if this throws, neither board nor window is set, and
            // the next choose() tries again.
            board = std::make_shared<SimulatedBoard>(kept.setup);
        } catch (const std::exception &error) {
            messages::fehler(m_mainWindow,
                             QStringLiteral("Die simulierte Platine lässt sich nicht starten: %1")
                                 .arg(QString::fromUtf8(error.what())),
                             messages::Wait::No);
            return;
        }
        {
            const std::lock_guard lock(m_board->mutex);
            m_board->board = board;
        }
        const SimulatedBoard::Setup &setup = kept.setup;
        // The window starts from the same values as the board, so its controls agree with the chip
        // from the first frame.
        m_board->window = std::make_unique<BoardWindow>(
            board, chipstore::Settings{setup.factoryCalibration, setup.powered, setup.buttonHeld});
        // Placed only when newly made; a window the user has moved stays there when shown again.
        placeBeside(*m_board->window, *m_mainWindow);
    }
    m_board->window->show();
    m_board->window->raise();
}
