// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/upload.h"

#include "core/bootloader/greetingadvice.h"
#include "core/hex/hexconversion.h"
#include "core/hex/hexfile.h"
#include "core/system/portnumbering.h"
#include "core/system/programlocations.h"
#include "core/values/intconv.h"
#include "serial/comline.h"
#include "serial/lineupload.h"
#include "upload/portkind.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace brennwerk {

// Converts a HEX file into a flash table, works out which device a port argument means, and sends
// a table to one board. The map from settingsDeviceMap lets a PortTable turn numbers into devices,
// and deviceOfArgument builds on that. uploadTable makes the transfer and condenses its result
// into a message, advice where there is some, and an exit code. Failures come back as values; for
// the conversion an empty optional means success.
std::optional<std::string> convertHexFile(const std::string &hexFile, FlashTable &table)
{
    try {
        auto lines = readHexFile(hexFile);
        // Conversion reports an incomplete result by value, while reading may throw; both end as
        // the same kind of message.
        if (const auto result = convertHex(lines, table); !result.complete())
            return result.message();
    } catch (const std::exception &error) {
        // The file that cannot be read or is too large, or the field that is no number.
        return std::string(error.what());
    }
    return std::nullopt;
}

PortTable::DeviceMap settingsDeviceMap()
{
    const std::string settingsFile = programlocations::settingsFile(programlocations::executableFolder());
    const std::string adapters = programlocations::serialAdapterFolder();
    // The paths are captured by copy because the map outlives this call. They are worked out once,
    // the device anew for each port asked.
    return [settingsFile, adapters](int port) { return programlocations::portDevice(settingsFile, port, adapters); };
}

std::string portKindText(PortKind kind)
{
    // Has no default, so a compiler can warn when a new kind is left out.
    switch (kind) {
    case PortKind::Serial:
        return "vorhanden";
    case PortKind::Missing:
        return "nicht vorhanden";
    case PortKind::File:
        return "keine Schnittstelle: eine gewöhnliche Datei";
    case PortKind::Folder:
        return "keine Schnittstelle: ein Ordner";
    case PortKind::OtherDevice:
        return "keine Schnittstelle: ein Gerät anderer Art";
    case PortKind::Other:
        break;
    }
    return "keine Schnittstelle";
}

void listPorts(std::ostream &out, const PortTable &ports)
{
    for (int port = 1; port <= portnumbering::numberedPorts; ++port) {
        const std::string device = ports.deviceOfPort(port);
        out << port << '\t' << device << '\t' << portKindText(portKind(device)) << '\n';
    }
}

std::string deviceOfArgument(const PortTable &ports, const std::string &argument)
{
    // "COM3" as the window names it, in any case, is port 3.
    const bool named = argument.size() > 3 && (argument[0] | 0x20) == 'c' && (argument[1] | 0x20) == 'o'
        && (argument[2] | 0x20) == 'm';
    // Setting bit 0x20 turns "COM" into "com", so "COM3" and "com3" both leave "3". The length
    // check keeps the three index accesses in range.
    const std::string digits = named ? argument.substr(3) : argument;
    // Up to three digits make a number, which keeps the conversion small; "1234" or "/dev/ttyUSB0"
    // is returned as a device name.
    const bool number = !digits.empty() && digits.size() <= 3
        && std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!number)
        return argument;
    const int port = strToInt(digits);
    // "0" and "COM0" name no port; the caller recognizes this by the empty result.
    if (port < 1)
        return {};
    // A number beyond the table's ports reaches the platform's port of that number.
    const std::string device = ports.deviceOfPort(port);
    return device.empty() ? SerialDevice::portName(port) : device;
}

UploadOutcome upload(const std::string &hexFile, PortTable &ports, int port, TransferEvents &events)
{
    FlashTable table;
    // Comes before any use of the port, so a faulty file ends here without touching the line.
    if (const auto failure = convertHexFile(hexFile, table)) {
        UploadOutcome outcome;
        outcome.exitCode = exitFileFailed;
        outcome.message = *failure;
        return outcome;
    }
    return uploadTable(table, ports, port, events);
}

UploadOutcome uploadTable(const FlashTable &table, PortTable &ports, int port, TransferEvents &events,
                          TransferPace pace)
{
    ComLine line(ports);
    const LineUpload upload = uploadOnPort(line, port, table, pace, events);
    UploadOutcome outcome;
    outcome.transfer = upload.transfer;
    outcome.message = upload.reason();
    // Only a failed greeting brings advice, and which one depends on whether the port itself
    // failed or the bootloader gave no proper answer.
    if (upload.greetingFailed())
        outcome.advice = upload.portFailure.empty() ? greetingAdvice(AdviceReader::CommandLine)
                                                    : portFailureAdvice(AdviceReader::CommandLine);
    // Success is asked first. A port that failed or was lost during the transfer comes before the
    // general transfer failure, so the exit code tells trouble with the port from trouble with the
    // board.
    if (upload.success())
        outcome.exitCode = exitVerified;
    else if (!upload.portFailure.empty() || !upload.portLoss.empty())
        outcome.exitCode = exitPortFailed;
    else
        outcome.exitCode = exitTransferFailed;
    return outcome;
}

} // namespace brennwerk
