/*
 * Reads and writes fixed-width unsigned integers at raw byte pointers in either byte order, packs
 * four-character codes into 32-bit values, and builds big-endian output in a growing string. The
 * free functions do no bounds checks, so the caller must make sure that enough bytes lie behind
 * the pointer. ByteWriter only appends. Open writes a zero size and the type code, and Close later
 * patches that size with everything written since. Boxes nest when each Close takes the position
 * its own Open returned, innermost first.
 */
#pragma once
// Big-endian integers as MP4 stores them, little-endian ones as AVI, FAT and the camera's
// version files store them, and four-character codes as 32-bit values.
#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

// The first character lands in the top byte, so FourCC("ftyp") equals GetU32 of those four bytes
// as stored. Each char goes through uint8_t first so that bytes of 0x80 and above do not
// sign-extend.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) |
           (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

inline std::uint16_t GetU16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t GetU24(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
inline std::uint64_t GetU64(const std::uint8_t* p) {
    // The high word comes from p and the low word from p + 4, so 8 bytes are read.
    return (std::uint64_t(GetU32(p)) << 32) | GetU32(p + 4);
}

// Only the low 16 bits of v are stored; anything above is dropped.
inline void PutU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Little-endian field access.
inline std::uint16_t Le16(const std::uint8_t* p) {
    // The least significant byte comes first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
    // Byte i gets bits 8i to 8i+7, lowest first, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An output buffer of big-endian fields; boxes are opened, filled and closed (size patched).
class ByteWriter {
  public:
    // Only the low 8 bits are kept, and the wider writers rely on that: U32(0x01020304) appends 01
    // 02 03 04.
    void U8(std::uint32_t v) { bytes_.push_back(char(v)); }
    void U16(std::uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U24(std::uint32_t v) {
        U8(v >> 16);
        U16(v);
    }
    void U32(std::uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
    void U64(std::uint64_t v) {
        U32(std::uint32_t(v >> 32));
        U32(std::uint32_t(v));
    }
    void Bytes(std::string_view data) { bytes_.append(data); }
    void Bytes(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    void Zeros(std::size_t count) { bytes_.append(count, '\0'); }
    // Starts a box with a placeholder size; returns its position for Close.
    std::size_t Open(std::uint32_t type) {
        std::size_t start = bytes_.size();
        U32(0);
        U32(type);
        return start;
    }
    // The size counts from start and includes the 8-byte header, so a box holding 4 payload bytes
    // gets 12. start must come from Open on this writer, with no bytes removed since.
    void Close(std::size_t start) {
        PutU32(reinterpret_cast<std::uint8_t*>(bytes_.data() + start),
               std::uint32_t(bytes_.size() - start));
    }
    // Overwrites the 4 bytes at at; at + 4 must not exceed size().
    void PatchU32(std::size_t at, std::uint32_t v) {
        PutU32(reinterpret_cast<std::uint8_t*>(bytes_.data() + at), v);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::string& str() const { return bytes_; }
    std::string& str() { return bytes_; }

  private:
    std::string bytes_;
};

}  // namespace kx
