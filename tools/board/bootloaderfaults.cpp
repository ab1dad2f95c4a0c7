// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/bootloaderfaults.h"

#include "board/numbertext.h"

#include <stdexcept>

namespace {

// Records one fault, given as name and argument text, in a BootloaderFaults. The name is looked up
// in two tables that pair it with the set or flag to change: the first kind needs PAGE:WORD, the
// second refuses an argument, and echo-late is handled apart with its milliseconds. A bad argument
// throws, while an unknown name only returns false.
BootloaderFaults::WordLocation parseWordLocation(const std::string &name, const std::string &argument)
{
    const auto colon = argument.find(':');
    if (colon == std::string::npos)
        throw std::runtime_error("fault " + name + " needs PAGE:WORD, e.g. " + name + "=3:0");
    // 'echo-lost=3:0' gives {3, 0}. The page is parsed first, so its error is the one reported if
    // both numbers are bad.
    return {parseInteger(argument.substr(0, colon), 0, 63, "page"),
            parseInteger(argument.substr(colon + 1), 0, 15, "word index")};
}

void expectNoArgument(const std::string &name, const std::string &argument)
{
    if (!argument.empty())
        throw std::runtime_error("fault " + name + " takes no argument");
}

} // namespace

bool addBootloaderFault(const std::string &name, const std::string &argument, BootloaderFaults &faults)
{
    // The pointers lead into the caller's faults, so a match changes that object directly.
    const std::pair<const char *, std::set<BootloaderFaults::WordLocation> *> wordFaults[] = {
        {"echo-lost", &faults.lowEchoLost},
        {"echo-lost-high", &faults.highEchoLost},
        {"echo-wrong", &faults.lowEchoWrong},
        {"echo-wrong-high", &faults.highEchoWrong},
    };
    for (const auto &[faultName, locations] : wordFaults) {
        if (name == faultName) {
            // Repeated faults add up, and the same location given twice counts once. Parsing comes
            // before the insertion, so a bad argument leaves the set unchanged.
            locations->insert(parseWordLocation(name, argument));
            return true;
        }
    }
    const std::pair<const char *, bool *> switches[] = {
        {"greeting-silent", &faults.greetingSilent},
        {"greeting-wrong", &faults.greetingWrong},
        {"no-extra-byte", &faults.noExtraByte},
        {"end-silent", &faults.endSilent},
    };
    for (const auto &[faultName, flag] : switches) {
        if (name == faultName) {
            expectNoArgument(name, argument);
            *flag = true;
            return true;
        }
    }
    if (name == "echo-late") {
        // A repeated echo-late replaces the earlier delay.
        faults.echoDelay = std::chrono::milliseconds(parseInteger(argument, 0, 60'000, "echo delay"));
        return true;
    }
    return false;
}
