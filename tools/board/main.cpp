// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/board.h"
#include "board/boardoptions.h"
#include "board/bootloaderrole.h"
#include "board/calibrationrole.h"
#include "board/echorole.h"
#include "board/sendrole.h"

#include <iostream>
#include <memory>

namespace {

// Turns the command line into options, builds the role they select and hands both to the board,
// whose run() result becomes the exit status. Bad usage ends with status 2, an exception from
// building or running with 1, each with a message on standard error.
std::unique_ptr<Role> makeRole(const BoardOptions &options)
{
    switch (options.role) {
    case RoleKind::Send:
        return std::make_unique<SendRole>(options.send);
    case RoleKind::Bootloader:
        return std::make_unique<BootloaderRole>(options.bootloader);
    case RoleKind::Calibration:
        return std::make_unique<CalibrationRole>(options.calibration);
    case RoleKind::Echo:
        break;
    }
    // Echo leaves the switch by break, so a value outside the listed cases would end up here too.
    return std::make_unique<EchoRole>();
}

} // namespace

int main(int argc, char **argv)
{
    BoardOptions options;
    try {
        options = parseBoardOptions(argc, argv);
    } catch (const UsageError &error) {
        std::cerr << "brennwerk-board: " << error.what() << "\n(--help lists the options)\n";
        return 2;
    }
    if (options.helpWanted) {
        std::cout << boardHelpText();
        return 0;
    }
    try {
        // The role has to be built first, because makeRole reads the options that the next line
        // moves away.
        auto role = makeRole(options);
        Board board(std::move(options), std::move(role));
        return board.run();
    } catch (const std::exception &error) {
        std::cerr << "brennwerk-board: " << error.what() << std::endl;
        return 1;
    }
}
