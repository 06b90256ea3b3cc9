#pragma once
// The GPS track of a time range of a recording, written as a GPX 1.1 file beside an exported
// clip. The track is gathered as the player gathers it: the data embedded in the recording, or
// the sidecar beside an MP4 without any, or the GPS stream of an AVI.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kx {

enum class SegmentGpxStatus {
    kWritten,  // the file holds the range's fixes
    kNoFixes,  // no fix lies in the range (or the recording has no track): no file written
    kFailed,   // the recording or the file could not be handled; target is as it was
};

struct SegmentGpxResult {
    SegmentGpxStatus status = SegmentGpxStatus::kFailed;
    std::size_t points = 0;  // fixes of the range
    std::string error;       // why it failed
};

// Writes the fixes from fromMs to toMs (play positions, both included) of recording, which is
// named like a recording (yyyymmdd_hhmmss...), to target through an atomic write: a failure
// leaves no partial file and an earlier target untouched. The track is named after target's
// stem.
SegmentGpxResult WriteSegmentGpx(const std::filesystem::path& recording, std::int64_t fromMs,
                                 std::int64_t toMs, const std::filesystem::path& target);

}  // namespace kx
