#pragma once

#include "lineexchange.h"

// What the window's pages share of the serial line besides the line control
// itself: which exchange holds it, the port the user chose (the transfer and
// the buffer flush reopen that one) and whether the window has closed.
class WindowLine {
public:
    LineExchange::Holder &holder() { return m_holder; }
    bool held() const { return m_holder.has_value(); }

    int portNr() const { return m_portNr; }
    void setPortNr(int portNr) { m_portNr = portNr; }

    // An exchange running inside the window's closing ends at once.
    bool closed() const { return m_closed; }
    void close() { m_closed = true; }

private:
    LineExchange::Holder m_holder;
    int m_portNr = 0;
    bool m_closed = false;
};
