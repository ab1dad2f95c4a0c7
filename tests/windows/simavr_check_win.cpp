// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// simavr's attiny2313 as scripts/build-simavr-windows.sh builds it, run on a
// raw image: prints each change of port B with the chip's time and ends with
// 0 only when PB0 changed every 250 ms, as the blinker makes it.
//   simavr_check BLINK.BIN

#include <avr_ioport.h>
#include <sim_avr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Runs a raw flash image on a simulated chip for a fixed span of chip time and judges the rhythm
// of its port B. main hands simavr a PortB as the callback's parameter; while the chip runs,
// portBWritten appends a time to it, and main compares the recorded times afterwards. Time comes
// from the cycle counter, so the host's speed does not matter. Status 2 means bad usage or image,
// 1 a missing core, a stopped chip or a wrong rhythm.
constexpr std::uint32_t clockHz = 1000000;
constexpr double runMilliseconds = 1100;

struct PortB {
    avr_t *avr;
    std::vector<double> changes;
};

void portBWritten(avr_irq_t *, std::uint32_t value, void *parameter)
{
    auto &port = *static_cast<PortB *>(parameter);
    // Converted to double first, so fractions of a millisecond survive: 250400 cycles give 250.4
    // ms.
    const double milliseconds = double(port.avr->cycle) * 1000 / clockHz;
    std::printf("%9.3f ms  PORTB 0x%02x\n", milliseconds, unsigned(value));
    port.changes.push_back(milliseconds);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: simavr_check BLINK.BIN\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (image.empty()) {
        std::fprintf(stderr, "simavr_check: %s cannot be read\n", argv[1]);
        return 2;
    }
    avr_t *avr = avr_make_mcu_by_name("attiny2313");
    if (!avr) {
        std::fprintf(stderr, "simavr_check: no attiny2313 core\n");
        return 1;
    }
    // flashend is the last valid address, not the size, hence the one added.
    if (image.size() > avr->flashend + 1u) {
        std::fprintf(stderr, "simavr_check: %s is larger than the flash\n", argv[1]);
        return 2;
    }
    avr_init(avr);
    avr->frequency = clockHz;
    avr_loadcode(avr, image.data(), std::uint32_t(image.size()), 0);
    // simavr keeps the address of this object, so it must live until the last avr_run.
    PortB port{avr, {}};
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_REG_PORT), portBWritten, &port);
    while (double(avr->cycle) * 1000 / clockHz < runMilliseconds) {
        const int state = avr_run(avr);
        if (state == cpu_Done || state == cpu_Crashed) {
            std::fprintf(stderr, "simavr_check: the chip stopped at cycle %llu\n",
                         static_cast<unsigned long long>(avr->cycle));
            return 1;
        }
    }
    avr_terminate(avr);

    // A first change near 0 ms is followed by ones near 250, 500, 750 and 1000; the next, near
    // 1250, falls after the run.
    bool blinks = port.changes.size() == 5;
    // Only the gaps are judged, not when the first change came: 252.4 ms passes, 252.5 does not.
    for (std::size_t k = 1; blinks && k < port.changes.size(); ++k)
        blinks = std::fabs(port.changes[k] - port.changes[k - 1] - 250) < 2.5;
    std::printf("%s: %zu changes in %.0f ms\n", blinks ? "blinks" : "does not blink", port.changes.size(),
                runMilliseconds);
    return blinks ? 0 : 1;
}
