// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/boardreport.h"

#include <algorithm>
#include <array>

namespace brennwerk {

namespace {

// Turns upload outcomes into the German text lines for a run of several boards. One table of exit
// codes and names serves both the line of a board and the summary, so a result reads the same in
// both.
struct ResultName {
    int exitCode;
    const char *name;
};

// The results a board can end in, in the order the summary counts them.
constexpr std::array<ResultName, 3> resultNames{{
    {exitVerified, "bestätigt"},
    {exitTransferFailed, "nicht bestätigt"},
    {exitPortFailed, "Schnittstellenfehler"},
}};

std::string resultName(int exitCode)
{
    for (const ResultName &result : resultNames) {
        if (result.exitCode == exitCode)
            return result.name;
    }
    // A code outside the table still gets a readable name, such as "Fehler 7" for 7.
    return "Fehler " + std::to_string(exitCode);
}

} // namespace

std::string boardLine(const Board &board, const UploadOutcome &outcome)
{
    // A verified board has no failure to explain, so its last column holds the page count instead.
    const std::string reason
        = outcome.exitCode == exitVerified ? std::to_string(outcome.transfer.pagesSent) + " Seiten" : outcome.message;
    return board.port + '\t' + board.device + '\t' + resultName(outcome.exitCode) + '\t' + reason;
}

std::string summaryLine(const std::vector<UploadOutcome> &outcomes)
{
    // Two verified boards and one port failure give "Platinen: 3, bestätigt: 2, nicht bestätigt:
    // 0, Schnittstellenfehler: 1". A code outside the table counts in the total only.
    std::string line = "Platinen: " + std::to_string(outcomes.size());
    for (const ResultName &result : resultNames) {
        const auto count = std::count_if(outcomes.begin(), outcomes.end(), [&result](const UploadOutcome &outcome) {
            return outcome.exitCode == result.exitCode;
        });
        line += std::string(", ") + result.name + ": " + std::to_string(count);
    }
    return line;
}

} // namespace brennwerk
