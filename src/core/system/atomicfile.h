// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace brennwerk {

// A file the user keeps, written beside its earlier version under a name of
// its own and put in that version's place only once it is whole and on the
// disk: a save that fails, on a full disk as anywhere, leaves the earlier
// file as it was and nothing of its own behind. A link is followed, so the
// file it leads to is replaced and the link stays. What is no regular file
// (a device such as /dev/full, a pipe) holds nothing to keep and is written
// directly. Every failure raises std::runtime_error naming the file.
class AtomicFile {
public:
    explicit AtomicFile(const std::string &path);
    // Without commit() the new file is dropped and the earlier one stays.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void write(const void *data, std::size_t size);
    // For a library that writes the file itself, by its name: the name to
    // give it. Nothing is written through write() after this.
    const std::string &handOver();
    // Everything on the disk, then the file in its place.
    void commit();

private:
    void closeOwnFile();
    [[noreturn]] void failWriting(const std::string &reason) const;

    std::string m_path;
    // Where the file goes: the path, or the file a link leads to.
    std::string m_target;
    // The new file until commit(); empty when the target is written directly.
    std::string m_temporary;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> m_file;
    bool m_committed = false;
};

// The errors every save raises: the file could not be created, or writing it
// failed; reason is a German sentence.
std::runtime_error creationError(const std::string &path, const std::string &reason);
std::runtime_error writeError(const std::string &path, const std::string &reason);

namespace detail {
// The platform's part of AtomicFile; each gives the reason of its failure
// in a German sentence.
struct ReplacementPlan {
    std::string target;
    bool direct = false;
    std::string failure; // set: the file cannot be created
};
ReplacementPlan planReplacement(const std::string &path);
// A name beside target that no file is likely to have.
std::string temporaryName(const std::string &target);
// A new file beside target, no one else's, with the rights the earlier
// file had; null with the reason in `failure`.
std::FILE *createBeside(const std::string &target, std::string &temporary, std::string &failure);
// The closed file's bytes on the disk; the reason when that fails.
std::string syncToDisk(const std::string &path);
// The temporary file in the target's place, for good; the reason when that fails.
std::string replaceTarget(const std::string &temporary, const std::string &target);
void removeFile(const std::string &path) noexcept;
} // namespace detail

} // namespace brennwerk
