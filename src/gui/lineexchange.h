#pragma once

#include <optional>

class QWidget;

// An upload and a calibration run each wait for the board's answers while
// the window keeps processing messages, so a click could start the other
// one in the middle and the two would take each other's bytes. The window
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
    enum class Kind { Upload, Calibration };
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

    // For a step that takes no line itself but would pull it away from an
    // exchange (a port change): while one holds the line, shows the same
    // refusal and returns true.
    static bool refuseWhileHeld(const Holder &line, QWidget *parent);

private:
    Holder &m_line;
    bool m_taken;
};
