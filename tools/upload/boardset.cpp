// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/boardset.h"

#include "core/system/portnumbering.h"
#include "upload/portidentity.h"
#include "upload/portkind.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

namespace brennwerk {

namespace {

// Links (by-path, by-id, a link of one's own) lead to the device itself.
bool sameDevice(const std::string &first, const std::string &second)
{
    std::error_code error;
    // Compares the files behind the paths, links followed. With the error code it returns false
    // instead of throwing when a device is absent, and the names decide below.
    if (std::filesystem::equivalent(first, second, error))
        return true;
    // Resolves as much of the path as exists and keeps the rest, so names of absent devices can
    // still be compared.
    const auto canonical = [](const std::string &path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(path, ignored).lexically_normal();
    };
    return canonical(first) == canonical(second);
}

} // namespace

BoardSet boardsOfArguments(const PortTable &ports, const std::vector<std::string> &arguments)
{
    BoardSet set;
    for (const std::string &argument : arguments) {
        const std::string device = deviceOfArgument(ports, argument);
        // Empty for a number below 1, such as "0", and for an empty argument.
        if (device.empty())
            return {{}, "keine Schnittstelle " + argument};
        const std::string identity = portIdentity(argument, device);
        for (const Board &earlier : set.boards) {
            // The identity is checked first, so that a port named twice gets its own message. On
            // Unix "3" and "COM3" differ here and are caught by sameDevice instead.
            if (portIdentity(earlier.port, earlier.device) == identity)
                return {{}, "Schnittstelle " + identity + " ist zweimal angegeben"};
            if (sameDevice(earlier.device, device))
                return {{}, earlier.port + " und " + argument + " erreichen dasselbe Gerät " + earlier.device};
        }
        set.boards.push_back({argument, device});
    }
    return set;
}

std::vector<std::string> presentAdapterPorts(const PortTable::DeviceMap &deviceMap)
{
    std::vector<std::string> ports;
    for (int port = 1; port <= portnumbering::numberedPorts; ++port) {
        // Asks the map itself, not a PortTable. Without a map the device is empty, which portKind
        // calls Missing, so the list stays empty.
        const std::string device = deviceMap ? deviceMap(port) : std::string();
        if (portKind(device) == PortKind::Serial)
            ports.push_back(std::to_string(port));
    }
    return ports;
}

UploadOutcome uploadToBoard(const FlashTable &table, const Board &board, TransferEvents &events, bool alone,
                            TransferPace pace)
{
    PortTable ports;
    // Alone, sharpenSleeps is not even called. Beside other boards a false result from it turns
    // the spinning waits on after all.
    ports.setSpinningWaits(alone || !SerialDevice::sharpenSleeps());
    const int port = ports.addDevice(board.device);
    return uploadTable(table, ports, port, events, pace);
}

std::vector<UploadOutcome> uploadToBoards(const FlashTable &table, const std::vector<Board> &boards, TransferPace pace,
                                          const std::function<void(const Board &, const UploadOutcome &)> &finished)
{
    // Sized before any thread starts: each thread writes its own element, so the vector never
    // moves and these writes need no lock.
    std::vector<UploadOutcome> outcomes(boards.size());
    std::mutex reporting;
    {
        // The end of this block joins every thread, so the outcomes are complete before they are
        // returned. The mutex and the outcomes are declared outside because the threads use them
        // until then.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            // The index is captured by value, since the loop changes it while the threads run.
            threads.emplace_back([&, i] {
                TransferEvents unseen;
                outcomes[i] = uploadToBoard(table, boards[i], unseen, boards.size() == 1, pace);
                // Taken only after the transfer, so boards wait for each other's report but not
                // for each other's upload.
                const std::lock_guard lock(reporting);
                if (finished)
                    finished(boards[i], outcomes[i]);
            });
        }
    }
    return outcomes;
}

int worstExitCode(const std::vector<UploadOutcome> &outcomes)
{
    // Starting from exitVerified makes it the result for an empty list as well.
    int worst = exitVerified;
    for (const UploadOutcome &outcome : outcomes)
        worst = std::max(worst, outcome.exitCode);
    return worst;
}

} // namespace brennwerk
