#pragma once
// The acceleration samples of the recording the sensitivity dialog plays, in file order, with
// a cursor at the first sample not yet shown. Built and walked on the user-interface thread,
// under its own mutex.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace kx {

struct AccelSample {
    std::uint32_t time = 0;  // ms from the start of the recording
    std::int16_t axis[3] = {0, 0, 0};
};

// The most records taken from one sidecar: ten hours at ten samples a second.
inline constexpr std::size_t kMaxAccelSamples = 360'000;

class SenSampleList {
  public:
    // Appends the whole records of data inside a recording (10 bytes each, axes clamped to
    // -250 ... 250). A partial last record is dropped.
    void AppendRecords(std::span<const std::uint8_t> data);
    // Appends the records of a ".3gf" sidecar, read until its end (a short last record ends
    // the reading). False when the file cannot be opened (traced).
    bool AppendSidecar(const std::filesystem::path& path);
    void Clear();

    // Hands every sample not yet shown whose time is not after positionMs to show, in order,
    // and moves the cursor past them.
    void TakeDue(std::int64_t positionMs, const std::function<void(const AccelSample&)>& show);
    // Moves the cursor to the first sample whose time is not before timeMs.
    void SeekTo(std::int64_t timeMs);

    std::size_t size() const;
    std::size_t cursor() const;
    std::vector<AccelSample> samples() const;

  private:
    void AppendLocked(std::span<const std::uint8_t> record);

    mutable std::mutex mutex_;
    std::vector<AccelSample> samples_;
    std::size_t cursor_ = 0;
};

}  // namespace kx
