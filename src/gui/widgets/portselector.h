// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QComboBox>

namespace brennwerk {
class PortTable;
}

// The port selector. Its items stay "COM1" to "COM12", so typed text still
// finds them and item i stays port i + 1; the open list draws beside each the
// device the number reaches and whether it is there, looked up afresh every
// time the list opens, since adapters come and go. After them may come
// "Simulierte Platine", the board the program simulates, as port 13.
class PortSelector : public QComboBox {
    Q_OBJECT
public:
    // An item's device and its presence, e.g. "/dev/ttyS3 (nicht vorhanden)"; on
    // Windows only the presence when the number reaches the COM port of its name.
    static constexpr int deviceRole = Qt::UserRole + 1;

    explicit PortSelector(QWidget *parent = nullptr);

    // Where the numbers lead; the table outlives the selector.
    void setPorts(const brennwerk::PortTable &ports) { m_ports = &ports; }
    // Offers the simulated board as the item after the COM ports, when it
    // is a port (its number is that item's).
    void offerSimulatedBoard(int port);
    void refreshDevices();
    // As wide as the text shown needs, and at least `least`.
    int fittingWidth(int least) const;
    void showPopup() override;

signals:
    // The user chose from the list the item that was current already.
    void chosenAgain();

private:
    const brennwerk::PortTable *m_ports = nullptr;
    // The current item when the list opened; -2 while it is not open.
    int m_indexShown = -2;
};
