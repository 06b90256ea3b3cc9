#pragma once
// The file names the export dialog proposes and the small rules around them, kept apart from
// the window so that they can be checked on their own.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace kx {

inline constexpr int kContainerMp4 = 0;
inline constexpr int kContainerAvi = 1;

// Extension and save-dialog filter by container type.
const char* ExportExtension(int container);
const char* ExportFilter(int container);

// The recording's start as local calendar time from yyyymmdd and hhmmss; nothing when the
// date and time do not make a valid time.
std::optional<std::time_t> RecordingStart(int yyyymmdd, int hhmmss);

// "%Y-%m-%d %H:%M:%S" of a local time.
std::string StartTimeText(std::time_t start);

// The proposed output (without folder or extension) for a range starting startSecond seconds
// into the recording named name. MP4: the name as it is at 0, else the new start stamp followed
// by the name's kind and camera suffix (all past its 15-character stamp). AVI: the name with
// its fourth character set to '0', cut to its prefix (10 characters, plus the 15-character
// stamp at 0, or else followed by the new stamp), then "_<F|R>_<last character>".
std::string ProposedExportName(int container, const std::string& name, std::time_t start,
                               int startSecond, bool front);

// The rear output of an AVI export: the path with the character 7 from its end (the camera
// letter of a proposed name) set to 'R'. Shorter paths are returned as they are.
std::string RearOutputPath(std::string path);

// The folder of a chosen output: the path cut at its last separator.
std::filesystem::path OutputFolder(const std::filesystem::path& output);

// "mm : ss" with two digits each.
std::string MinuteSecondText(int totalSeconds);

}  // namespace kx
