// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/programstart.h"

namespace brennwerk {

bool startFailed(int result)
{
    return result < programstart::started;
}

std::string startFailureText(int result)
{
    switch (result) {
    case programstart::outOfResources:
        return "Zuwenig Speicher oder Datei zerstört";
    case programstart::fileNotFound:
        return "Programm nicht gefunden";
    case programstart::pathNotFound:
        return "Pfad nicht gefunden";
    case programstart::outOfMemory:
        return "Zu wenig Speicherplatz";
    default:
        return "Sonstiger Fehler (" + std::to_string(result) + ")";
    }
}

} // namespace brennwerk
