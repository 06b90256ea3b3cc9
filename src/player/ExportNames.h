#pragma once
// The file names of an export: the names the export dialog proposes, and the one rule that
// names the rear output of a two-camera AVI beside its front output (the dialog and kxcard).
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

// The rear output of an AVI export beside its front output, named from the file name only
// (the folder is kept as it is): a name ending in the camera letter of a proposed name
// ("..._F_N.avi") gets R for it, any other name gets "_R" before its extension
// ("clip.avi" -> "clip_R.avi"). A name whose camera letter is R already has no rear name of
// its own: it comes back as it is.
std::filesystem::path RearOutputPath(const std::filesystem::path& front);

// The folder of a chosen output: the path cut at its last separator.
std::filesystem::path OutputFolder(const std::filesystem::path& output);

// "mm : ss" with two digits each.
std::string MinuteSecondText(int totalSeconds);

}  // namespace kx
