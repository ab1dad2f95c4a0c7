// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/porttable.h"
#include "upload/upload.h"

#include <functional>
#include <string>
#include <vector>

namespace brennwerk {

// One board of a run: the port as the command line named it and the device
// that reaches.
struct Board {
    std::string port;
    std::string device;
};

// The boards a command line names, or why they are refused: a port named
// twice, or two names reaching the same device, would put two exchanges on
// one line.
struct BoardSet {
    std::vector<Board> boards;
    std::string refusal; // empty when the boards may be used
};

BoardSet boardsOfArguments(const PortTable &ports, const std::vector<std::string> &arguments);

// The numbered ports that reach an adapter or a device the settings name and
// that is present, as --list shows them; never the platform's own ports,
// behind which no one set up a board.
std::vector<std::string> presentAdapterPorts(const PortTable::DeviceMap &deviceMap);

// Transfers the table to the board behind the device as uploadTable does,
// on a line, a port table and a clock of its own. Alone, its waits spin
// their last fraction as always; beside others, they only sleep.
UploadOutcome uploadToBoard(const FlashTable &table, const Board &board, TransferEvents &events, bool alone,
                            TransferPace pace);

// Uploads the table to every board at once, each on a thread of its own;
// `finished` is called as each board ends, one call at a time. The outcomes
// in the order of the boards.
std::vector<UploadOutcome> uploadToBoards(const FlashTable &table, const std::vector<Board> &boards, TransferPace pace,
                                          const std::function<void(const Board &, const UploadOutcome &)> &finished);

// 0 when every board confirmed, else the largest exit code among the boards.
int worstExitCode(const std::vector<UploadOutcome> &outcomes);

} // namespace brennwerk
