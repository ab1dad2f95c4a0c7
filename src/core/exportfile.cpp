/*
 * Sends bytes to a file through a large stdio buffer, so an error may surface only when close
 * flushes it. Failures are thrown with the text of errno.
 */
#include "exportfile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace brennwerk {

namespace {
constexpr std::size_t bufferSize = 1 << 16;
} // namespace

ExportFile::ExportFile(const std::string &path)
    : m_path(path)
    , m_file(std::fopen(path.c_str(), "wb"), &std::fclose)
{
    if (!m_file)
        throw std::runtime_error("Datei " + path + " kann nicht angelegt werden. " + std::strerror(errno));
    // setvbuf has to come before the first write to the stream.
    std::setvbuf(m_file.get(), nullptr, _IOFBF, bufferSize);
}

void ExportFile::write(const void *data, std::size_t size)
{
    if (!m_file || std::fwrite(data, 1, size, m_file.get()) != size)
        fail();
}

void ExportFile::close()
{
    // Released first, so that the destructor does not close the file again.
    std::FILE *file = m_file.release();
    const bool flushed = std::fflush(file) == 0;
    // fclose may overwrite errno, so the flush's error is kept for the message.
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed)
        errno = flushError;
    if (!flushed || !closed)
        fail();
}

void ExportFile::fail() const
{
    throw std::runtime_error("Datei " + m_path + " kann nicht geschrieben werden. " + std::strerror(errno));
}

} // namespace brennwerk
