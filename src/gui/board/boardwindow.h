// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/board/chipstore.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

class BoardView;
class QCheckBox;
class QPushButton;
class QSpinBox;
class SimulatedBoard;

// The window "Simulierte Platine": the board's drawing with its LEDs lit
// from the chip's pins frame by frame, the button T1, the power switch and
// the line's activity; below it "T1 festhalten", the chip's factory
// calibration and "Chip löschen". It keeps the chip's memories and its own
// settings in the user's data folder as they change, and once more when it goes.
class BoardWindow : public QWidget {
    Q_OBJECT
public:
    BoardWindow(std::shared_ptr<SimulatedBoard> board, const chipstore::Settings &settings);
    ~BoardWindow() override;

    // Saves what changed since the last save; a failure is reported in a box.
    void save();
    // The chip's own time at the last frame, in seconds.
    double chipSeconds() const { return m_chipSeconds; }

private:
    void showFrame();
    void holdButton();
    void settingsChanged();
    void report(const QString &problem);

    std::shared_ptr<SimulatedBoard> m_board;
    BoardView *m_view;
    QCheckBox *m_keepHeld;
    QSpinBox *m_calibration;
    QPushButton *m_erase;
    QTimer m_frames;
    std::uint64_t m_savedVersion = 0;
    QElapsedTimer m_sinceSave;
    bool m_settingsSaved = true;
    QString m_lastProblem;
    double m_chipSeconds = 0;
    std::uint64_t m_received = 0;
    std::uint64_t m_sent = 0;
    QElapsedTimer m_receivedAt;
    QElapsedTimer m_sentAt;
};
