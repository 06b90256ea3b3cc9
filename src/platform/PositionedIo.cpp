#include "platform/PositionedIo.h"

#include <unistd.h>

#include <cerrno>

namespace kx {
namespace {

// One loop for both directions: transfer is pread or pwrite.
template <typename Byte, typename Transfer>
bool TransferAllAt(int fd, Byte* data, std::size_t size, std::uint64_t offset, Transfer transfer) {
    while (size > 0) {
        ssize_t moved = transfer(fd, data, size, static_cast<off_t>(offset));
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) {
            if (moved == 0) errno = EIO;  // end of file, or a device that takes no more
            return false;
        }
        data += moved;
        size -= static_cast<std::size_t>(moved);
        offset += static_cast<std::uint64_t>(moved);
    }
    return true;
}

}  // namespace

bool ReadAllAt(int fd, void* data, std::size_t size, std::uint64_t offset) {
    return TransferAllAt(fd, static_cast<char*>(data), size, offset, ::pread);
}

bool WriteAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    return TransferAllAt(fd, static_cast<const char*>(data), size, offset, ::pwrite);
}

}  // namespace kx
