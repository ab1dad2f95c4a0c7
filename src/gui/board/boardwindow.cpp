// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/boardwindow.h"

#include "gui/board/boardview.h"
#include "gui/board/ledlamp.h"
#include "gui/board/partbutton.h"
#include "gui/common/messages.h"
#include "sim/simulatedboard.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// About 33 frames a second; an LED shows its pin's mean over each.
constexpr int frameMs = 30;
// A single byte's flash on RXD or TXD stays long enough to be seen.
constexpr qint64 lineLampMs = 80;
// The chip's memories are written to disk at most this often while they change.
constexpr qint64 saveIntervalMs = 1000;

} // namespace

// Fills the widgets from the settings before any signal is connected, so that these start values
// neither call the board nor mark the settings as changed. The frame timer starts last, when all
// that showFrame() reads is set up.
BoardWindow::BoardWindow(std::shared_ptr<SimulatedBoard> board, const chipstore::Settings &settings)
    : m_board(std::move(board))
    , m_view(new BoardView(this))
    , m_keepHeld(new QCheckBox(QStringLiteral("T1 festhalten"), this))
    , m_calibration(new QSpinBox(this))
    , m_erase(new QPushButton(QStringLiteral("Chip löschen"), this))
{
    setObjectName(QStringLiteral("SimulatedBoard"));
    setWindowTitle(QStringLiteral("Simulierte Platine"));
    // It comes beside the main window, which keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_keepHeld->setObjectName(QStringLiteral("T1Festhalten"));
    m_calibration->setObjectName(QStringLiteral("Werkskalibrierung"));
    m_erase->setObjectName(QStringLiteral("ChipLoeschen"));

    auto *calibrationLabel = new QLabel(QStringLiteral("&Werkskalibrierung (OSCCAL):"), this);
    calibrationLabel->setBuddy(m_calibration);
    // Within this range the value fits the std::uint8_t it is cast to below and in save().
    m_calibration->setRange(0, 127);
    m_calibration->setValue(settings.factoryCalibration);
    m_calibration->setToolTip(QStringLiteral("Der Wert, den der Chip bei jedem Reset lädt; gilt ab dem nächsten "
                                             "Einschalten. 64 liegt am nächsten an 8 MHz."));
    m_keepHeld->setChecked(settings.buttonKeptHeld);
    m_keepHeld->setToolTip(QStringLiteral("Hält T1 gedrückt, auch ohne Maus oder Leertaste"));
    m_erase->setToolTip(QStringLiteral("Löscht Programm und EEPROM; der Bootloader bleibt"));
    m_view->powerSwitch().setChecked(settings.powered);
    m_view->button().setKeptHeld(settings.buttonKeptHeld);
    auto *hint = new QLabel(QStringLiteral("Bootloader: T1 gedrückt halten und einschalten. "
                                           "Leertaste: drückt das gewählte Teil."),
                            this);
    hint->setWordWrap(true);

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_keepHeld);
    controls->addSpacing(16);
    controls->addWidget(calibrationLabel);
    controls->addWidget(m_calibration);
    controls->addStretch();
    controls->addWidget(m_erase);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(controls);
    layout->addWidget(hint);
    // The drawing at half its size: the LEDs and T1 large enough to hit.
    resize(m_view->sizeHint().width() + 24, minimumSizeHint().height() + m_view->sizeHint().height());
    // Each call continues from the widget the one before ended with, so their order matters.
    setTabOrder(&m_view->powerSwitch(), &m_view->button());
    setTabOrder(&m_view->button(), m_keepHeld);
    setTabOrder(m_keepHeld, m_calibration);
    setTabOrder(m_calibration, m_erase);

    PartButton &button = m_view->button();
    // Both signals lead to the same slot: Qt updates isDown() before it emits either, so
    // holdButton() only has to read the state.
    connect(&button, &QAbstractButton::pressed, this, &BoardWindow::holdButton);
    connect(&button, &QAbstractButton::released, this, &BoardWindow::holdButton);
    connect(m_keepHeld, &QCheckBox::toggled, this, [this](bool kept) {
        m_view->button().setKeptHeld(kept);
        // The box has its new state by now. Clearing it while the mouse still presses T1 leaves
        // the button held.
        holdButton();
        settingsChanged();
    });
    connect(&m_view->powerSwitch(), &QAbstractButton::toggled, this, [this](bool on) {
        m_board->setPowered(on);
        settingsChanged();
    });
    connect(m_calibration, &QSpinBox::valueChanged, this, [this](int value) {
        m_board->setFactoryCalibration(static_cast<std::uint8_t>(value));
        settingsChanged();
    });
    connect(m_erase, &QPushButton::clicked, this, [this] { m_board->erase(); });

    // The present memory counts as saved, so opening the window alone writes none of it.
    m_savedVersion = m_board->memoryVersion();
    // An elapsed timer gives no meaningful time until it is started, and the first frame asks all
    // three.
    m_sinceSave.start();
    m_receivedAt.start();
    m_sentAt.start();
    connect(&m_frames, &QTimer::timeout, this, &BoardWindow::showFrame);
    m_frames.start(frameMs);
}

BoardWindow::~BoardWindow()
{
    // Writes what changed since the last periodic save. The child widgets save() reads still exist
    // here; QWidget's destructor deletes them later.
    save();
}

void BoardWindow::holdButton()
{
    // Either source holds the button, so letting go of the mouse does not release it while the box
    // is ticked.
    m_board->setButtonHeld(m_view->button().isDown() || m_keepHeld->isChecked());
}

void BoardWindow::settingsChanged()
{
    // Only a mark: the next save() writes the settings, so running through many calibration values
    // does not write a file for each.
    m_settingsSaved = false;
}

void BoardWindow::showFrame()
{
    const auto levels = m_board->takeLedLevels();
    for (int pin = 0; pin < 8; ++pin)
        m_view->led(pin).setLevel(levels[static_cast<std::size_t>(pin)]);
    const SimulatedBoard::Traffic traffic = m_board->traffic();
    // A changed count restarts its lamp's timer. With frames 30 ms apart a single byte lights the
    // lamp at 0, 30 and 60 ms and it is dark at 90; steady traffic keeps it lit.
    if (traffic.received != m_received)
        m_receivedAt.restart();
    if (traffic.sent != m_sent)
        m_sentAt.restart();
    m_received = traffic.received;
    m_sent = traffic.sent;
    m_view->receiveLamp().setLevel(m_receivedAt.elapsed() < lineLampMs ? 1 : 0);
    m_view->sendLamp().setLevel(m_sentAt.elapsed() < lineLampMs ? 1 : 0);
    m_chipSeconds = m_board->timing().chipSeconds;
    if (m_sinceSave.elapsed() >= saveIntervalMs)
        save();
}

void BoardWindow::save()
{
    // Restarted before anything is written, so a failing save is tried again after the interval
    // and not at every frame.
    m_sinceSave.restart();
    QString problem;
    // Taken before the memory is read: should the memory change in between, the older number is
    // noted and the next save writes it again.
    const std::uint64_t version = m_board->memoryVersion();
    if (version != m_savedVersion) {
        problem = chipstore::saveMemory(m_board->memory());
        if (problem.isEmpty())
            m_savedVersion = version;
    }
    // Settings wait until the memory is written, so that one problem at most is reported; the mark
    // stays and they are tried again with the next save.
    if (problem.isEmpty() && !m_settingsSaved) {
        problem = chipstore::saveSettings({static_cast<std::uint8_t>(m_calibration->value()),
                                           m_view->powerSwitch().isChecked(), m_keepHeld->isChecked()});
        m_settingsSaved = problem.isEmpty();
    }
    report(problem);
}

void BoardWindow::report(const QString &problem)
{
    // Told once, not again every second while it lasts.
    if (!problem.isEmpty() && problem != m_lastProblem)
        messages::fehler(isVisible() ? this : nullptr, problem, messages::Wait::No);
    // An empty problem is stored too, so the same failure is told again once a save in between has
    // succeeded.
    m_lastProblem = problem;
}
