// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/atomicfile.h"

#include "core/system/systemerror.h"
#include "core/system/systempath.h"

#include <cerrno>
#include <random>

namespace brennwerk {

namespace {
constexpr std::size_t bufferSize = 1 << 16;
} // namespace

AtomicFile::AtomicFile(const std::string &path)
    : m_path(path)
    , m_file(nullptr, &std::fclose)
{
    const detail::ReplacementPlan plan = detail::planReplacement(path);
    if (!plan.failure.empty())
        throw creationError(path, plan.failure);
    m_target = plan.target;
    std::string failure;
    if (plan.direct) {
        m_file.reset(openFile(m_target, "wb"));
        if (!m_file)
            failure = errnoText(errno);
    } else {
        m_file.reset(detail::createBeside(m_target, m_temporary, failure));
    }
    if (!m_file)
        throw creationError(path, failure);
    std::setvbuf(m_file.get(), nullptr, _IOFBF, bufferSize);
}

AtomicFile::~AtomicFile()
{
    m_file.reset();
    if (!m_committed && !m_temporary.empty())
        detail::removeFile(m_temporary);
}

void AtomicFile::write(const void *data, std::size_t size)
{
    if (!m_file || std::fwrite(data, 1, size, m_file.get()) != size)
        failWriting(errnoText(errno));
}

const std::string &AtomicFile::handOver()
{
    closeOwnFile();
    return m_temporary.empty() ? m_target : m_temporary;
}

void AtomicFile::commit()
{
    closeOwnFile();
    if (m_temporary.empty()) {
        m_committed = true;
        return;
    }
    if (const std::string failure = detail::syncToDisk(m_temporary); !failure.empty())
        failWriting(failure);
    if (const std::string failure = detail::replaceTarget(m_temporary, m_target); !failure.empty())
        failWriting(failure);
    m_committed = true;
}

void AtomicFile::closeOwnFile()
{
    std::FILE *file = m_file.release();
    if (!file)
        return;
    const bool flushed = std::fflush(file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        failWriting(errnoText(flushed ? errno : flushError));
}

void AtomicFile::failWriting(const std::string &reason) const
{
    throw writeError(m_path, reason);
}

std::runtime_error creationError(const std::string &path, const std::string &reason)
{
    return std::runtime_error("Datei " + path + " kann nicht angelegt werden. " + reason);
}

std::runtime_error writeError(const std::string &path, const std::string &reason)
{
    return std::runtime_error("Datei " + path + " kann nicht geschrieben werden. " + reason);
}

std::string detail::temporaryName(const std::string &target)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, 'x');
    for (char &c : suffix)
        c = digits[random() % (sizeof digits - 1)];
    return target + '.' + suffix + ".neu";
}

} // namespace brennwerk
