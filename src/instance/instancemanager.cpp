// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/instancemanager.h"

#include "instance/handoff.h"

#include <cstring>
#include <deque>

namespace InstanceManager {

std::string ReceivedParam;
std::function<void()> OnSecondInstance;

namespace detail {

namespace {

std::deque<std::string> receivedTexts;
bool delivering = false;

} // namespace

std::string handOffText(const char *data, std::size_t cbData)
{
    if (cbData == 0)
        return {};
    const void *nul = std::memchr(data, 0, cbData);
    return std::string(data, nul ? static_cast<const char *>(nul) : data + cbData);
}

void receiveHandOff(std::string text)
{
    receivedTexts.push_back(std::move(text));
}

void deliverHandOffs()
{
    if (delivering)
        return;
    // The destructor clears the flag even when OnSecondInstance throws; otherwise each later
    // delivery would return at once above.
    struct Delivering {
        Delivering() { delivering = true; }
        ~Delivering() { delivering = false; }
    } running;
    while (!receivedTexts.empty()) {
        ReceivedParam = std::move(receivedTexts.front());
        // The entry leaves the queue before the callback runs, since a nested event loop may
        // append texts meanwhile; the loop condition then finds those.
        receivedTexts.pop_front();
        if (OnSecondInstance)
            OnSecondInstance();
    }
}

std::string handOffArgument(const std::vector<std::string> &arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return {};
    return absolutePath(arguments.front());
}

std::string handOffFailureText(const std::string &argument)
{
    // Plain ASCII around the argument, which is in the system's code page on Windows.
    const std::string noReply = "hat nicht innerhalb von " + std::to_string(handOffWaitMs / 1000) + " s geantwortet";
    if (argument.empty())
        return "Das laufende Brennwerk " + noReply;
    return "Die Datei " + argument + " konnte nicht an das laufende Brennwerk weitergegeben werden: es " + noReply;
}

std::string systemErrorText(unsigned long code, const std::string &systemText, const std::string &subject)
{
    // Code 2 with subject "x" gives "Systemfehler 2: ", the system's text and " (x)".
    std::string text = "Systemfehler " + std::to_string(code) + ": " + systemText;
    if (!subject.empty())
        text += " (" + subject + ")";
    return text;
}

} // namespace detail
} // namespace InstanceManager
