#pragma once

#include <cstdint>

namespace brennwerk {

// How a wait on the line sleeps when its caller must stay responsive: the
// window sleeps on the port's input and on its own events, and processes
// those events. Without one the line sleeps on its device alone.
class LineSleep {
public:
    virtual ~LineSleep() = default;
    // Sleeps until input shows on the port's handle (-1 while no port is
    // open), `milliseconds` have passed, or events of its own came and were
    // processed.
    virtual void sleep(std::intptr_t handle, double milliseconds) = 0;
};

} // namespace brennwerk
