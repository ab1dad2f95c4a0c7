// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/simulatedboard.h"

#include "bootloaderimage.h"
#include "sim/boardline.h"
#include "sim/chippace.h"
#include "sim/simulatedchip.h"
#include "sim/uartbridge.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <avr_ioport.h>
#include <sim_avr.h>
#include <sim_io.h>

namespace {

// Runs a simulated chip on a thread of its own, in step with the wall clock, and joins it to the
// PC's line. Each round of run() carries out the commands handed in, follows the power switch,
// lets the chip run up to the cycle due, passes on bytes from the PC and publishes copies of the
// state. Callers on other threads hand work in through ask() or read those copies, so they do not
// wait for the chip to finish a slice.
constexpr avr_io_addr_t portBDirection = 0x37;
// One millisecond keeps the line's timing to about a bit at 9600 Bd.
constexpr double sliceMs = 1;
// How often the EEPROM is compared with what was published: its writes
// take milliseconds each.
constexpr double eepromLookSeconds = 0.02;

} // namespace

SimulatedBoard::Memory SimulatedBoard::erasedMemory()
{
    Memory memory{std::vector<std::uint8_t>(SimulatedChip::flashBytes, 0xFF),
                  std::vector<std::uint8_t>(SimulatedChip::eepromBytes, 0xFF)};
    // Written over the erased flash, so the boot loader is still there after erase().
    std::copy(bootloaderImage().begin(), bootloaderImage().end(), memory.flash.begin() + bootloaderByteAddress);
    return memory;
}

SimulatedBoard::SimulatedBoard(const Setup &setup)
    : m_line(std::make_shared<BoardLine>())
    , m_chip(std::make_unique<SimulatedChip>(setup.factoryCalibration))
    , m_powered(setup.powered)
    , m_buttonHeld(setup.buttonHeld)
    , m_factoryCalibration(setup.factoryCalibration)
{
    Memory memory = setup.memory;
    // Pads a short image with erased bytes and cuts a long one, so that the copy of the boot
    // loader below stays inside.
    memory.flash.resize(SimulatedChip::flashBytes, 0xFF);
    memory.eeprom.resize(SimulatedChip::eepromBytes, 0xFF);
    // Replaces whatever the given image holds at this place.
    std::copy(bootloaderImage().begin(), bootloaderImage().end(), memory.flash.begin() + bootloaderByteAddress);
    m_chip->loadFlash(0, memory.flash);
    m_chip->loadEeprom(memory.eeprom);
    m_memory = memory;
    m_eepromPublished = memory.eeprom;

    avr_t *avr = m_chip->avr();
    for (int pin = 0; pin < 8; ++pin) {
        // The chip's notifications keep a pointer to this entry, so it must stay in place as long
        // as the chip lives.
        m_pins[static_cast<std::size_t>(pin)] = {this, pin};
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), pin), pinChanged,
                                &m_pins[static_cast<std::size_t>(pin)]);
    }
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_DIRECTION_ALL),
                            directionChanged, this);
    // Last, since run() uses the chip, its memories and the notifications from its first round.
    m_thread = std::thread([this] { run(); });
}

SimulatedBoard::~SimulatedBoard()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    // Ends the thread's sleep, so that it sees m_quit at once.
    m_asked.wake();
    m_thread.join();
    // Before the pins its notifications point to.
    m_chip.reset();
    // The line is shared and may outlive the board; whoever still holds it learns here that the
    // device is gone.
    m_line->disconnect();
}

void SimulatedBoard::ask(Command command)
{
    {
        const std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    // The command runs in the thread's next round, in the order of asking; ask() does not wait for
    // it.
    m_asked.wake();
}

double SimulatedBoard::chipSeconds() const
{
    return m_chip->clock().secondsAt(static_cast<double>(m_chip->avr()->cycle));
}

void SimulatedBoard::pinChanged(avr_irq_t *, std::uint32_t value, void *parameter)
{
    const Pin &pin = *static_cast<Pin *>(parameter);
    SimulatedBoard &board = *pin.board;
    const auto mask = static_cast<std::uint8_t>(1 << pin.number);
    // Remembered for inputs too, so that directionChanged() knows the level of a pin that becomes
    // an output.
    board.m_pinValues = value ? board.m_pinValues | mask : board.m_pinValues & ~mask;
    // An LED lights only where the pin drives it.
    const bool output = board.m_chip->avr()->data[portBDirection] & mask;
    board.m_levels.set(pin.number, value && output, board.chipSeconds());
}

void SimulatedBoard::directionChanged(avr_irq_t *, std::uint32_t value, void *parameter)
{
    // Raised before the new direction is written; the pins follow after.
    auto &board = *static_cast<SimulatedBoard *>(parameter);
    // `value` is the new direction, a bit set for each output. With pin values 0x05 and direction
    // 0x01, pin 0 counts as high and pin 2 as low.
    for (int pin = 0; pin < 8; ++pin)
        board.m_levels.set(pin, (board.m_pinValues & value) & (1u << pin), board.chipSeconds());
}

void SimulatedBoard::switchOn()
{
    // Calibration and button are set before the reset, so the chip starts with them in place.
    m_chip->setFactoryCalibration(m_factoryCalibration);
    m_chip->setButtonHeld(m_buttonHeld);
    m_chip->reset();
}

void SimulatedBoard::run()
{
    PcSide &pc = *m_line;
    UartBridge bridge(*m_chip, pc);
    m_chip->onReset([&bridge] { bridge.restart(); });
    ChipPace pace(chipSeconds());
    double largestLag = 0;
    // Starts as false, so a board made with its power on goes through switchOn() in the first
    // round.
    bool wasPowered = false;
    auto lastSlice = std::chrono::steady_clock::now();
    double sinceEepromLook = 0;
    for (;;) {
        // Both wakes are cleared before the requests are read. A request made after the reading
        // sets its wake again and cuts the sleep at the end of the round short.
        m_asked.clear();
        m_line->sent().clear();
        std::deque<Command> commands;
        bool powered = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
            // Taken out under the lock but run without it: a command may lock the mutex itself, as
            // that of erase() does through powered(), and would otherwise block for good.
            commands.swap(m_commands);
        }
        for (Command &command : commands)
            command();
        {
            const std::lock_guard lock(m_mutex);
            powered = m_powered;
        }
        const auto now = std::chrono::steady_clock::now();
        const double sliceSeconds = std::chrono::duration<double>(now - lastSlice).count();
        lastSlice = now;
        if (powered && !wasPowered) {
            switchOn();
            // A new pace, because the chip's time stood still while it was off; the old one would
            // take the whole break for lag.
            pace = ChipPace(chipSeconds());
        } else if (!powered && wasPowered) {
            // The chip no longer runs, so no pin change would come to put the LEDs out.
            m_levels.setAll(false, chipSeconds());
        }
        wasPowered = powered;
        if (powered) {
            m_chip->runUntil(pace.cycleDue(m_chip->clock(), static_cast<double>(m_chip->avr()->cycle)));
            bridge.takeFromPc();
            largestLag = std::max(largestLag, pace.lag());
        } else {
            m_line->dropSent(sliceSeconds);
        }
        sinceEepromLook += sliceSeconds;
        // After a command the look is not put off, so that an erased EEPROM shows in the same
        // round.
        const bool lookAtEeprom = sinceEepromLook >= eepromLookSeconds || !commands.empty();
        if (lookAtEeprom)
            sinceEepromLook = 0;
        publish(lookAtEeprom);
        {
            const std::lock_guard lock(m_mutex);
            m_timing.largestLag = largestLag;
            m_timing.givenUp = pace.givenUp();
        }
        // A byte from the PC ends the sleep early only if the bridge can use it now; otherwise a
        // busy sender would cut the slices short for nothing.
        m_asked.sleep(sliceMs, powered && bridge.wantsPcInput() ? &m_line->sent() : nullptr);
    }
    // The handler refers to the bridge, which ends with this function, while the chip lives on
    // until the destructor.
    m_chip->onReset({});
}

void SimulatedBoard::publish(bool lookAtEeprom)
{
    // While the board is off, chip time stands still and this span has no length, so it leaves the
    // means unchanged.
    const PinLevels::Span span = m_levels.take(chipSeconds());
    const ChipStatistics &statistics = m_chip->statistics();
    std::vector<std::uint8_t> eeprom;
    if (lookAtEeprom) {
        eeprom = m_chip->eeprom();
        // An empty vector stands for no news from here on.
        if (eeprom == m_eepromPublished)
            eeprom.clear();
    }
    const bool flashChanged = statistics.pagesWritten != m_pagesPublished || std::exchange(m_flashReplaced, false);
    const bool memoryChanged = flashChanged || !eeprom.empty();
    Memory memory;
    if (memoryChanged) {
        // If only the flash changed, the EEPROM published last goes along, so a reader gets both
        // memories together.
        memory = {m_chip->flash(), eeprom.empty() ? m_eepromPublished : eeprom};
        m_pagesPublished = statistics.pagesWritten;
        m_eepromPublished = memory.eeprom;
    }
    // The chip's memories were copied before this point, so readers are held up only for the short
    // assignments below.
    const std::lock_guard lock(m_mutex);
    // Rounds come about every millisecond, a display asks less often: the spans add up until
    // takeLedLevels() collects them.
    m_ledSpan.add(span);
    m_ledsNow = m_levels.levels();
    m_traffic = {statistics.toChip, statistics.fromChip};
    m_timing.chipSeconds = chipSeconds();
    if (memoryChanged) {
        m_memory = std::move(memory);
        // Lets a reader tell from one number whether memory() is worth copying again.
        ++m_memoryVersion;
    }
}

void SimulatedBoard::setPowered(bool on)
{
    const std::lock_guard lock(m_mutex);
    // run() compares this with the state of its last round, so setting the same value again does
    // nothing.
    m_powered = on;
    m_asked.wake();
}

bool SimulatedBoard::powered() const
{
    const std::lock_guard lock(m_mutex);
    return m_powered;
}

void SimulatedBoard::setButtonHeld(bool held)
{
    {
        const std::lock_guard lock(m_mutex);
        // Kept for the next switchOn(), while the command below tells the chip at once. The lock
        // must end before ask(), which takes the same mutex.
        m_buttonHeld = held;
    }
    ask([this, held] { m_chip->setButtonHeld(held); });
}

bool SimulatedBoard::buttonHeld() const
{
    const std::lock_guard lock(m_mutex);
    return m_buttonHeld;
}

void SimulatedBoard::setFactoryCalibration(std::uint8_t calibration)
{
    const std::lock_guard lock(m_mutex);
    // Reaches the chip at the next switchOn(); a running chip keeps the value it has.
    m_factoryCalibration = calibration;
}

std::uint8_t SimulatedBoard::factoryCalibration() const
{
    const std::lock_guard lock(m_mutex);
    return m_factoryCalibration;
}

void SimulatedBoard::erase()
{
    // Left to the chip's thread, since the memories must not change in the middle of a slice.
    ask([this] {
        const Memory erased = erasedMemory();
        m_chip->loadFlash(0, erased.flash);
        m_chip->loadEeprom(erased.eeprom);
        m_flashReplaced = true;
        // The running program has lost its flash, so the chip starts over; a board that is off
        // does so when it is next switched on.
        if (powered())
            switchOn();
    });
}

std::array<double, 8> SimulatedBoard::takeLedLevels()
{
    const std::lock_guard lock(m_mutex);
    const auto means = m_ledSpan.means(m_ledsNow);
    // Each call covers the time since the one before. Asked again before the next publish(), it
    // gives the present levels, 0 or 1.
    m_ledSpan = {};
    return means;
}

SimulatedBoard::Traffic SimulatedBoard::traffic() const
{
    const std::lock_guard lock(m_mutex);
    return m_traffic;
}

SimulatedBoard::Memory SimulatedBoard::memory() const
{
    const std::lock_guard lock(m_mutex);
    return m_memory;
}

std::uint64_t SimulatedBoard::memoryVersion() const
{
    const std::lock_guard lock(m_mutex);
    return m_memoryVersion;
}

SimulatedBoard::Timing SimulatedBoard::timing() const
{
    const std::lock_guard lock(m_mutex);
    return m_timing;
}
