/*
 * Ties a POSIX descriptor to one object at a time. A move hands the number over and leaves -1 in
 * the source, so the source's destructor closes nothing.
 */
#pragma once

#include <utility>

#include <unistd.h>

namespace brennwerk {

// Owns one POSIX file descriptor and closes it on destruction.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor &&other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            // Closes the descriptor held so far, which would otherwise leak when overwritten
            // below.
            reset();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    void reset()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        // With -1 stored, a repeated reset() does nothing.
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

} // namespace brennwerk
