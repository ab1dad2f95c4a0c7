// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/exportfile.h"

#include "core/system/systempath.h"

#include <cerrno>
#include <cstring>

namespace brennwerk {

namespace {
// Wraps a C file stream with a large buffer and turns failures of opening, writing and closing
// into exceptions carrying the path and the system's reason. Because of the buffer, a full disk
// may show up only in close, so an export counts as written only once close has returned.
constexpr std::size_t bufferSize = 1 << 16;
} // namespace

ExportFile::ExportFile(const std::string &path)
    : m_path(path)
    , m_file(openFile(path, "wb"), &std::fclose)
{
    if (!m_file)
        throw creationError(path, std::strerror(errno));
    // The buffer must be set before the first write to the stream.
    std::setvbuf(m_file.get(), nullptr, _IOFBF, bufferSize);
}

void ExportFile::write(const void *data, std::size_t size)
{
    if (!m_file || std::fwrite(data, 1, size, m_file.get()) != size)
        fail();
}

void ExportFile::close()
{
    // Released first, so the destructor does not close the stream a second time when fail throws
    // below.
    std::FILE *file = m_file.release();
    const bool flushed = std::fflush(file) == 0;
    // fclose may overwrite errno, so the flush's reason is kept and restored as the earlier cause.
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed)
        errno = flushError;
    if (!flushed || !closed)
        fail();
}

void ExportFile::fail() const
{
    throw writeError(m_path, std::strerror(errno));
}

std::runtime_error creationError(const std::string &path, const std::string &reason)
{
    return std::runtime_error("Datei " + path + " kann nicht angelegt werden. " + reason);
}

std::runtime_error writeError(const std::string &path, const std::string &reason)
{
    return std::runtime_error("Datei " + path + " kann nicht geschrieben werden. " + reason);
}

} // namespace brennwerk
