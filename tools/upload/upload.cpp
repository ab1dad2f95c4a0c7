#include "upload.h"

#include "hexconversion.h"
#include "hexfile.h"
#include "intconv.h"
#include "uploadline.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace brennwerk {

namespace {

// The device is reached through one port slot, whatever its name.
constexpr int portSlot = 1;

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

std::string portDevice(const std::string &argument)
{
    const bool number = !argument.empty() && argument.size() <= 3
        && std::all_of(argument.begin(), argument.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!number)
        return argument;
    const int port = strToInt(argument);
    return port >= 1 ? ComLine::deviceOfPort(port) : std::string();
}

UploadOutcome upload(const std::string &hexFile, const std::string &device, const UploadProgress &progress)
{
    UploadOutcome outcome;
    FlashTable table;
    if (const auto failure = convert(hexFile, table)) {
        outcome.exitCode = exitFileFailed;
        outcome.message = *failure;
        return outcome;
    }

    ComLine::setPortDevices([device](int) { return device; });
    UploadLine line;
    if (line.oeffnen(portSlot) == 0) {
        outcome.exitCode = exitPortFailed;
        outcome.message = "Schnittstelle " + device + " kann nicht geöffnet werden";
        return outcome;
    }
    line.setBaud(9600);
    line.setReadtimeout(500);

    TransferHooks hooks;
    // Nothing else to serve here: a wait for an answer sleeps on the port.
    hooks.awaitInput = [&line](double maxMs) { line.awaitInput(maxMs); };
    hooks.progressReset = progress.reset;
    hooks.progressStep = progress.step;
    outcome.transfer = transfer(line, table, hooks);
    line.schliessen();

    const bool verified = outcome.transfer.success();
    outcome.exitCode = verified ? exitVerified : exitTransferFailed;
    outcome.message = failureReason(outcome.transfer);
    return outcome;
}

} // namespace brennwerk
