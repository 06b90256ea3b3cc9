/*
 * Builds the names and texts the export dialog shows: proposed output names from a recording's
 * name and start, the rear name beside a front one, the start as local time, and the mm : ss text.
 * All times are local and go through the C time functions.
 */
#include "player/ExportNames.h"

#include <array>
#include <cstdio>

namespace kx {
namespace {

// yyyymmdd_hhmmss at the start of a recording's name.
constexpr std::size_t kStampLength = 15;
constexpr std::size_t kAviPrefixLength = 10;
constexpr std::size_t kAviStampedPrefixLength = 25;
constexpr std::size_t kAviChannelCharacter = 3;
// "_F_N": the camera letter and the kind letter that end a proposed AVI name's stem.
constexpr std::size_t kCameraSuffixLength = 4;
constexpr std::size_t kTimeTextCapacity = 32;

std::string FormatLocal(std::time_t time, const char* format) {
    std::tm local{};
    // An empty string when the time cannot be converted; strftime returns 0 when the text does not
    // fit 32 bytes, which also gives an empty string.
    if (!localtime_r(&time, &local)) return {};
    std::array<char, kTimeTextCapacity> text{};
    std::size_t length = std::strftime(text.data(), text.size(), format, &local);
    return std::string(text.data(), length);
}

}  // namespace

const char* ExportExtension(int container) {
    return container == kContainerAvi ? "avi" : "mp4";
}

const char* ExportFilter(int container) {
    return container == kContainerAvi ? "AVI (*.avi)" : "MP4 (*.mp4)";
}

std::optional<std::time_t> RecordingStart(int yyyymmdd, int hhmmss) {
    std::tm local{};
    local.tm_year = yyyymmdd / 10000 - 1900;
    local.tm_mon = yyyymmdd / 100 % 100 - 1;
    local.tm_mday = yyyymmdd % 100;
    // Example: 142530 gives hour 14, minute 25, second 30.
    local.tm_hour = hhmmss / 10000;
    local.tm_min = hhmmss / 100 % 100;
    local.tm_sec = hhmmss % 100;
    // A value of -1 lets mktime work out daylight saving for that local time itself.
    local.tm_isdst = -1;
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 ||
        local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 59)
        return std::nullopt;
    std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1)) return std::nullopt;
    return time;
}

std::string StartTimeText(std::time_t start) {
    return FormatLocal(start, "%Y-%m-%d %H:%M:%S");
}

std::string ProposedExportName(int container, const std::string& name, std::time_t start,
                               int startSecond, bool front) {
    // The new stamp is the start moved by startSecond: 90 s into a recording started at 10:00:00
    // gives the stamp of 10:01:30.
    const std::string newStart =
        startSecond > 0 ? FormatLocal(start + startSecond, "%Y%m%d_%H%M%S") : std::string();
    if (container == kContainerMp4) {
        if (startSecond <= 0) return name;
        return newStart + (name.size() > kStampLength ? name.substr(kStampLength) : std::string());
    }
    std::string copy = name;
    // The copy gets the changed fourth character, while last is read from the unchanged name.
    if (copy.size() > kAviChannelCharacter) copy[kAviChannelCharacter] = '0';
    const char last = name.empty() ? '0' : name.back();
    const char camera = front ? 'F' : 'R';
    // A name shorter than 10 or 25 characters is kept whole by substr, not padded.
    std::string proposed = startSecond > 0 ? copy.substr(0, kAviPrefixLength) + newStart
                                           : copy.substr(0, kAviStampedPrefixLength);
    proposed += '_';
    proposed += camera;
    proposed += '_';
    proposed += last;
    return proposed;
}

std::filesystem::path RearOutputPath(const std::filesystem::path& front) {
    std::string stem = front.stem().string();
    const std::size_t n = stem.size();
    // Example: clip_F_N gives clip_R_N, clip_R_N stays as it is, and clip gives clip_R; a stem
    // under four characters always gets _R.
    const bool hasCamera = n >= kCameraSuffixLength && stem[n - 4] == '_' && stem[n - 2] == '_' &&
                           (stem[n - 3] == 'F' || stem[n - 3] == 'R');
    if (hasCamera)
        stem[n - 3] = 'R';
    else
        stem += "_R";
    return front.parent_path() / (stem + front.extension().string());
}

std::filesystem::path OutputFolder(const std::filesystem::path& output) {
    return output.parent_path();
}

std::string MinuteSecondText(int totalSeconds) {
    if (totalSeconds < 0) totalSeconds = 0;
    std::array<char, kTimeTextCapacity> text{};
    // Example: 125 gives "02 : 05", and 6000 gives "100 : 00", since %02d only sets a minimum
    // width.
    std::snprintf(text.data(), text.size(), "%02d : %02d", totalSeconds / 60, totalSeconds % 60);
    return text.data();
}

}  // namespace kx
