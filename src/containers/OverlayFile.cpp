/*
 * Shows a base file with in-memory writes laid over it. Read takes base bytes below baseValid_,
 * zeroes the rest, then copies each overlapping patch in write order, so later writes win. Write
 * only appends a patch and grows size_. Truncate trims or drops patches and lowers baseValid_.
 */
#include "containers/OverlayFile.h"

#include <algorithm>
#include <cstring>

namespace kx {

OverlayFile::OverlayFile(MediaFile& base)
    : base_(base), size_(base.Size()), baseValid_(base.Size()) {}

bool OverlayFile::Read(std::uint64_t offset, void* data, std::size_t size) {
    // Written as size > size_ - offset so offset + size cannot overflow; a range reaching past
    // size_ fails.
    if (offset > size_ || size > size_ - offset) return false;
    auto* out = static_cast<std::uint8_t*>(data);
    std::memset(out, 0, size);
    const std::uint64_t end = offset + size;
    if (offset < baseValid_) {
        const std::uint64_t fromBase = std::min(end, baseValid_) - offset;
        if (!base_.Read(offset, out, static_cast<std::size_t>(fromBase))) return false;
    }
    for (const Patch& patch : patches_) {
        const std::uint64_t from = std::max(offset, patch.offset);
        const std::uint64_t to = std::min(end, patch.offset + patch.bytes.size());
        if (from >= to) continue;
        std::memcpy(out + (from - offset), patch.bytes.data() + (from - patch.offset),
                    static_cast<std::size_t>(to - from));
    }
    return true;
}

bool OverlayFile::Write(std::uint64_t offset, const void* data, std::size_t size) {
    if (offset > UINT64_MAX - size) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    patches_.push_back({offset, std::vector<std::uint8_t>(bytes, bytes + size)});
    size_ = std::max(size_, offset + size);
    return true;
}

bool OverlayFile::Truncate(std::uint64_t length) {
    for (Patch& patch : patches_)
        if (patch.offset + patch.bytes.size() > length)
            patch.bytes.resize(patch.offset < length ? length - patch.offset : 0);
    std::erase_if(patches_, [](const Patch& patch) { return patch.bytes.empty(); });
    size_ = length;
    // baseValid_ only shrinks, so a file grown again after a cut reads zeros there rather than the
    // old base bytes.
    baseValid_ = std::min(baseValid_, length);
    return true;
}

}  // namespace kx
