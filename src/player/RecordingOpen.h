#pragma once
// The plain rules of opening a recording: the names of the front file and its rear partner,
// the start offset of a timeline request, the minute count of a duration and the camera
// temperature in the vendor text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct FileEntry;

struct RecordingNames {
    std::string front;     // the entry's name
    std::string stem;      // without the trailing "S" and the camera letter
    char camera = 0;       // 'F', 'R', 'L' or 0
    bool sFlag = false;    // the name ended in "S"
    bool parking = false;  // kind letter 'P' or 'I' (MP4), kind 2 or a trailing 'P' (AVI)
};

RecordingNames SplitRecordingName(const FileEntry& entry);

// The rear partner's name: stem + 'R' for a front file, else 'F', + "S" when the front had it.
std::string PartnerName(const RecordingNames& names);

// Where a play request wants a recording to begin.
struct StartTarget {
    int offsetSeconds = 0;  // 0: from the start
    int date = 0;           // yyyymmdd the timeline shows (a day later for hour 24 and more)
    int hour = 0;
    int minute = 0;
};

// startTime: the hhmmss a play request starts at (PlayOptions::startTime); entryDate and
// entryTime (hhmmss) of the recording.
StartTarget StartTargetFor(std::int32_t startTime, int entryDate, int entryTime);

// Minutes a recording of this many seconds spans on the timeline.
int MinuteCount(int seconds);

// The number after ";T" up to the next ';' (none without a closing ';' or without digits).
std::optional<int> VendorTemperature(std::string_view vendorText);

}  // namespace kx
