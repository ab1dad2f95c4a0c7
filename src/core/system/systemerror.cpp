// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/systemerror.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace brennwerk {

namespace {

std::optional<SystemFailure> failureOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return SystemFailure::NotFound;
    case EACCES:
    case EPERM:
        return SystemFailure::AccessDenied;
    case EROFS:
        return SystemFailure::ReadOnlyDisk;
    case ENOSPC:
        return SystemFailure::DiskFull;
#ifdef EDQUOT
    case EDQUOT:
        return SystemFailure::QuotaExceeded;
#endif
    case EFBIG:
        return SystemFailure::FileTooLarge;
    case EISDIR:
        return SystemFailure::IsFolder;
    case ENOTDIR:
        return SystemFailure::NotFolder;
    case EBUSY:
    case ETXTBSY:
        return SystemFailure::InUse;
    case EEXIST:
        return SystemFailure::Exists;
    case ENAMETOOLONG:
        return SystemFailure::NameTooLong;
    case EINVAL:
        return SystemFailure::InvalidName;
    case ELOOP:
        return SystemFailure::TooManyLinks;
    case EMFILE:
    case ENFILE:
        return SystemFailure::TooManyOpenFiles;
    case ENOMEM:
        return SystemFailure::OutOfMemory;
    case EIO:
        return SystemFailure::DiskError;
    case ENXIO:
    case ENODEV:
        return SystemFailure::NoDevice;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string failureText(SystemFailure failure)
{
    switch (failure) {
    case SystemFailure::NotFound:
        return "Datei oder Ordner nicht gefunden.";
    case SystemFailure::AccessDenied:
        return "Keine Berechtigung.";
    case SystemFailure::ReadOnlyDisk:
        return "Der Datenträger ist schreibgeschützt.";
    case SystemFailure::DiskFull:
        return "Auf dem Datenträger ist kein Platz mehr.";
    case SystemFailure::QuotaExceeded:
        return "Der zugeteilte Speicherplatz ist aufgebraucht.";
    case SystemFailure::FileTooLarge:
        return "Die Datei würde zu groß.";
    case SystemFailure::IsFolder:
        return "Das ist ein Ordner.";
    case SystemFailure::NotFolder:
        return "Ein Teil des Pfades ist kein Ordner.";
    case SystemFailure::InUse:
        return "Die Datei ist von einem anderen Programm belegt.";
    case SystemFailure::Exists:
        return "Die Datei gibt es schon.";
    case SystemFailure::NameTooLong:
        return "Der Name ist zu lang.";
    case SystemFailure::InvalidName:
        return "Der Name ist ungültig.";
    case SystemFailure::TooManyLinks:
        return "Zu viele Verknüpfungen im Pfad.";
    case SystemFailure::TooManyOpenFiles:
        return "Zu viele Dateien sind geöffnet.";
    case SystemFailure::OutOfMemory:
        return "Der Arbeitsspeicher reicht nicht.";
    case SystemFailure::DiskError:
        return "Fehler beim Lesen oder Schreiben des Datenträgers.";
    case SystemFailure::NoDevice:
        return "Das Gerät ist nicht vorhanden.";
    }
    return {};
}

std::string errnoText(int error)
{
    if (const std::optional<SystemFailure> failure = failureOfErrno(error))
        return failureText(*failure);
    return "Meldung des Systems: " + std::string(std::strerror(error)) + ".";
}

} // namespace brennwerk
