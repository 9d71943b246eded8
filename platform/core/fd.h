#pragma once
// A POSIX file descriptor owned by one scope: closed when the scope ends,
// moved (never copied) to a new owner, closed early where the caller must
// know whether the close succeeded (a written file's data reach the disk
// only then), or released to a caller that keeps it.

#include <unistd.h>

namespace platform {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { Reset(-1); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    int get() const { return fd_; }
    // The descriptor, no longer closed here.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false when there was none or the system reported an error.
    bool Close() {
        const int fd = Release();
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    void Reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int fd_;
};

} // namespace platform
