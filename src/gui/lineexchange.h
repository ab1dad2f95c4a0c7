#pragma once

#include <optional>

class QWidget;

// An upload, a calibration run and a receive run each wait for the board's
// bytes while the window keeps processing messages, so a click could start
// another one in the middle and the two would take each other's bytes. The window
// keeps one LineExchange::Holder; an exchange takes the line through it for
// as long as the LineExchange object lives, and a second one is refused.
//
//     LineExchange exchange(lineHolder, LineExchange::Kind::Upload);
//     if (!exchange.taken()) {
//         exchange.showRefusal(this);
//         return;
//     }
class LineExchange {
public:
    enum class Kind { Upload, Calibration, Receive };
    // Which exchange has the line; empty while it is free.
    using Holder = std::optional<Kind>;

    LineExchange(Holder &line, Kind kind);
    // Frees the line when this exchange had taken it.
    ~LineExchange();
    LineExchange(const LineExchange &) = delete;
    LineExchange &operator=(const LineExchange &) = delete;

    // False when another exchange held the line already.
    bool taken() const { return m_taken; }

    // Tells the user which exchange holds the line. The box does not wait
    // for its OK, so the exchange that holds the line runs on meanwhile.
    void showRefusal(QWidget *parent) const;

    // For a step that takes no line itself but puts bytes on it or reopens
    // it (a terminal send, the buffer flush, a port change): that breaks an
    // upload or a calibration, and is what a receive run is there for.
    // While an upload or a calibration holds the line, shows the refusal
    // and returns true.
    static bool refuseWhileHeld(const Holder &line, QWidget *parent);

private:
    Holder &m_line;
    bool m_owner;
    bool m_taken;
};
