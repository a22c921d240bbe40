// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {
namespace {

[[noreturn]] void refuse(const std::string& why) { throw EffectError({1, 1}, why); }

[[noreturn]] void refuseErrno(const char* what) {
    refuse(std::string(what) + ": " + std::strerror(errno));
}

std::string tooLarge() {
    return "file too large: more than " + std::to_string(kMaxEffectFileBytes) + " bytes";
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
void checkKind(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) refuse(std::string("not a regular file: ") + kindOf(info.st_mode));
    if (static_cast<unsigned long long>(info.st_size) > kMaxEffectFileBytes) refuse(tooLarge());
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

std::string readEffectFile(const char* fileName) {
    // stat first: opening a FIFO for reading would wait for a writer.
    struct stat info {};
    if (::stat(fileName, &info) != 0) refuseErrno("cannot open the file");
    checkKind(info);

    // O_NONBLOCK in case the name was swapped for a FIFO since the stat.
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) refuseErrno("cannot open the file");
    const FileDescriptor file(fd);
    if (::fstat(file.get(), &info) != 0) refuseErrno("cannot read the file");
    checkKind(info);

    // Read until end of file rather than trusting st_size: one byte past
    // the limit tells a file that grew since the fstat.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (filled > kMaxEffectFileBytes) refuse(tooLarge());
            text.resize(std::min(2 * filled, kMaxEffectFileBytes + 1));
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
    // Not even a technique: what stood in place of the file, not an effect.
    if (text.empty()) refuse("the file is empty");
    return text;
}

}  // namespace d3d::fx
