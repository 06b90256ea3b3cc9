/*
 * Implements DiskFile on a POSIX descriptor, with reads and writes at explicit offsets, and
 * MemoryFile as bounds-checked reads over a string_view.
 */
#include "containers/MediaFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/PositionedIo.h"

namespace kx {

std::unique_ptr<DiskFile> DiskFile::Open(const std::filesystem::path& path, Mode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::kRead:
            flags |= O_RDONLY;
            break;
        case Mode::kUpdate:
            flags |= O_RDWR;
            break;
        case Mode::kCreate:
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
    }
    // The 0644 mode takes effect only with kCreate, the one mode that passes O_CREAT.
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    struct stat info {};
    // Directories, devices and pipes are refused, and their descriptor is closed.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DiskFile>(new DiskFile(fd));
}

DiskFile::~DiskFile() {
    ::close(fd_);
}

std::uint64_t DiskFile::Size() const {
    struct stat info {};
    // A failed fstat reads as size 0, the same as an empty file.
    if (::fstat(fd_, &info) != 0) return 0;
    return std::uint64_t(info.st_size);
}

bool DiskFile::Read(std::uint64_t offset, void* data, std::size_t size) {
    return ReadAllAt(fd_, data, size, offset);
}

bool DiskFile::Write(std::uint64_t offset, const void* data, std::size_t size) {
    return WriteAllAt(fd_, data, size, offset);
}

bool DiskFile::Sync() {
    return ::fdatasync(fd_) == 0;
}

bool DiskFile::Truncate(std::uint64_t length) {
    return ::ftruncate(fd_, off_t(length)) == 0;
}

bool MemoryFile::Read(std::uint64_t offset, void* data, std::size_t size) {
    // Checking the offset first keeps the subtraction from wrapping; a read of 0 bytes at the very
    // end succeeds.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(data, bytes_.data() + offset, size);
    return true;
}

}  // namespace kx
