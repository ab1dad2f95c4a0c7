#include "uploadline.h"

#include <chrono>
#include <thread>

namespace brennwerk {

namespace {
// More than a sleep overshoots on a loaded machine, far less than a gap.
constexpr double spunMs = 0.3;
} // namespace

void UploadLine::warte(double milliseconds) const
{
    const double until = zeit() + milliseconds;
    const double sleepMs = milliseconds - spunMs;
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(sleepMs));
    ComLine::warte(until - zeit());
}

} // namespace brennwerk
