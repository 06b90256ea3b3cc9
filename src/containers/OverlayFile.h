#pragma once
// A file seen through writes kept in memory: reads give the file's bytes with every write so
// far laid over them, and the file itself is never written. The repair runs on one to find out
// what it would make of a damaged recording while leaving the recording as it was found.
#include <cstdint>
#include <vector>

#include "containers/MediaFile.h"

namespace kx {

class OverlayFile final : public MediaFile {
  public:
    // base is read only; it must outlive the overlay.
    explicit OverlayFile(MediaFile& base);

    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* data, std::size_t size) override;
    bool Write(std::uint64_t offset, const void* data, std::size_t size) override;
    bool Sync() override { return true; }
    bool Truncate(std::uint64_t length) override;

    // True once anything was written or cut.
    bool Changed() const { return !patches_.empty() || size_ != base_.Size(); }

  private:
    struct Patch {
        std::uint64_t offset;
        std::vector<std::uint8_t> bytes;
    };
    MediaFile& base_;
    std::uint64_t size_;
    std::uint64_t baseValid_;     // base bytes at or past this were cut off and read as zero
    std::vector<Patch> patches_;  // in write order: a later one wins where they overlap
};

}  // namespace kx
