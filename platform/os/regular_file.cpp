// SPDX-License-Identifier: MIT
#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

[[noreturn]] void refuseErrno(const char* what) {
    const int error = errno;
    throw FileReadError(std::string(what) + ": " + std::strerror(error), error);
}

[[noreturn]] void refuseTooLarge(std::size_t maxBytes) {
    throw FileReadError("file too large: more than " + std::to_string(maxBytes) + " bytes", 0);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

// Refuses anything but a regular file within the size limit.
void checkKind(const struct stat& info, std::size_t maxBytes) {
    if (!S_ISREG(info.st_mode)) {
        throw FileReadError(std::string("not a regular file: ") + kindOf(info.st_mode), 0);
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) refuseTooLarge(maxBytes);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string readRegularFile(const char* path, std::size_t maxBytes) {
    // stat first: opening a FIFO for reading would wait for a writer.
    struct stat info {};
    if (::stat(path, &info) != 0) refuseErrno("cannot open the file");
    checkKind(info, maxBytes);

    // O_NONBLOCK in case the name was swapped for a FIFO since the stat.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) refuseErrno("cannot open the file");
    const FileDescriptor file(fd);
    if (::fstat(file.get(), &info) != 0) refuseErrno("cannot read the file");
    checkKind(info, maxBytes);

    // Read until end of file rather than trusting st_size: one byte past
    // the limit tells a file that grew since the fstat.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (filled > maxBytes) refuseTooLarge(maxBytes);
            text.resize(std::min(2 * filled, maxBytes + 1));
        }
        const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            refuseErrno("cannot read the file");
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return text;
}
