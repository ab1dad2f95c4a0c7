// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// A file that lives in memory, for the readers and writers that take a path.
class MemoryFile {
public:
    MemoryFile()
        : m_descriptor(::memfd_create("brennwerk-fuzz", MFD_CLOEXEC))
    {
        if (m_descriptor < 0)
            std::abort();
        // Opening this path gives a separate descriptor on the same memory, with its own position,
        // so code that takes a file name can use it. It holds only while m_descriptor stays open.
        m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }
    ~MemoryFile() { ::close(m_descriptor); }
    // A copy would close the same descriptor a second time.
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    const std::string &path() const { return m_path; }

    void fill(const std::uint8_t *data, std::size_t size)
    {
        // The object is reused between runs: without emptying it first, 3 bytes written over 10
        // would leave 7 old ones behind.
        if (::ftruncate(m_descriptor, 0) != 0)
            std::abort();
        for (std::size_t done = 0; done < size;) {
            // A short write is resumed from done, and the explicit offset leaves the descriptor's
            // own position alone.
            const ssize_t count = ::pwrite(m_descriptor, data + done, size - done, static_cast<off_t>(done));
            if (count <= 0)
                std::abort();
            done += static_cast<std::size_t>(count);
        }
    }

    std::string read() const
    {
        struct stat status {};
        if (::fstat(m_descriptor, &status) != 0)
            std::abort();
        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        if (::pread(m_descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        return bytes;
    }

private:
    int m_descriptor;
    std::string m_path;
};
