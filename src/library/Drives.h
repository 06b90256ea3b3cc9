#pragma once
// Drives: the camera cuts a drive into recordings of a minute or two; consecutive recordings of
// one camera are joined back into one stretch of time. A recording joins the drive before it
// when it starts within kDriveJoinSeconds of that drive's end, whatever its kind (normal,
// event, manual); parking recordings stand alone. Where recordings of a camera overlap (an
// event file beside the normal one), the drive takes each moment once, from the normal
// recording where there is one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {

struct FileEntry;

inline constexpr int kDriveJoinSeconds = 2;

// Seconds of the camera clock since 1970-01-01 (no time zone), as a recording name gives them.
using ClockSeconds = std::int64_t;

// The clock seconds of a recording name's date (yyyymmdd) and time (hhmmss); empty when they
// are not a calendar day and a time of day.
std::optional<ClockSeconds> RecordingClock(std::int32_t date, std::int32_t time);
// The name's date and time fields of clock seconds ("20261209_081630").
std::string RecordingClockText(ClockSeconds seconds);

// One recording offered to FindDrives.
struct DriveRecording {
    std::string name;  // file name without extension
    int scheme = 0;    // kSchemeMp4 or kSchemeAvi
    std::uint8_t kindCode = 0;
    ClockSeconds start = 0;
    std::int32_t seconds = 0;  // its length; 0 (damaged, not yet probed) joins nothing
};

// A listed recording as FindDrives takes it (its duration as probed); empty when its name's
// date and time are not a moment of the calendar.
std::optional<DriveRecording> DriveRecordingOf(const FileEntry& entry);

// A stretch of a drive taken from one recording.
struct DrivePiece {
    std::string name;
    int scheme = 0;
    ClockSeconds start = 0;    // where the piece begins on the clock
    std::int32_t offset = 0;   // seconds into the recording where it begins
    std::int32_t seconds = 0;  // its length
};

struct Drive {
    int camera = 0;  // 0 front, 1 rear
    ClockSeconds start = 0;
    ClockSeconds end = 0;            // the end of its last recording
    std::vector<DrivePiece> pieces;  // in time order; each moment of the drive at most once

    std::int64_t seconds() const { return end - start; }
    // The recordings the drive takes pictures from, in time order, each once.
    std::vector<std::string> recordings() const;
    // The pieces of the drive inside [from, to) of the clock, cut to it.
    std::vector<DrivePiece> PiecesIn(ClockSeconds from, ClockSeconds to) const;
};

// The drives of the front and the rear camera, each camera's in time order, front first.
// Recordings of a camera outside the front and rear groups are left out.
std::vector<Drive> FindDrives(const std::vector<DriveRecording>& recordings);

}  // namespace kx
