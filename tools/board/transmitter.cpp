#include "transmitter.h"

#include <algorithm>

namespace {

constexpr int bitsPerByte = 10;

} // namespace

Transmitter::Transmitter(std::function<int()> baud)
    : m_baud(std::move(baud))
{
}

void Transmitter::send(std::uint8_t byte, Clock::time_point readyAt)
{
    m_queue.push_back({byte, readyAt});
}

Clock::time_point Transmitter::dueOf(const Pending &pending) const
{
    const int baud = std::max(1, m_baud());
    const auto wireTime = std::chrono::nanoseconds(1'000'000'000LL * bitsPerByte / baud);
    return std::max(pending.readyAt, m_lineFreeAt) + wireTime;
}

std::optional<Clock::time_point> Transmitter::nextDue() const
{
    if (m_queue.empty())
        return std::nullopt;
    return dueOf(m_queue.front());
}

std::deque<std::uint8_t> Transmitter::takeDue(Clock::time_point now)
{
    std::deque<std::uint8_t> due;
    while (!m_queue.empty()) {
        const auto at = dueOf(m_queue.front());
        if (at > now)
            break;
        // The schedule, not the moment of writing, sets the line free, so a
        // late wake-up does not slow the average rate.
        m_lineFreeAt = at;
        due.push_back(m_queue.front().byte);
        m_queue.pop_front();
    }
    return due;
}
