#pragma once
// Reading and writing a whole buffer at a file position, retrying what the kernel cuts short.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

// Reads size bytes at offset. False on an error (errno kept) or when the file ends first
// (errno EIO).
bool ReadAllAt(int fd, void* data, std::size_t size, std::uint64_t offset);

// Writes size bytes at offset. False on an error (errno kept) or when nothing more can be
// written (errno EIO).
bool WriteAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

inline bool ReadAllAt(int fd, std::span<std::uint8_t> bytes, std::uint64_t offset) {
    return ReadAllAt(fd, bytes.data(), bytes.size(), offset);
}
inline bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    return WriteAllAt(fd, bytes.data(), bytes.size(), offset);
}

}  // namespace kx
