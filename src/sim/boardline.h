// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/linewake.h"
#include "sim/pcside.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

// The cable between the simulated board and the port that opened it: the
// PC's side for the chip's thread, and for the line's thread the queues a
// serial driver keeps, each as large as a PC's. While no port is open, what
// the chip sends is lost, as on a cable to a closed port; closing the port
// drops what it still had to send and what it had not read.
class BoardLine final : public PcSide {
public:
    // On the chip's thread.
    int baud() const override { return m_baud; }
    std::optional<std::uint8_t> takeSent() override;
    bool deliver(std::uint8_t byte) override;
    // Set whenever the port sends; the chip's thread sleeps on it.
    brennwerk::LineWake &sent() { return m_sent; }
    // The board is off: what reaches it is lost, as many bytes as the line's
    // speed brings in `seconds`.
    void dropSent(double seconds);

    // On the line's thread. Only one port holds the line at a time: false
    // when another has it.
    bool attach();
    void detach();
    void setBaud(int baud) { m_baud = baud; }
    // As a serial device's write: waits for room up to a second, or until
    // `stop` is set; the count of bytes taken.
    std::size_t send(const std::uint8_t *bytes, std::size_t count, const brennwerk::LineWake *stop);
    std::size_t waiting() const;
    // The next byte the board sent, waiting up to `milliseconds` for one.
    std::optional<std::uint8_t> receive(double milliseconds);
    void waitForInput(double milliseconds, const brennwerk::LineWake *wake) const;

    // The board is gone: a port on it finds its device vanished.
    void disconnect() { m_connected = false; }
    bool connected() const { return m_connected; }

private:
    mutable std::mutex m_mutex;
    std::deque<std::uint8_t> m_toBoard;
    std::deque<std::uint8_t> m_fromBoard;
    bool m_attached = false;
    std::atomic<int> m_baud{0};
    std::atomic<bool> m_connected{true};
    double m_dropped = 0;
    brennwerk::LineWake m_sent;
    // Set when a byte from the board has come, and when the board took one.
    mutable brennwerk::LineWake m_arrived;
    brennwerk::LineWake m_room;
};
