// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/simulatedchip.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <avr_eeprom.h>
#include <avr_ioport.h>
#include <avr_uart.h>
#include <sim_cycle_timers.h>
#include <sim_io.h>
#include <sim_regbit.h>

namespace {

// Data-space addresses of the ATtiny2313 registers the harness watches.
constexpr avr_io_addr_t calibrationRegister = 0x51;    // OSCCAL
constexpr avr_io_addr_t programControlRegister = 0x57; // SPMCSR
constexpr avr_io_addr_t portDPins = 0x30;
constexpr avr_io_addr_t portDDirection = 0x31;
constexpr avr_io_addr_t portDOutput = 0x32;
constexpr avr_io_addr_t portBDirection = 0x37;
constexpr avr_io_addr_t portBOutput = 0x38;

enum : std::uint8_t {
    selfProgramEnable = 1 << 0,
    pageErase = 1 << 1,
    pageWrite = 1 << 2,
    clearTemporaryPage = 1 << 4,
};
constexpr int buttonPin = 2; // PD2
// Time the CPU stands still for one page erase or write. selfProgram turns it into cycles at the
// clock's present speed, so at 8 MHz it would be 36000 cycles.
constexpr double pageOperationSeconds = 4.5e-3;

void noSleep(avr_t *, avr_cycle_count_t)
{
}

} // namespace

SimulatedChip::SimulatedChip(std::uint8_t factoryCalibration)
    : m_factoryCalibration(factoryCalibration)
    , m_clock(factoryCalibration)
{
    m_avr = avr_make_mcu_by_name("attiny2313");
    if (!m_avr)
        throw std::runtime_error("simavr has no attiny2313 core");
    avr_init(m_avr);
    // This value stays nominal. The speed that follows OSCCAL is kept in m_clock, which every
    // conversion between cycles and seconds here uses.
    m_avr->frequency = static_cast<std::uint32_t>(ChipClock::nominalHz);
    // Must be set before the hooks below can run, since of() finds this object through it.
    m_avr->custom.data = this;
    // The harness keeps pace with the wall clock itself.
    m_avr->sleep = noSleep;

    m_selfProgramming.r_spm = programControlRegister;
    m_selfProgramming.spm_pagesize = pageBytes;
    m_selfProgramming.selfprgen = AVR_IO_REGBIT(programControlRegister, 0);
    m_selfProgramming.pgers = AVR_IO_REGBIT(programControlRegister, 1);
    m_selfProgramming.pgwrt = AVR_IO_REGBIT(programControlRegister, 2);
    avr_flash_init(m_avr, &m_selfProgramming);
    std::memset(m_selfProgramming.tmppage_used, 0, pageBytes / 2);
    clearPageBuffer();
    // The handler that avr_flash_init installed is kept, because selfProgram calls it to do the
    // actual erase, fill and write.
    m_simavrSelfProgram = m_selfProgramming.io.ioctl;
    m_selfProgramming.io.ioctl = selfProgram;

    avr_register_io_write(m_avr, calibrationRegister, calibrationWritten, this);
    avr_register_io_write(m_avr, programControlRegister, programControlWritten, this);
    avr_irq_register_notify(avr_io_getirq(m_avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_REG_PORT), portBWritten,
                            this);

    // A polling firmware must see each byte at once, not after a host sleep.
    std::uint32_t uartFlags = 0;
    avr_ioctl(m_avr, AVR_IOCTL_UART_SET_FLAGS('0'), &uartFlags);

    m_mcuReset = m_avr->reset;
    m_avr->reset = mcuReset;
    // The hook was not in place when the core was set up, so this finishes the first start by
    // hand. It counts as a reset in the statistics, but no handler can be set yet to hear of it.
    afterReset();
}

// avr_terminate closes the core down but does not free the structure itself, which simavr took
// from malloc. The core's module list points at m_selfProgramming, which is still alive here
// because members are destroyed after this body.
SimulatedChip::~SimulatedChip()
{
    avr_terminate(m_avr);
    std::free(m_avr);
}

SimulatedChip &SimulatedChip::of(avr_t *avr)
{
    return *static_cast<SimulatedChip *>(avr->custom.data);
}

// Takes the place of the core's own reset hook and calls that one first. The flag is picked up by
// reset() for a reset asked from outside, and by runUntil() for one that happens while the program
// runs.
void SimulatedChip::mcuReset(avr_t *avr)
{
    SimulatedChip &chip = of(avr);
    if (chip.m_mcuReset)
        chip.m_mcuReset(avr);
    // The I/O modules reset after this; finish once they are done.
    chip.m_resetPending = true;
}

void SimulatedChip::afterReset()
{
    m_resetPending = false;
    // A direct store does not pass through calibrationWritten, so the clock has to be told
    // separately. Without the next line the register and the chip's speed would disagree after a
    // reset.
    m_avr->data[calibrationRegister] = m_factoryCalibration;
    m_clock.setCalibration(m_factoryCalibration, static_cast<double>(m_avr->cycle));
    // The pins fall to 0 with the reset. simavr keeps the port's last value
    // in its filtered IRQ and would not report the program's first write.
    avr_raise_irq(avr_io_getirq(m_avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_REG_PORT), 0);
    for (int pin = 0; pin < 8; ++pin)
        avr_raise_irq(avr_io_getirq(m_avr, AVR_IOCTL_IOPORT_GETIRQ('B'), pin), 0);
    // simavr's filtered pin interrupt keeps the level from before the reset.
    avr_raise_irq(avr_io_getirq(m_avr, AVR_IOCTL_IOPORT_GETIRQ('D'), buttonPin), 0);
    // The pin depends on port D's registers as well as on the button, so its level is worked out
    // anew after both have settled.
    driveButton();
    ++m_statistics.resets;
    if (m_resetHandler)
        m_resetHandler();
}

void SimulatedChip::reset()
{
    // The hook sets m_resetPending during this call and afterReset clears it at once, so runUntil
    // does not finish the same reset a second time.
    avr_reset(m_avr);
    afterReset();
}

void SimulatedChip::clearPageBuffer()
{
    // simavr erases its buffer to 0x00FF; the chip's erased buffer reads 0xFFFF.
    for (int word = 0; word < pageBytes / 2; ++word) {
        m_selfProgramming.tmppage[word] = 0xFFFF;
        m_selfProgramming.tmppage_used[word] = 0;
    }
}

// Wraps simavr's SPM handler to add the halt time, the statistics and the erased state of the
// buffer. Words the program did not fill are set to 0xFFFF first, so a page write does not take
// simavr's 0x00FF for them. Requests other than SPM get -1, simavr's answer for not handled.
int SimulatedChip::selfProgram(avr_io_t *port, std::uint32_t control, void *parameter)
{
    SimulatedChip &chip = of(port->avr);
    if (control != AVR_IOCTL_FLASH_SPM)
        return -1;
    avr_t *avr = port->avr;
    for (int word = 0; word < pageBytes / 2; ++word)
        if (!chip.m_selfProgramming.tmppage_used[word])
            chip.m_selfProgramming.tmppage[word] = 0xFFFF;

    // Command and Z are read before the handler runs, so that the steps after it go by what the
    // program asked, whatever the handler does to the registers.
    const std::uint8_t command = avr->data[programControlRegister];
    const unsigned z = avr->data[R_ZL] | (avr->data[R_ZH] << 8);
    const int result = chip.m_simavrSelfProgram(port, control, parameter);
    // Filling a word of the buffer sets neither erase nor write and so costs no extra time.
    if ((command & selfProgramEnable) && (command & (pageErase | pageWrite))) {
        // The CPU halts while the page is erased or written.
        avr->cycle += static_cast<avr_cycle_count_t>(pageOperationSeconds * chip.m_clock.cyclesPerSecond());
        if (command & pageWrite) {
            // Z is a byte address that wraps at the flash size: 0x0825 is 2085, which becomes 37
            // and so page 1. The index stays within 0 to 63.
            ++chip.m_statistics.pageWrites[static_cast<int>((z % flashBytes) / pageBytes)];
            ++chip.m_statistics.pagesWritten;
            chip.clearPageBuffer();
        }
    }
    return result;
}

// simavr calls this instead of storing the byte, so the store must be done here or the program
// would read back the old value. The clock also gets the cycle at which the speed changes.
void SimulatedChip::calibrationWritten(avr_t *avr, avr_io_addr_t address, std::uint8_t value, void *parameter)
{
    auto &chip = *static_cast<SimulatedChip *>(parameter);
    avr->data[address] = value;
    if (value != chip.m_clock.calibration())
        chip.m_clock.setCalibration(value, static_cast<double>(avr->cycle));
}

// Acts on the register write itself, so the buffer is emptied without waiting for an SPM
// instruction.
void SimulatedChip::programControlWritten(avr_t *, avr_io_addr_t, std::uint8_t value, void *parameter)
{
    if (value & clearTemporaryPage)
        static_cast<SimulatedChip *>(parameter)->clearPageBuffer();
}

// Reached by the program's writes and by afterReset, which raises 0. Writing the same value again
// is no change and leaves statistics and handler alone.
void SimulatedChip::portBWritten(avr_irq_t *, std::uint32_t value, void *parameter)
{
    auto &chip = *static_cast<SimulatedChip *>(parameter);
    const auto output = static_cast<std::uint8_t>(value);
    if (output == chip.m_lastPortB)
        return;
    const std::uint8_t before = chip.m_lastPortB;
    chip.m_lastPortB = output;
    ChipStatistics &statistics = chip.m_statistics;
    const double now = chip.m_clock.secondsAt(static_cast<double>(chip.m_avr->cycle));
    // A negative time means no change has been seen yet, so the first one yields no interval.
    // Changes at 1.0 s and 1.5 s give 0.5.
    if (statistics.lastPortBChange >= 0)
        statistics.portBInterval = now - statistics.lastPortBChange;
    statistics.lastPortBChange = now;
    ++statistics.portBChanges;
    if (chip.m_portBHandler)
        chip.m_portBHandler(before, output, now);
}

void SimulatedChip::setButtonHeld(bool held)
{
    m_buttonHeld = held;
    driveButton();
}

void SimulatedChip::driveButton()
{
    // Held, the button pulls PD2 to ground whatever the port does; released,
    // the pin follows the internal pull-up.
    avr_ioport_external_t external{};
    external.name = 'D';
    // An empty mask takes the outside level off the pin again.
    external.mask = m_buttonHeld ? (1 << buttonPin) : 0;
    external.value = 0;
    avr_ioctl(m_avr, AVR_IOCTL_IOPORT_SET_EXTERNAL('D'), &external);
    const bool pulledUp
        = (m_avr->data[portDOutput] & (1 << buttonPin)) && !(m_avr->data[portDDirection] & (1 << buttonPin));
    const bool level = !m_buttonHeld && pulledUp;
    avr_raise_irq(avr_io_getirq(m_avr, AVR_IOCTL_IOPORT_GETIRQ('D'), buttonPin), level ? 1 : 0);
    // The pin register is set directly too, so a program that polls it sees the level even when
    // the filtered IRQ drops an unchanged one.
    if (level)
        m_avr->data[portDPins] |= 1 << buttonPin;
    else
        m_avr->data[portDPins] &= ~(1 << buttonPin);
}

void SimulatedChip::loadFlash(std::uint32_t byteAddress, const std::vector<std::uint8_t> &bytes)
{
    // An image may end exactly at the last byte: 32 bytes at 2016 fit, 33 throw.
    if (byteAddress + bytes.size() > flashBytes)
        throw std::out_of_range("image does not fit into the flash");
    std::memcpy(m_avr->flash + byteAddress, bytes.data(), bytes.size());
}

void SimulatedChip::loadEeprom(const std::vector<std::uint8_t> &bytes)
{
    if (bytes.size() > eepromBytes)
        throw std::out_of_range("image does not fit into the EEPROM");
    // The descriptor wants a pointer to writable bytes, hence the copy. An image shorter than the
    // EEPROM replaces only its beginning.
    std::vector<std::uint8_t> copy = bytes;
    avr_eeprom_desc_t description{};
    description.ee = copy.data();
    description.offset = 0;
    description.size = static_cast<std::uint32_t>(copy.size());
    avr_ioctl(m_avr, AVR_IOCTL_EEPROM_SET, &description);
}

std::vector<std::uint8_t> SimulatedChip::flash() const
{
    return std::vector<std::uint8_t>(m_avr->flash, m_avr->flash + flashBytes);
}

std::vector<std::uint8_t> SimulatedChip::eeprom() const
{
    std::vector<std::uint8_t> bytes(eepromBytes);
    avr_eeprom_desc_t description{};
    description.ee = bytes.data();
    description.offset = 0;
    description.size = eepromBytes;
    avr_ioctl(m_avr, AVR_IOCTL_EEPROM_GET, &description);
    return bytes;
}

std::uint8_t SimulatedChip::portB() const
{
    return m_avr->data[portBOutput];
}

std::uint8_t SimulatedChip::directionB() const
{
    return m_avr->data[portBDirection];
}

std::string SimulatedChip::state() const
{
    switch (m_avr->state) {
    case cpu_Running:
        return "running";
    case cpu_Sleeping:
        return "sleeping";
    case cpu_Crashed:
        return "crashed";
    default:
        return "stopped";
    }
}

// Whole instructions are run, so the chip can end past the target: from cycle 999 with target
// 1000, a two-cycle instruction ends at 1001. A page write overshoots by far more. A later call
// whose target is already passed does nothing.
void SimulatedChip::runUntil(double cycle)
{
    while (static_cast<double>(m_avr->cycle) < cycle) {
        if (m_avr->state != cpu_Running && m_avr->state != cpu_Sleeping) {
            // A stopped core still lets time pass for the serial line.
            m_avr->cycle = static_cast<avr_cycle_count_t>(cycle);
            avr_cycle_timer_process(m_avr);
            // The cast drops the fraction, so the cycle may still lie just below the target;
            // looping on would never end.
            return;
        }
        avr_run(m_avr);
        // Finished before the next instruction, so the program starts with OSCCAL loaded and the
        // pins cleared.
        if (m_resetPending)
            afterReset();
    }
}
