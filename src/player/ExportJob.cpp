/*
 * Turns one export request into clips on disk. RunExportJob plans the clips with PlanExportClips
 * and refuses the request through CheckRequest before any file is touched. It then writes each
 * clip to a hidden file reserved by PendingOutputs: an AVI clip through ExportAVI, an MP4 clip
 * through ExportMp4Recording. Only when every clip is written and no cancel is seen does CommitAll
 * rename them over their targets; any earlier return destroys the PendingOutputs, which removes
 * what it reserved. The GPS track is written last, straight to its path, and its failure leaves
 * the clips in place.
 */
#include "player/ExportJob.h"

#include <algorithm>
#include <cctype>

#include "containers/AviExport.h"
#include "containers/Mp4Writer.h"
#include "platform/AtomicFile.h"
#include "platform/Trace.h"
#include "player/ExportNames.h"
#include "player/ExportStaging.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Why a request is refused, or kNone.
struct Refusal {
    // kNone, the value an empty brace return gives, means the request may go on.
    ExportProblem problem = ExportProblem::kNone;
    std::string error;
};

// Each status passed here differs from kDone, so ok() of the returned result is false.
ExportResult Stop(ExportStatus status, ExportProblem problem, std::string error) {
    ExportResult result;
    result.status = status;
    result.problem = problem;
    result.error = std::move(error);
    return result;
}

ExportResult Cancel() {
    return Stop(ExportStatus::kCancelled, ExportProblem::kCancelled, "cancelled");
}

// A control without a cancel flag is never cancelled; the atomic load lets another thread set the
// flag.
bool Cancelled(const ExportControl& control) {
    return control.cancel && control.cancel->load();
}

// Lower-cased so that .MP4 or .Avi counts as a recording's extension too.
std::string LowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Lexically the same path, or the same existing file under another name.
bool SamePath(const fs::path& first, const fs::path& second) {
    return first.lexically_normal() == second.lexically_normal() || IsSameFile(first, second);
}

std::string RangeError(const ExportRequest& request, int duration) {
    return "range " + std::to_string(request.fromSecond) + ".." + std::to_string(request.toSecond) +
           " s does not lie inside the recording of " + std::to_string(duration) + " s";
}

// One rule for both containers: whole seconds from fromSecond through toSecond, each
// included, so a range may start and end in the same second; it starts inside the recording
// and ends at its end at the latest.
bool RangeInside(const ExportSource& source, const ExportRequest& request) {
    // Example: a 60 s recording takes 0..60 and 59..59, and refuses 60..60 (the start must lie
    // before the end) and 10..61. A duration of 0, as an unreadable source has, refuses every
    // range.
    const int duration = source.durationSeconds();
    const int from = request.fromSecond, to = request.toSecond;
    return duration > 0 && from >= 0 && from <= to && from < duration && to <= duration;
}

// Why path may not be written, or nothing.
Refusal OutputRefusal(const ExportSource& source, const fs::path& path, bool replaceExisting) {
    // The source test comes first, so an output that is the recording itself gets kOutputIsSource
    // rather than kOutputIsRecording.
    if (IsSameFile(path, source.path()))
        return {ExportProblem::kOutputIsSource, path.string() + " is the recording being exported"};
    if (IsRecordingBeside(path, source.path()))
        return {ExportProblem::kOutputIsRecording,
                path.string() + " is a recording of the card being read; it is never replaced"};
    // symlink_status looks at a link itself, so a link pointing nowhere still counts as existing;
    // a status that cannot be read is none, which exists() takes as absent.
    std::error_code error;
    if (!replaceExisting && fs::exists(fs::symlink_status(path, error)))
        return {ExportProblem::kOutputExists, path.string() + " exists"};
    return {};
}

Refusal CheckRequest(const ExportSource& source, const ExportRequest& request,
                     const std::vector<ExportClip>& clips) {
    if (!source.readable())
        return {ExportProblem::kSourceUnreadable,
                source.damaged() ? source.path().string() + " is damaged; repair it first"
                                 : "cannot read " + source.path().string()};
    if (!RangeInside(source, request))
        return {ExportProblem::kRangeOutside, RangeError(request, source.durationSeconds())};
    // Each clip is compared with every earlier one before its own output checks; with at most two
    // clips, the only collision is rear with front.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (SamePath(clips[i].output, clips[j].output))
                return {ExportProblem::kClipsCollide,
                        "the rear clip would overwrite the front clip " + clips[j].output.string()};
        if (Refusal refusal = OutputRefusal(source, clips[i].output, request.replaceExisting);
            refusal.problem != ExportProblem::kNone)
            return refusal;
    }
    // The track's OutputRefusal result, kNone included, is the answer; it is checked only when
    // there is a clip to put it beside.
    if (request.gpsTrack && !clips.empty())
        return OutputRefusal(source, TrackPathBeside(clips.front().output),
                             request.replaceExisting);
    return {};
}

// Writes one clip of an AVI recording to pending; false with error set.
bool WriteAviClip(const ExportSource& source, const ExportRequest& request, const ExportClip& clip,
                  const fs::path& pending, const AviExportProgress& progress, std::string& error) {
    UniqueFile file = OpenFile(source.path(), "rb");
    if (!file) {
        error = "cannot open " + source.path().string();
        return false;
    }
    // clip.rearStream picks the stream: the front clip passes true then false to ExportAVI, the
    // rear clip false then true; only a return of 1 counts as written.
    const bool firstVideo = !clip.rearStream;
    if (ExportAVI(file.get(), pending, source.aviInfo(), request.fromSecond, request.toSecond,
                  request.withSound, firstVideo, !firstVideo, progress) == 1)
        return true;
    error = clip.output.string() + ": cannot write the clip";
    return false;
}

}  // namespace

std::vector<ExportClip> PlanExportClips(const ExportSource& source, const ExportRequest& request) {
    // An MP4, or an AVI with one video stream, gives one front clip whatever cameras asks for, so
    // kRear there still takes the only stream.
    if (!source.isAvi() || source.videoStreamCount() < 2) return {{request.output, false}};
    switch (request.cameras) {
        case ExportCameras::kFront:
            return {{request.output, false}};
        case ExportCameras::kRear:
            return {{request.output, true}};
        case ExportCameras::kBoth:
            break;
    }
    const fs::path rear =
        request.rearOutput.empty() ? RearOutputPath(request.output) : request.rearOutput;
    return {{request.output, false}, {rear, true}};
}

fs::path TrackPathBeside(const fs::path& clip) {
    fs::path track = clip;
    // Example: clip.avi gives clip.gpx, but clip.gpx would give itself, so .gpx is appended
    // (clip.gpx.gpx) and the track never replaces its clip.
    track.replace_extension(".gpx");
    if (SamePath(track, clip)) track += ".gpx";
    return track;
}

bool IsRecordingBeside(const fs::path& path, const fs::path& recording) {
    const std::string extension = LowerExtension(path);
    if (extension != ".mp4" && extension != ".avi") return false;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    // A bare file name has an empty parent; "." stands for the current folder so the two folders
    // can be compared as files.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const fs::path recordingFolder =
        recording.parent_path().empty() ? fs::path(".") : recording.parent_path();
    return fs::equivalent(folder, recordingFolder, error);
}

ExportResult RunExportJob(ExportSource& source, const ExportRequest& request,
                          const ExportControl& control) {
    const std::vector<ExportClip> clips = PlanExportClips(source, request);
    // The request is refused before anything is reserved, so a refusal leaves the disk as it was.
    if (Refusal refusal = CheckRequest(source, request, clips);
        refusal.problem != ExportProblem::kNone)
        return Stop(ExportStatus::kRefused, refusal.problem, refusal.error);
    if (Cancelled(control)) return Cancel();

    // The clips share the work evenly; the track is a small last step.
    const double steps = static_cast<double>(clips.size()) + (request.gpsTrack ? 0.2 : 0.0);
    auto report = [&](double done) {
        if (control.progress) control.progress(std::min(1.0, done / steps));
    };

    ExportResult result;
    PendingOutputs pending;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const ExportClip& clip = clips[i];
        // The clip goes to this hidden path, never straight to its output.
        const fs::path aside = pending.Add(clip.output);
        if (aside.empty())
            return Stop(ExportStatus::kFailed, ExportProblem::kOutputFailed, pending.error());
        report(static_cast<double>(i));
        std::string error;
        bool written = false;
        // A failed AVI clip counts as a failed output; only the MP4 writer tells a failed read
        // from a failed write.
        bool outputFailed = true;
        if (source.isAvi()) {
            auto progress = [&](double share) {
                report(static_cast<double>(i) + share);
                return !Cancelled(control);
            };
            written = WriteAviClip(source, request, clip, aside, progress, error);
        } else {
            const RecordingExport mp4 =
                ExportMp4Recording(source.path(), source.movies(), request.fromSecond,
                                   request.toSecond, request.withSound, aside);
            written = mp4.ok;
            outputFailed = mp4.outputFailed;
            result.copied = mp4.copied;
            if (!written) error = clip.output.string() + ": " + mp4.error;
        }
        // Cancel wins over a written clip and over a failure, so a cancelled export reports
        // kCancelled and leaves nothing.
        if (Cancelled(control)) return Cancel();
        if (!written) {
            Trace("RunExportJob", __LINE__, "export of %s failed: %s\n", source.path().c_str(),
                  error.c_str());
            return Stop(ExportStatus::kFailed,
                        outputFailed ? ExportProblem::kOutputFailed : ExportProblem::kSourceFailed,
                        error);
        }
    }
    // This is the last point at which a cancel still leaves every target as it was.
    if (Cancelled(control)) return Cancel();
    if (!pending.CommitAll())
        return Stop(ExportStatus::kFailed, ExportProblem::kOutputFailed, pending.error());
    for (const ExportClip& clip : clips) result.outputs.push_back(clip.output);
    // From here the status stays Done: a failed track only sets problem and error, so ok() turns
    // false while outputs lists the clips in place.
    result.status = ExportStatus::kDone;
    report(static_cast<double>(clips.size()));

    if (request.gpsTrack) {
        // One track per export, beside the front clip.
        result.track = TrackPathBeside(clips.front().output);
        // Widened to 64 bits before the multiplication so that a large second count cannot
        // overflow as milliseconds.
        result.trackResult = WriteSegmentGpx(source.path(), std::int64_t{request.fromSecond} * 1000,
                                             std::int64_t{request.toSecond} * 1000, result.track);
        if (result.trackResult.status == SegmentGpxStatus::kFailed) {
            result.problem = ExportProblem::kTrackFailed;
            result.error = "GPS track " + result.track.string() + ": " + result.trackResult.error;
        }
    } else {
        // Without a track request the result is marked as having no fixes, which ok() does not
        // count as a failure.
        result.trackResult.status = SegmentGpxStatus::kNoFixes;
    }
    report(steps);
    return result;
}

}  // namespace kx
