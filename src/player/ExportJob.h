#pragma once
// One export of a recording, the same for the export dialog and kxcard: a range of seconds,
// the cameras, the sound, the outputs (the rear clip of a pair named by the one rule of
// ExportNames), the GPS track beside the (front) clip, progress reports and a cancel flag.
// The clips are written aside and put in place only when all of them are complete, so a
// failure or a cancel leaves none of them. No window: the caller shows the progress.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "player/ExportSource.h"
#include "player/SegmentGpx.h"

namespace kx {

enum class ExportCameras { kFront, kRear, kBoth };

struct ExportRequest {
    // Whole seconds, both included; the clip starts at the key frame at or before fromSecond.
    int fromSecond = 0;
    int toSecond = 0;
    // Which cameras of a two-camera AVI; a recording with one camera gives its only clip.
    ExportCameras cameras = ExportCameras::kBoth;
    bool withSound = true;
    std::filesystem::path output;      // the clip, or the front clip of a pair
    std::filesystem::path rearOutput;  // the rear clip of a pair; empty: RearOutputPath(output)
    bool gpsTrack = false;             // the range's GPS track beside output as a .gpx file
    // An existing output is replaced only when true; a recording of the card being read (a
    // file with a recording's extension in the recording's folder) never is.
    bool replaceExisting = false;
};

struct ExportControl {
    // The share of the work done (0..1), called on the thread running the export.
    std::function<void(double done)> progress;
    // Set from any thread to stop the export; a stopped export leaves no clip.
    const std::atomic<bool>* cancel = nullptr;
};

enum class ExportStatus {
    kDone,       // every clip is in place
    kRefused,    // the request was refused before anything was written
    kCancelled,  // stopped by the cancel flag; no clip written
    kFailed,     // a clip could not be written; none is left, earlier files are as they were
};

// What stopped an export, for a caller that words it for the user (error says it in detail).
enum class ExportProblem {
    kNone,
    kSourceUnreadable,   // the recording cannot be read, or is damaged and needs a repair first
    kRangeOutside,       // the range does not lie inside the recording
    kClipsCollide,       // the rear clip would be written over the front clip
    kOutputIsSource,     // an output is the recording being exported
    kOutputIsRecording,  // an output is a recording of the card being read
    kOutputExists,       // an output exists and replacing it was not asked for
    kSourceFailed,       // reading the range failed (a card pulled, no key frame to start at)
    kOutputFailed,       // writing a clip failed (the folder, the space left, a pulled disk)
    kTrackFailed,        // the clips are in place; the GPS track could not be written
    kCancelled,
};

struct ExportResult {
    ExportStatus status = ExportStatus::kFailed;
    ExportProblem problem = ExportProblem::kNone;
    std::string error;                           // why it was refused or failed, naming the file
    std::vector<std::filesystem::path> outputs;  // the clips written, front first
    bool copied = false;                         // an MP4 recording copied whole as it is
    std::filesystem::path track;                 // the GPS track's file, when one was asked for
    SegmentGpxResult trackResult;  // written, no fixes in the range, or failed (clips stay)

    bool ok() const {
        return status == ExportStatus::kDone && trackResult.status != SegmentGpxStatus::kFailed;
    }
};

// One clip of an export: where it goes and which video stream of the source it takes.
struct ExportClip {
    std::filesystem::path output;
    bool rearStream = false;  // the second video stream of a two-camera AVI
};

// The clips a request writes, front first, by name only (nothing is checked).
std::vector<ExportClip> PlanExportClips(const ExportSource& source, const ExportRequest& request);

// The GPS track's file beside a clip: its name with .gpx for the extension (a clip named
// *.gpx gets its track as *.gpx.gpx).
std::filesystem::path TrackPathBeside(const std::filesystem::path& clip);

// True when path is an existing file with a recording's extension in the folder of recording.
bool IsRecordingBeside(const std::filesystem::path& path, const std::filesystem::path& recording);

// Runs the export. Refused before anything is written: an unreadable source, a range outside
// it, two clips to one file, an output that is the source or a recording of its card, and an
// existing output unless replaceExisting.
ExportResult RunExportJob(ExportSource& source, const ExportRequest& request,
                          const ExportControl& control = {});

}  // namespace kx
