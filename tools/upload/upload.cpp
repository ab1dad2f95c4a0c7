#include "upload.h"

#include "hexconversion.h"
#include "hexfile.h"
#include "intconv.h"
#include "portnumbering.h"
#include "programlocations.h"
#include "comline.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace brennwerk {

namespace {

// The table as the window converts it; a message when that fails.
std::optional<std::string> convert(const std::string &hexFile, FlashTable &table)
{
    try {
        auto lines = readHexFile(hexFile);
        if (const auto result = convertHex(lines, table, {}); !result.complete())
            return result.message();
    } catch (const std::exception &error) {
        // The file that cannot be read or is too large, or the field that is no number.
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace

PortTable::DeviceMap settingsDeviceMap()
{
    const std::string settingsFile = programlocations::settingsFile(programlocations::executableFolder());
    const std::string adapters = programlocations::serialAdapterFolder();
    return [settingsFile, adapters](int port) { return programlocations::portDevice(settingsFile, port, adapters); };
}

void listPorts(std::ostream &out, const PortTable &ports)
{
    for (int port = 1; port <= portnumbering::numberedPorts; ++port) {
        const std::string device = ports.deviceOfPort(port);
        std::error_code error;
        out << port << '\t' << device << '\t'
            << (std::filesystem::exists(device, error) ? "vorhanden" : "nicht vorhanden") << '\n';
    }
}

int portOfArgument(PortTable &ports, const std::string &argument)
{
    const bool number = !argument.empty() && argument.size() <= 3
        && std::all_of(argument.begin(), argument.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!number)
        return ports.addDevice(argument);
    const int port = strToInt(argument);
    if (port < 1)
        return 0;
    // A number beyond the table's ports reaches the platform's port of that number.
    return ports.deviceOfPort(port).empty() ? ports.addDevice(SerialDevice::portName(port)) : port;
}

UploadOutcome upload(const std::string &hexFile, PortTable &ports, int port, const UploadProgress &progress)
{
    UploadOutcome outcome;
    FlashTable table;
    if (const auto failure = convert(hexFile, table)) {
        outcome.exitCode = exitFileFailed;
        outcome.message = *failure;
        return outcome;
    }

    ComLine line(ports);
    if (line.openForBoard(port) == 0) {
        outcome.exitCode = exitPortFailed;
        outcome.message = "Schnittstelle kann nicht geöffnet werden: " + line.openFailureReason();
        return outcome;
    }

    TransferHooks hooks;
    // Nothing else to serve here: a wait for an answer sleeps on the port.
    hooks.awaitInput = [&line](double maxMs) { line.awaitInput(maxMs); };
    hooks.progressReset = progress.reset;
    hooks.progressStep = progress.step;
    outcome.transfer = transfer(line, table, hooks);
    if (!line.checkPresence()) {
        // The transfer's own reason (a missing echo) would hide the cause.
        outcome.exitCode = exitPortFailed;
        outcome.message = line.openFailureReason();
        return outcome;
    }
    line.schliessen();

    const bool verified = outcome.transfer.success();
    outcome.exitCode = verified ? exitVerified : exitTransferFailed;
    outcome.message = failureReason(outcome.transfer);
    return outcome;
}

} // namespace brennwerk
